// SPDX-License-Identifier: MIT
// The form the tag builder's procedures work on, as the tests see it: the
// 44 controls they look up, by name, kind, option run and start-up state
// (BUTTON6 greyed out; RADIO5, RADIO10, RADIO18, RADIO20, RADIO22 and RADIO25
// selected), without places, fonts or colours. The shell's tests check that
// MAINFORM agrees with it (tests/shell/main_form_test.cpp).
#pragma once

#include <array>
#include <string_view>

#include "toolkit/form_description.h"

namespace procedure_form {

using forms::ControlDescription;
using K = forms::ControlKind;

constexpr ControlDescription control(K kind, std::string_view name, bool groupStart = false,
                                     bool on = false, bool enabled = true) {
  return {.kind = kind,
          .name = name,
          .initiallyOn = on,
          .initiallyEnabled = enabled,
          .groupStart = groupStart};
}
constexpr ControlDescription radio(std::string_view name, bool on = false, bool start = false) {
  return control(K::OptionButton, name, start, on);
}

// clang-format off
inline constexpr std::array<ControlDescription, 44> kControls = {{
  control(K::CommandButton, "BUTTON1"), control(K::CommandButton, "BUTTON3"),
  control(K::CommandButton, "BUTTON4"), control(K::StaticText, "TEXT1"),
  control(K::StaticText, "TEXT2"),
  radio("RADIO1", false, true), radio("RADIO2"), radio("RADIO3"), radio("RADIO4"),
  radio("RADIO5", true), radio("RADIO6"), radio("RADIO7"), radio("RADIO8"), radio("RADIO9"),
  control(K::GroupFrame, "GROUP2"),
  control(K::CheckBox, "CHECK1", true), control(K::CheckBox, "CHECK2"),
  control(K::CheckBox, "CHECK3"), control(K::CheckBox, "CHECK4"),
  control(K::GroupFrame, "GROUP1"),
  radio("RADIO10", true, true), radio("RADIO11"), radio("RADIO12"), radio("RADIO13"),
  radio("RADIO14"), radio("RADIO15"), radio("RADIO16"),
  control(K::GroupFrame, "GROUP3"),
  radio("RADIO17", false, true), radio("RADIO18", true), radio("RADIO19"),
  control(K::GroupFrame, "GROUP4"),
  radio("RADIO20", true, true), radio("RADIO21"),
  control(K::GroupFrame, "GROUP5"),
  radio("RADIO22", true, true), radio("RADIO23"),
  control(K::GroupFrame, "GROUP6"),
  radio("RADIO24", false, true), radio("RADIO25", true),
  control(K::GroupFrame, "GROUP7"),
  control(K::CommandButton, "BUTTON6", true, false, false),
  control(K::StaticText, "TEXT3"), control(K::StaticText, "TEXT4"),
}};
// clang-format on

inline constexpr forms::FormDescription kForm = {{.name = "MAINFORM"}, kControls};

}  // namespace procedure_form
