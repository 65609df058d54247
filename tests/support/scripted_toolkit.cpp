// SPDX-License-Identifier: MIT
#include "support/scripted_toolkit.h"

#include <utility>

#include "shell/main_form.h"
#include "text/cp932.h"
#include "toolkit/names.h"
#include "toolkit/prompt_rules.h"

namespace support {

namespace {

using forms::kPromptLimit;
using forms::sameName;

ControlKind kindOf(forms::ControlKind kind) {
  switch (kind) {
    case forms::ControlKind::CommandButton: return ControlKind::kCommandButton;
    case forms::ControlKind::OptionButton: return ControlKind::kOptionButton;
    case forms::ControlKind::CheckBox: return ControlKind::kCheckBox;
    case forms::ControlKind::GroupFrame: return ControlKind::kFrame;
    case forms::ControlKind::StaticText: return ControlKind::kStaticText;
  }
  return ControlKind::kOther;
}

void appendHex(std::string& out, unsigned char byte) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  out += "\\x";
  out += kDigits[byte >> 4];
  out += kDigits[byte & 0xF];
}

Text fromUtf8(std::string_view utf8) {
  text::Encoding e = text::toCp932(utf8);
  if (!e.ok()) {
    throw std::invalid_argument("scripted answer has a character the code page cannot hold: " +
                                std::string(utf8));
  }
  return std::move(e.text);
}

std::string number(int n) { return std::to_string(n); }

}  // namespace

// --- The form ---------------------------------------------------------------

ScriptedToolkit::ScriptedToolkit() { setControls(mainFormControls()); }

std::vector<ControlEntry> ScriptedToolkit::mainFormControls() {
  const forms::FormDescription& form = shell::mainFormDescription();
  std::vector<ControlEntry> c;
  c.reserve(form.controls.size());
  for (const forms::ControlDescription& d : form.controls) {
    c.push_back(ControlEntry{std::string(d.name), kindOf(d.kind), d.groupStart, d.initiallyEnabled,
                             d.initiallyOn ? 1 : 0});
  }
  return c;
}

void ScriptedToolkit::setControls(std::vector<ControlEntry> controls) {
  controls_.clear();
  controls_.reserve(controls.size());
  for (ControlEntry& entry : controls) controls_.push_back(Control{std::move(entry), {}});
}

void ScriptedToolkit::setControlNames(const std::vector<std::string>& names) {
  std::vector<ControlEntry> controls;
  controls.reserve(names.size());
  for (const std::string& name : names) controls.push_back(ControlEntry{name});
  setControls(std::move(controls));
}

std::optional<std::size_t> ScriptedToolkit::find(std::string_view name) const {
  for (std::size_t i = 0; i < controls_.size(); ++i) {
    if (sameName(controls_[i].entry.name, name)) return i;
  }
  return std::nullopt;
}

std::size_t ScriptedToolkit::byTestName(std::string_view name) const {
  if (auto i = find(name)) return *i;
  throw std::out_of_range("the scripted form has no control " + std::string(name));
}

std::pair<std::size_t, std::size_t> ScriptedToolkit::groupOf(std::size_t i) const {
  std::size_t begin = i;
  while (begin > 0 && !controls_[begin].entry.groupStart) --begin;
  std::size_t end = i + 1;
  while (end < controls_.size() && !controls_[end].entry.groupStart) ++end;
  return {begin, end};
}

bool ScriptedToolkit::isEnabled(std::string_view name) const {
  return controls_[byTestName(name)].entry.enabled;
}

void ScriptedToolkit::setControlEnabled(std::string_view name, bool enabled) {
  controls_[byTestName(name)].entry.enabled = enabled;
}

void ScriptedToolkit::select(std::string_view name) {
  const std::size_t i = byTestName(name);
  if (controls_[i].entry.kind != ControlKind::kOptionButton) {
    throw std::invalid_argument(std::string(name) + " is not an option button");
  }
  clearSelection(name);
  controls_[i].entry.state = 1;
}

void ScriptedToolkit::clearSelection(std::string_view name) {
  auto [begin, end] = groupOf(byTestName(name));
  for (std::size_t j = begin; j < end; ++j) {
    if (controls_[j].entry.kind == ControlKind::kOptionButton) controls_[j].entry.state = 0;
  }
}

std::string ScriptedToolkit::selected(std::string_view name) const {
  auto [begin, end] = groupOf(byTestName(name));
  for (std::size_t j = begin; j < end; ++j) {
    const ControlEntry& s = controls_[j].entry;
    if (s.kind == ControlKind::kOptionButton && s.state == 1) return s.name;
  }
  return {};
}

void ScriptedToolkit::setCheck(std::string_view name, int state) {
  controls_[byTestName(name)].entry.state = state;
}

Text ScriptedToolkit::caption(std::string_view name) const {
  return controls_[byTestName(name)].caption;
}

std::string ScriptedToolkit::captionUtf8(std::string_view name) const {
  return visible(caption(name));
}

// --- Scripts ----------------------------------------------------------------

