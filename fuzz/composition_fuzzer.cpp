// SPDX-License-Identifier: MIT
// The fragment over arbitrary settings and check states: whatever the
// fields hold, the fragment is the content wrapped in exactly the wrappers
// the settings call for, in their order (from outside in: the line break
// after everything, centring, scrolling, then S, U, I, B), and the content is
// the image, or the FONT element (inside a link in link mode) around the
// entered text as it is.
#include <fuzzer/FuzzedDataProvider.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "check.h"
#include "tagbuilder/composition.h"

using fuzzing::check;
using text::Text;

namespace {

// A field's text: one of the values the program gives it, or any bytes.
Text field(FuzzedDataProvider& in) {
  static constexpr std::string_view kUsual[] = {
      "",        "on",  "no", "3", "-1", "#FF8000", " DIRECTION=\"right\"", " SCROLLDELAY=\"10\"",
      "http://", "<B>", "\"", "ON"};
  if (in.ConsumeBool()) return Text::fromBytes(std::string(in.PickValueInArray(kUsual)));
  return Text::fromBytes(in.ConsumeRandomLengthString(64));
}

// Takes `open` off the front and `close` off the back of `rest`, which must
// have them.
void peel(std::string_view& rest, std::string_view open, std::string_view close, const char* what) {
  check(
      rest.size() >= open.size() + close.size() && rest.starts_with(open) && rest.ends_with(close),
      what);
  rest.remove_prefix(open.size());
  rest.remove_suffix(close.size());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider in(data, size);
  tagbuilder::TagSettings tag;
  tag.TAG_MODE = in.ConsumeBool() ? in.ConsumeIntegralInRange(0, 3) : in.ConsumeIntegral<int>();
  for (Text* f : {&tag.TAG_TEXT, &tag.LINK_TEXT, &tag.FONT_SIZE, &tag.FONT_COLOR, &tag.MARQUEE_ATTR,
                  &tag.SPEED_ATTR, &tag.CENTER_FLAG, &tag.SHRINK_FLAG, &tag.BREAK_FLAG}) {
    *f = field(in);
  }
  std::array<int, 4> checks{};
  for (int& c : checks) {
    c = in.ConsumeBool() ? in.ConsumeIntegralInRange(0, 2) : in.ConsumeIntegral<int>();
  }

  const std::string fragment = tagbuilder::composeFragment(tag, checks).bytes();
  std::string_view rest = fragment;

  if (tag.BREAK_FLAG == "on") peel(rest, "", "<BR>", "<BR> last");
  if (tag.CENTER_FLAG == "on") peel(rest, "<CENTER>", "</CENTER>", "CENTER around");
  if (!(tag.MARQUEE_ATTR == "no")) {
    const std::string open = "<MARQUEE" + tag.MARQUEE_ATTR.bytes() + tag.SPEED_ATTR.bytes() + ">";
    peel(rest, open, "</MARQUEE>", "MARQUEE inside CENTER");
  }
  const bool image = tag.TAG_MODE == tagbuilder::kImageMode;
  if (!image) {
    static constexpr std::string_view kStyles[] = {"S", "U", "I", "B"};
    for (int k = 0; k < 4; ++k) {
      if (checks[3 - k] != 1) continue;
      const std::string s(kStyles[k]);
      peel(rest, "<" + s + ">", "</" + s + ">", "styles S, U, I, B from outside in");
    }
  }
  std::string core;
  const std::string& url = tag.TAG_TEXT.bytes();
  if (image) {
    core = tag.SHRINK_FLAG == "on" ? "<A HREF=\"" + url + "\"><IMG SRC=\"" + url +
                                         "\" WIDTH=\"200\" HEIGHT=\"150\" BORDER=\"0\"></A>"
                                   : "<IMG SRC=\"" + url + "\">";
  } else {
    const std::string font =
        "<FONT SIZE=\"" + tag.FONT_SIZE.bytes() + "\" COLOR=\"" + tag.FONT_COLOR.bytes() + "\">";
    core = tag.TAG_MODE == tagbuilder::kLinkMode ? "<A HREF=\"" + url + "\" TARGET=\"_blank\">" +
                                                       font + tag.LINK_TEXT.bytes() + "</FONT></A>"
                                                 : font + url + "</FONT>";
  }
  check(rest == core, "the content, its texts as they are, inside the wrappers");
  return 0;
}
