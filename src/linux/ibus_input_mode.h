// SPDX-License-Identifier: MIT
// IBus's side of the input-method switch.
//
// IBus keeps one engine for the whole session and moves it to whichever
// input context has the focus, so a mode set on the engine applies to the
// next field that gets the focus, in this program or any other. IBus lets
// only a context's own client call it, so this program switches the engine
// through an input context of its own on IBus's bus:
//
//   FocusIn (the engine moves to it) -> GetEngine (here? IBus names
//   "dummy" when not) -> PropertyActivate ("InputMode.Hiragana", Mozc's
//   input mode) -> for direct input, ProcessKeyEvent (Mozc's on/off key,
//   Zenkaku_Hankaku; Mozc 2.29 ignores "InputMode.Direct" while on),
//   and "InputMode.Direct" only when the engine did not take the key ->
//   GetEngine (still here?) -> FocusOut (the engine moves on); when the
//   engine was elsewhere, all again after a short pause, a few times at most
//
// IBus's bus is found as its clients find it: IBUS_ADDRESS, else the address
// file IBus writes for the display (IBUS_ADDRESS_FILE, else under the user's
// configuration directory, named for the machine and the display).
#pragma once

#include <QByteArray>
#include <QString>

namespace desktop::ibus {

// Where IBus's bus is to be found.
struct Whereabouts {
  QString address;      // IBUS_ADDRESS
  QString addressFile;  // IBUS_ADDRESS_FILE
  QString waylandDisplay, display;
  QString configHome;  // $XDG_CONFIG_HOME, else ~/.config
  QString machineId;
  static Whereabouts fromEnvironment();
};

// The address file IBus writes for this display: <config>/ibus/bus/
// <machine>-<host>-<display number>; a Wayland display counts by its name.
QString addressFilePath(const Whereabouts& where);

// The IBUS_ADDRESS line of an address file; empty when there is none.
QString addressInFile(const QByteArray& content);

// The engine property that switches to `mode` (forms::ime), for an engine
// whose input modes are known; empty for others.
QString modeProperty(const QString& engine, int mode);

enum class Result {
  kSwitched,
  kNoFramework,  // IBus is not there, or does not answer in time
  kNoSwitch,     // IBus is there, but its engine has no mode to switch
  kRefused,      // the engine was asked and refused
};

struct Outcome {
  Result result;
  QString detail;  // what IBus said, or the engine it has
};

// Switches the engine of the session to `mode`, waiting up to `timeoutMs`
// for each answer.
Outcome switchEngine(int mode, int timeoutMs);

}  // namespace desktop::ibus