void ScriptedToolkit::queueInput(const Text& answer) {
  if (answer != forms::cancelMarker() && !forms::fitsField(answer)) {
    throw std::invalid_argument(
        "the prompt's field holds at most 64 bytes and no control character: " + visible(answer));
  }
  inputs_.push_back(answer);
}

void ScriptedToolkit::queueInput(std::string_view utf8) { queueInput(fromUtf8(utf8)); }

void ScriptedToolkit::queueInput(std::u8string_view utf8) {
  queueInput(std::string_view(reinterpret_cast<const char*>(utf8.data()), utf8.size()));
}

void ScriptedToolkit::queueInputCancel() { inputs_.push_back(forms::cancelMarker()); }

void ScriptedToolkit::queueColour(std::uint32_t colour) { colours_.emplace_back(colour); }

void ScriptedToolkit::queueColourCancel() { colours_.emplace_back(std::nullopt); }

void ScriptedToolkit::queueMessageResult(int result) { messageResults_.push_back(result); }

void ScriptedToolkit::queueEvent(forms::Procedure procedure) {
  events_.push_back(std::move(procedure));
}

void ScriptedToolkit::failNext(std::string_view operation, int number) {
  auto it = failures_.find(operation);
  if (it == failures_.end())
    it = failures_.emplace(std::string(operation), std::deque<int>{}).first;
  it->second.push_back(number);
}

// --- The record ---------------------------------------------------------------

std::string ScriptedToolkit::visible(const Text& t) {
  std::string out;
  if (std::optional<std::string> utf8 = text::toUtf8(t)) {
    out.reserve(utf8->size());
    for (char c : *utf8) {
      const auto byte = static_cast<unsigned char>(c);
      if (byte < 0x20 || byte == 0x7F) {
        appendHex(out, byte);
      } else {
        out += c;
      }
    }
    return out;
  }
  for (char c : t.bytes()) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte >= 0x7F) {
      appendHex(out, byte);
    } else {
      out += c;
    }
  }
  return out;
}

std::string ScriptedToolkit::transcript() const {
  std::string out;
  for (const std::string& line : calls_) {
    if (!out.empty()) out += '\n';
    out += line;
  }
  return out;
}

void ScriptedToolkit::record(std::string line, std::string_view operation, Where where) {
  calls_.push_back(std::move(line));
  auto it = failures_.find(operation);
  if (it != failures_.end() && !it->second.empty()) {
    const int n = it->second.front();
    it->second.pop_front();
    forms::raise(n, where);
  }
}

void ScriptedToolkit::checkForm(FormRef form, Where where) const {
  if (form != FormRef{} && form != kMainForm) forms::raise(forms::error::kNoSuchForm, where);
}

std::size_t ScriptedToolkit::lookUp(const Text& name, Where where) const {
  if (!forms::isValidName(name.bytes())) {
    forms::raise(forms::error::kInvalidArgument, where);
  }
  if (auto i = find(name.bytes())) return *i;
  forms::raise(forms::error::kNoSuchControl, where);
}

std::size_t ScriptedToolkit::byHandle(ControlRef control, Where where) const {
  if (control.handle == 0 || control.handle > controls_.size()) {
    forms::raise(forms::error::kInvalidArgument, where);
  }
  return control.handle - 1;
}

// --- forms::Toolkit -------------------------------------------------------------

void ScriptedToolkit::WaitEvents(FormRef form, Where where) {
  record("WaitEvents", "WaitEvents", where);
  checkForm(form, where);
  if (events_.empty()) throw ScriptExhausted("WaitEvents: no scripted event left");
  forms::Procedure procedure = std::move(events_.front());
  events_.pop_front();
  procedure(kMainForm);
}

void ScriptedToolkit::EndProgram(int status, Where where) {
  record("EndProgram " + number(status), "EndProgram", where);
  throw ProgramEnded{status};
}

ControlRef ScriptedToolkit::FindControl(FormRef form, const Text& name, Where where) {
  record("FindControl " + visible(name), "FindControl", where);
  checkForm(form, where);
  return ControlRef{static_cast<std::uint32_t>(lookUp(name, where) + 1)};
}

void ScriptedToolkit::SetEnabled(ControlRef control, int state, Where where) {
  const bool known = control.handle != 0 && control.handle <= controls_.size();
  const std::string name =
      known ? controls_[control.handle - 1].entry.name : "#" + std::to_string(control.handle);
  record("SetEnabled " + name + " " + number(state), "SetEnabled", where);
  const std::size_t i = byHandle(control, where);
  if (state != -1 && state != 0) forms::raise(forms::error::kInvalidArgument, where);
  controls_[i].entry.enabled = state == -1;
}

void ScriptedToolkit::SetText(ControlRef control, const Text& caption, Where where) {
  const bool known = control.handle != 0 && control.handle <= controls_.size();
  const std::string name =
      known ? controls_[control.handle - 1].entry.name : "#" + std::to_string(control.handle);
  record("SetText " + name + " " + visible(caption), "SetText", where);
  controls_[byHandle(control, where)].caption = caption;
}

