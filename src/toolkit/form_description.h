// SPDX-License-Identifier: MIT
// A form, described as data: the window and each of its controls, in
// creation order. The toolkit builds the window from it (form_window.h) in the
// order uic-generated code uses: each control with its parent, name, caption,
// state, colours, font and rectangle; then the event bindings.
//
// Captions and face names are UTF-8 literals of our own sources; the toolkit
// hands captions to the program as Texts in the Japanese code page.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace forms {

enum class ControlKind { CommandButton, OptionButton, CheckBox, GroupFrame, StaticText };

struct Rgb {
  std::uint8_t r, g, b;
  friend bool operator==(Rgb, Rgb) = default;
};

namespace colors {
inline constexpr Rgb kBlack{0x00, 0x00, 0x00}, kWhite{0xFF, 0xFF, 0xFF}, kRed{0xFF, 0x00, 0x00},
    kYellow{0xFF, 0xFF, 0x00}, kLime{0x00, 0xFF, 0x00}, kCyan{0x00, 0xFF, 0xFF},
    kMagenta{0xFF, 0x00, 0xFF}, kTeal{0x00, 0x80, 0x80}, kNavy{0x00, 0x00, 0x80};
}

enum FontStyle : unsigned {
  kRegular = 0,
  kBold = 1,
  kItalic = 2,
  kUnderlined = 4,
  kStruckThrough = 8,
};

struct FontDescription {
  std::string_view face;
  int points;
  unsigned style = kRegular;
};

enum class Alignment { Left, Centered };

// The part a control plays in what the window tells a screen reader
// (spoken_form.h): the line that says what to do, the status line that
// names the work under way, and the button that finishes it.
enum class WindowNote : std::uint8_t { None, Instruction, Status, Finish };

// Extra looks a control may have.
enum Decoration : unsigned {
  kPlain = 0,
  kThinBorder = 1,     // a one-pixel outline
  kDefaultButton = 2,  // the heavier outline of a default push button
};

struct ControlDescription {
  ControlKind kind{};
  std::string_view name{};
  std::string_view caption{};
  int x = 0, y = 0, width = 0, height = 0;
  FontDescription font{};
  std::optional<Rgb> textColor{};   // empty: the desktop's standard button colours
  std::optional<Rgb> background{};  // empty: the desktop's standard button colours
  bool initiallyOn = false;         // option button selected, check box ticked
  bool initiallyEnabled = true;
  bool groupStart = false;
  bool tabStop = false;
  Alignment alignment = Alignment::Left;
  unsigned decoration = kPlain;
  // Event names under which procedures are looked up ("BUTTON1_ON", "RADIO_ON").
  std::array<std::string_view, 3> events{};
  WindowNote windowNote = WindowNote::None;
  // Why the control is greyed out, told while it is; a frame's reason
  // stands for the buttons inside it too.
  std::string_view unavailableNote{};
};

// The sentences the window adds for a screen reader (spoken_form.h), in the
// form's own language.
struct SpokenTexts {
  std::string_view beforeFinish;       // the finishing button still greyed
  std::string_view finish;             // what the finishing button does
  std::string_view becameUnavailable;  // before the list of frames greyed out
  std::string_view becameAvailable;    // before the list of frames usable again
  std::string_view separator;          // between two frames of a list
  std::string_view sentenceEnd;        // after each sentence
};

struct WindowDescription {
  std::string_view name{};
  std::string_view caption{};
  int x = 0, y = 0, width = 0, height = 0;  // outer frame, on the screen
  Rgb background{};
  // The form font: only used for the largest size, 80 × 24 character cells.
  std::string_view fontFace{};
  int fontPixelHeight = 0;
  // The program's icon image of this number (data/icons/zorvane-<n>.png),
  // 0 for none. The toolkit finds it where its platform keeps it: a Qt
  // resource :/icons/zorvane-<n>.png, the Windows executable's icon <n>.
  int iconImage = 0;
  std::array<std::string_view, 14> events{};
  SpokenTexts spoken{};
};

struct FormDescription {
  WindowDescription window;
  std::span<const ControlDescription> controls;
};

}  // namespace forms
