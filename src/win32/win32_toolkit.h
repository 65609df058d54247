// SPDX-License-Identifier: MIT
// The forms toolkit on Win32 (user32, gdi32, comdlg32, imm32, shell32): the
// forms runtime (toolkit/form_runtime.h) with the system's message loop, the
// form window, the dialogs and the system's services under it.
#pragma once

#include <windows.h>

#include <memory>
#include <string>

#include "toolkit/form_runtime.h"
#include "win32/color_chooser.h"

namespace forms::win32 {

class FormWindow;

class Win32Toolkit final : public FormRuntime {
 public:
  // `programName` captions the toolkit's own boxes, followed by ".EXE".
  explicit Win32Toolkit(std::string programName);
  ~Win32Toolkit() override;

  // Shows the main form in the show state the launcher asked for.
  void showMainForm(int showCommand);
  FormWindow* mainForm() const { return form_.get(); }

 protected:
  bool createWindow(const FormDescription& description) override;
  bool windowExists() const override;
  bool pumpMessages(bool wait, bool& quit) override;
  void enableControl(std::size_t index, bool enabled) override;
  bool setControlCaption(std::size_t index, const Text& caption) override;
  int checkState(std::size_t index) const override;
  PromptAnswer runPrompt(const Text& title, const Text& prompt, const Text& initial, FieldKind kind,
                         const std::string& openingHint) override;
  ColourAnswer runColourChooser() override;
  bool setInputMethodMode(int mode) override;
  int showBox(const Text& caption, const Text& message, int buttonsCode, int iconCode) override;
  void showOwnBox(const std::string& caption, const std::string& message, int iconCode) override;
  void showFaultBox(const std::string& caption, const std::string& message) override;
  void clearClipboard() override;
  int setClipboardText(const Text& t) override;
  int openDocument(const Text& file, const Text& parameters, int show, int wait, const Text& verb,
                   const Text& directory, int hotKey) override;
  void closeWindows() override;
  [[noreturn]] void exitProcess(int status) override;
  void noteRuntimeError(const std::string& line) override;

 private:
  HWND dialogOwner() const;
  // Takes and hands on one system message; false when there was none.
  bool pumpOne(bool& quit);

  std::unique_ptr<FormWindow> form_;
  int imeMode_ = 0;  // 0: as the system has it
  ColorChooser colorChooser_;
};

}  // namespace forms::win32
