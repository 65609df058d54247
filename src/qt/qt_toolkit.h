// SPDX-License-Identifier: MIT
// The forms toolkit on Qt 6 Widgets: the forms runtime (toolkit/form_runtime.h)
// with Qt's event loop, the form window, the dialogs and the desktop's
// services under it.
#pragma once

#include <memory>
#include <string>

#include "linux/clipboard.h"
#include "linux/input_method.h"
#include "qt/color_chooser.h"
#include "toolkit/form_runtime.h"

class QString;
class QWidget;

namespace forms {

class DestroyedWindowWatch;
class FormWindow;

class QtToolkit final : public FormRuntime {
 public:
  // `programName` captions the toolkit's own boxes, followed by ".EXE".
  explicit QtToolkit(std::string programName);
  ~QtToolkit() override;

  // Shows the main form and gives the window itself the focus.
  void showMainForm();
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

 private:
  QWidget* dialogOwner() const;
  bool mainWindowDestroyed() const;

  std::unique_ptr<FormWindow> form_;
  std::unique_ptr<DestroyedWindowWatch> destroyedWatch_;
  desktop::Clipboard clipboard_;
  ColorChooser colorChooser_;
  desktop::InputMethodControl inputMethod_;
};

// The texts of the toolkit's own boxes.
QString runtimeErrorMessage(const RuntimeError& error);
QString breakMessage(const Where& where);

}  // namespace forms
