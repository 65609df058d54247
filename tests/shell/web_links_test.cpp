// SPDX-License-Identifier: MIT
// The three web links: each click makes exactly one OpenDocument call with its
// fixed address and touches nothing else.
#include "shell/web_links.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "build_config.h"
#include "shell/main_form.h"
#include "support/scripted_toolkit.h"
#include "tagbuilder/tag_settings.h"
#include "text/cp932.h"

namespace {

using support::ScriptedToolkit;
using tagbuilder::EventProcedure;
using tagbuilder::TagSettings;
using text::Text;

// The hosts come from the same build settings as the program's.
const std::string kAuthor = ZORVANE_AUTHOR_HOST;
const std::string kDownload = ZORVANE_DOWNLOAD_HOST;

// For TEXT2_CLICK passedSize is larger than address.size(), because that handler passes a fixed
// field with NUL bytes after the address. For the other two links the sizes are equal.
struct Link {
  const char* name;
  EventProcedure procedure;
  std::string address;     // what the handler must receive
  std::size_t passedSize;  // bytes of the file argument as passed
};

std::vector<Link> links() {
  return {
      {"TEXT1_CLICK", shell::TEXT1_CLICK, "http://" + kAuthor + "/wodrel/",
       ("http://" + kAuthor + "/wodrel/").size()},
      {"TEXT2_CLICK", shell::TEXT2_CLICK, "http://" + kDownload + "/", 32},
      {"TEXT4_CLICK", shell::TEXT4_CLICK, "http://" + kAuthor + "/wodrel/help.htm",
       ("http://" + kAuthor + "/wodrel/help.htm").size()},
  };
}

// Settings as they stand in the middle of a link mode, and a changed status line.
TagSettings midMode() {
  TagSettings tag;
  tag.TAG_MODE = tagbuilder::kLinkMode;
  tag.TAG_TEXT = Text("http://example.com/");
  tag.LINK_TEXT = text::cp932(u8"リンク");
  tag.FONT_SIZE = Text("3");
  tag.FONT_COLOR = Text("#FF0000");
  tag.MARQUEE_ATTR = Text("no");
  tag.CENTER_FLAG = Text("on");
  tag.STATUS_LABEL = forms::ControlRef{7};
  return tag;
}

// Compares field by field, so a field added to TagSettings must be added here too, or a handler
// that changes it would go unnoticed.
bool sameSettings(const TagSettings& a, const TagSettings& b) {
  return a.TAG_MODE == b.TAG_MODE && a.TAG_TEXT == b.TAG_TEXT && a.LINK_TEXT == b.LINK_TEXT &&
         a.FONT_SIZE == b.FONT_SIZE && a.FONT_COLOR == b.FONT_COLOR &&
         a.MARQUEE_ATTR == b.MARQUEE_ATTR && a.SPEED_ATTR == b.SPEED_ATTR &&
         a.CENTER_FLAG == b.CENTER_FLAG && a.SHRINK_FLAG == b.SHRINK_FLAG &&
         a.BREAK_FLAG == b.BREAK_FLAG && a.STATUS_LABEL == b.STATUS_LABEL;
}

TEST(WebLinks, EachLinkMakesOneOpenDocumentCallWithItsAddress) {
  // Each link gets its own toolkit and settings, so the record and documents()[0] hold this
  // click's call alone.
  for (const Link& link : links()) {
    SCOPED_TRACE(link.name);
    ScriptedToolkit ui{shell::mainFormDescription()};
    TagSettings tag = midMode();
    link.procedure(ui, tag, ScriptedToolkit::kMainForm);

    // The record shows the file as OpenDocument reads it (up to its first NUL).
    std::string expected = "OpenDocument " + link.address;
    if (link.passedSize > link.address.size()) {
      expected += "[NUL +" + std::to_string(link.passedSize - link.address.size()) + " bytes]";
    }
    // After the file come empty parameters, show 8, wait 0, an empty verb, an empty directory and
    // hot key 0, joined by "|". The empty ones leave the doubled and tripled bars.
    expected += "||8|0|||0";
    EXPECT_EQ(ui.transcript(), expected);

    // ASSERT rather than EXPECT, since the next line indexes the first request and must not run on
    // an empty list.
    ASSERT_EQ(ui.documents().size(), 1u);
    const auto& request = ui.documents()[0];
    EXPECT_EQ(request.file.size(), link.passedSize);
    EXPECT_EQ(request.file.bytes().substr(0, link.address.size()), link.address);
    EXPECT_TRUE(request.parameters.empty());
    EXPECT_TRUE(request.verb.empty());
    EXPECT_TRUE(request.directory.empty());
    EXPECT_EQ(request.show, 8);
    EXPECT_EQ(request.wait, 0);
    EXPECT_EQ(request.hotKey, 0);

    // Nothing of the fragment's state or of the form changed.
    EXPECT_TRUE(sameSettings(tag, midMode()));
    // The scripted form starts with empty captions whatever the description says, so a non-empty
    // one here would mean the handler had called SetText.
    EXPECT_TRUE(ui.caption("TEXT2").empty());
    for (const forms::ControlDescription& control : shell::mainFormDescription().controls) {
      EXPECT_EQ(ui.isEnabled(control.name), control.initiallyEnabled) << control.name;
    }
  }
}

TEST(WebLinks, DownloadFieldIsTheAddressPaddedWithNulBytesToThirtyTwo) {
  ScriptedToolkit ui{shell::mainFormDescription()};
  TagSettings tag;
  shell::TEXT2_CLICK(ui, tag, ScriptedToolkit::kMainForm);
  ASSERT_EQ(ui.documents().size(), 1u);
  const std::string& bytes = ui.documents()[0].file.bytes();
  const std::string address = "http://" + kDownload + "/";
  // Must hold before the substr calls below, which throw when the start lies past the end. The
  // prefix and final slash take 8 bytes, which leaves at most 24 for the host if the padding count
  // is not to go below zero.
  ASSERT_EQ(bytes.size(), 32u);
  EXPECT_EQ(bytes.substr(0, address.size()), address);
  EXPECT_EQ(bytes.substr(address.size()), std::string(32 - address.size(), '\0'));
}

TEST(WebLinks, ClickingTwiceOpensThePageTwice) {
  ScriptedToolkit ui{shell::mainFormDescription()};
  TagSettings tag;
  shell::TEXT4_CLICK(ui, tag, ScriptedToolkit::kMainForm);
  shell::TEXT4_CLICK(ui, tag, ScriptedToolkit::kMainForm);
  ASSERT_EQ(ui.calls().size(), 2u);
  EXPECT_EQ(ui.calls()[0], ui.calls()[1]);
}

TEST(WebLinks, RefusalIsARunTimeErrorThatLeavesTheProcedure) {
  for (const Link& link : links()) {
    SCOPED_TRACE(link.name);
    ScriptedToolkit ui{shell::mainFormDescription()};
    TagSettings tag;
    // The failure is queued for one call: record() writes the line first and raises the error
    // after it, before the runtime's own OpenDocument is reached.
    ui.failNext("OpenDocument", forms::error::kNoHandler);
    try {
      link.procedure(ui, tag, ScriptedToolkit::kMainForm);
      // Reached when the handler returns normally, that is, when it swallowed the error or never
      // made the call.
      ADD_FAILURE() << "no run-time error";
    } catch (const forms::RuntimeError& e) {
      EXPECT_EQ(e.number, forms::error::kNoHandler);
      // The error carries the place of the failing call, which must be in the handler's source and
      // not in the toolkit or this test.
      EXPECT_NE(std::string(e.where.file_name()).find("web_links.cpp"), std::string::npos);
    }
    // The refused call is itself on the record, so a count of 1 shows that the handler neither
    // retried nor called another operation afterwards.
    EXPECT_EQ(ui.calls().size(), 1u);
  }
}

}  // namespace