int ScriptedToolkit::GetCheck(FormRef form, const Text& name, Where where) {
  record("GetCheck " + visible(name), "GetCheck", where);
  checkForm(form, where);
  const Control& c = controls_[lookUp(name, where)];
  return c.entry.kind == ControlKind::kCheckBox ? c.entry.state : 0;
}

Text ScriptedToolkit::SelectedOption(FormRef form, const Text& name, Where where) {
  record("SelectedOption " + visible(name), "SelectedOption", where);
  checkForm(form, where);
  const std::size_t i = lookUp(name, where);
  auto [begin, end] = groupOf(i);
  // The named control first, then those after it, then those before it.
  bool anyOption = false;
  auto examine = [&](std::size_t j) -> const ControlEntry* {
    const ControlEntry& s = controls_[j].entry;
    if (s.kind != ControlKind::kOptionButton) return nullptr;
    anyOption = true;
    return s.state == 1 ? &s : nullptr;
  };
  for (std::size_t j = i; j < end; ++j) {
    if (const ControlEntry* s = examine(j)) return Text::fromBytes(s->name);
  }
  for (std::size_t j = begin; j < i; ++j) {
    if (const ControlEntry* s = examine(j)) return Text::fromBytes(s->name);
  }
  if (!anyOption) forms::raise(forms::error::kInvalidArgument, where);
  return {};
}

Text ScriptedToolkit::InputText(FormRef form, const Text& title, const Text& prompt,
                                const Text& initial, FieldKind kind, Where where) {
  record("InputText " + visible(title) + "|" + visible(prompt) + "|" + visible(initial) +
             (kind == FieldKind::Address ? " (address)" : ""),
         "InputText", where);
  checkForm(form, where);
  if (title.size() > kPromptLimit || prompt.size() > kPromptLimit ||
      initial.size() > kPromptLimit) {
    forms::raise(forms::error::kInvalidArgument, where);
  }
  if (inputs_.empty()) {
    throw ScriptExhausted("InputText: no scripted answer left for the prompt " + visible(title) +
                          " (call " + std::to_string(calls_.size()) + ")");
  }
  Text answer = std::move(inputs_.front());
  inputs_.pop_front();
  // An answer the field of this kind would not have let in cannot be given.
  if (answer != forms::cancelMarker() && !forms::fitsField(answer, kind)) {
    throw std::invalid_argument("this prompt's field refuses the scripted answer " +
                                visible(answer));
  }
  return answer;
}

int ScriptedToolkit::PickColor(FormRef form, std::uint32_t& colour, Where where) {
  record("PickColor", "PickColor", where);
  checkForm(form, where);
  if (colours_.empty()) throw ScriptExhausted("PickColor: no scripted answer left");
  const std::optional<std::uint32_t> answer = colours_.front();
  colours_.pop_front();
  if (!answer) return 0;
  colour = *answer;
  return -1;
}

void ScriptedToolkit::SetImeMode(FormRef form, int mode, Where where) {
  record("SetImeMode " + number(mode), "SetImeMode", where);
  checkForm(form, where);
  if (mode != forms::ime::kOpen && mode != forms::ime::kClosed) {
    forms::raise(forms::error::kInvalidArgument, where);
  }
  imeMode_ = mode;
}

int ScriptedToolkit::ShowMessage(FormRef form, const Text& caption, const Text& message,
                                 int buttonsCode, int iconCode, Where where) {
  record("ShowMessage " + visible(caption) + "|" + visible(message) + "|" + number(buttonsCode) +
             "|" + number(iconCode),
         "ShowMessage", where);
  checkForm(form, where);
  if (messageResults_.empty()) return forms::results::kOk;
  const int result = messageResults_.front();
  messageResults_.pop_front();
  return result;
}

void ScriptedToolkit::ClipboardClear(Where where) {
  record("ClipboardClear", "ClipboardClear", where);
  clipboard_ = Text();
}

void ScriptedToolkit::ClipboardSetText(const Text& t, Where where) {
  record("ClipboardSetText " + visible(t), "ClipboardSetText", where);
  clipboard_ = t;
}

void ScriptedToolkit::OpenDocument(const Text& file, const Text& parameters, int show, int wait,
                                   const Text& verb, const Text& directory, int hotKey,
                                   Where where) {
  const std::string& bytes = file.bytes();
  const std::size_t nul = bytes.find('\0');
  std::string shown = visible(Text::fromBytes(bytes.substr(0, nul)));
  if (nul != std::string::npos) {
    shown += "[NUL +" + std::to_string(bytes.size() - nul) + " bytes]";
  }
  documents_.push_back(DocumentRequest{file, parameters, show, wait, verb, directory, hotKey});
  record("OpenDocument " + shown + "|" + visible(parameters) + "|" + number(show) + "|" +
             number(wait) + "|" + visible(verb) + "|" + visible(directory) + "|" + number(hotKey),
         "OpenDocument", where);
}

}  // namespace support
