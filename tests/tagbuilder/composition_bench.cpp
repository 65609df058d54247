// SPDX-License-Identifier: MIT
// The composition's cost for a typical fragment: a 64-byte text with every
// wrapper, and a link.
#include <benchmark/benchmark.h>

#include <array>
#include <string>

#include "tagbuilder/composition.h"

namespace {

using tagbuilder::TagSettings;
using text::Text;

// Measures composeFragment in text mode and in link mode. The settings are built before the timed
// loop, so only the composition is counted, and DoNotOptimize keeps the compiler from dropping the
// unused result.
void textWithEveryWrapper(benchmark::State& state) {
  TagSettings tag;
  tag.TAG_TEXT = Text::fromBytes(std::string(64, 'a'));
  tag.FONT_SIZE = Text("3");
  tag.FONT_COLOR = Text("#FF8000");
  tag.MARQUEE_ATTR = Text(" BEHAVIOR=\"alternate\" DIRECTION=\"down\" HEIGHT=\"100\"");
  tag.SPEED_ATTR = Text(" SCROLLDELAY=\"10\" SCROLLAMOUNT=\"10\"");
  tag.BREAK_FLAG = Text("on");
  const std::array<int, 4> checks{1, 1, 1, 1};
  for (auto _ : state) benchmark::DoNotOptimize(tagbuilder::composeFragment(tag, checks));
}
BENCHMARK(textWithEveryWrapper);

void link(benchmark::State& state) {
  TagSettings tag;
  tag.TAG_MODE = tagbuilder::kLinkMode;
  // The prefix has 22 characters, so 42 more make a 64-byte address, the same length as the
  // caption.
  tag.TAG_TEXT = Text::fromBytes("http://www.example.jp/" + std::string(42, 'p'));
  tag.LINK_TEXT = Text::fromBytes(std::string(64, 'l'));
  tag.FONT_SIZE = Text("3");
  tag.FONT_COLOR = Text("#000000");
  // Only "no" switches scrolling off. Left empty, the attribute would add a MARQUEE element.
  tag.MARQUEE_ATTR = Text("no");
  // The third check is underline, the one style applied here.
  const std::array<int, 4> checks{0, 0, 1, 0};
  for (auto _ : state) benchmark::DoNotOptimize(tagbuilder::composeFragment(tag, checks));
}
BENCHMARK(link);

}  // namespace
