// SPDX-License-Identifier: MIT
// A small form for the toolkits' tests (the contract suite and the Qt widget
// tests): a push button, a static text, an option group of three inside a
// frame, a check box, a group of two with none selected, a disabled push
// button and another static text.
#pragma once

#include <array>

#include "toolkit/form_description.h"

namespace testform {

using forms::ControlDescription;
using K = forms::ControlKind;

// Builds at compile time the form that the toolkit tests open. The helpers button and radio fill
// in the fields their controls share, kControls lists the controls in order, and kForm joins that
// list to the window's data and spoken phrases. Tests address a control by its name through the
// toolkit or by its position through the enumerators at the end, so names, array order and
// enumerators have to change together.
constexpr forms::FontDescription kFont{"ＭＳ Ｐゴシック", 12};

// Covers only the plain push button: BUTTON6 is written out in the array because it also sets a
// windowNote, for which there is no parameter here.
constexpr ControlDescription button(std::string_view name, int x, int y, bool enabled = true,
                                    bool groupStart = false) {
  return {.kind = K::CommandButton,
          .name = name,
          .caption = "ボタン",
          .x = x,
          .y = y,
          .width = 60,
          .height = 30,
          .font = kFont,
          .initiallyEnabled = enabled,
          .groupStart = groupStart,
          .tabStop = true};
}
// groupStart opens a new run of option buttons, which lasts until the next control that sets it:
// RADIO1 opens one and RADIO4 another. At most one button of a run may be passed as on.
constexpr ControlDescription radio(std::string_view name, int x, int y, bool on,
                                   bool groupStart = false) {
  return {.kind = K::OptionButton,
          .name = name,
          .caption = "選択",
          .x = x,
          .y = y,
          .width = 60,
          .height = 21,
          .font = kFont,
          .textColor = forms::colors::kBlack,
          .background = forms::colors::kCyan,
          .initiallyOn = on,
          .groupStart = groupStart,
          .tabStop = true};
}

// clang-format off
inline constexpr std::array<ControlDescription, 11> kControls = {{
  button("BUTTON1", 10, 10),
  {.kind = K::StaticText, .name = "TEXT1", .caption = "リンク", .x = 100, .y = 10, .width = 80, .height = 20, .font = kFont},
  radio("RADIO1", 20, 60, true, true),
  radio("RADIO2", 90, 60, false),
  radio("RADIO3", 160, 60, false),
  {.kind = K::GroupFrame, .name = "GROUP1", .caption = "枠", .x = 10, .y = 45, .width = 230, .height = 45, .font = kFont, .unavailableNote = "今は使えません"},
  {.kind = K::CheckBox, .name = "CHECK1", .caption = "太字", .x = 20, .y = 100, .width = 60, .height = 21, .font = kFont, .groupStart = true, .tabStop = true},
  radio("RADIO4", 20, 130, false, true),
  radio("RADIO5", 90, 130, false),
  {.kind = K::CommandButton, .name = "BUTTON6", .caption = "ボタン", .x = 10, .y = 170, .width = 60, .height = 30, .font = kFont, .initiallyEnabled = false, .groupStart = true, .tabStop = true, .windowNote = forms::WindowNote::Finish},
  {.kind = K::StaticText, .name = "TEXT2", .caption = "状態", .x = 100, .y = 170, .width = 80, .height = 20, .font = kFont, .windowNote = forms::WindowNote::Instruction},
}};
// clang-format on

inline constexpr forms::FormDescription kForm = {
    {.name = "TESTFORM",
     .caption = "テスト",
     .x = 0,
     .y = 0,
     .width = 300,
     .height = 260,
     .background = forms::colors::kCyan,
     .fontFace = "FixedSys",
     .fontPixelHeight = 18,
     .spoken = {.beforeFinish = "選んで下さい",
                .finish = "押すと終わります",
                .becameUnavailable = "使えなくなりました：",
                .becameAvailable = "使えるようになりました：",
                .separator = "、",
                .sentenceEnd = "。"}},
    kControls};

// Counted from 0 in the order of kControls, so RADIO2 is 3, GROUP1 is 5 and TEXT2 is 10. A control
// inserted in the array without its enumerator here shifts each later one onto the wrong control.
enum { BUTTON1, TEXT1, RADIO1, RADIO2, RADIO3, GROUP1, CHECK1, RADIO4, RADIO5, BUTTON6, TEXT2 };

}  // namespace testform
