// SPDX-License-Identifier: MIT
#include "support/scripted_toolkit.h"

#include <utility>

#include "text/cp932.h"
#include "toolkit/control_references.h"
#include "toolkit/prompt_rules.h"

namespace support {

namespace {

// Writes two upper-case digits, high half first: 0x1B gives \x1B and 0x07 gives \x07.
void appendHex(std::string& out, unsigned char byte) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  out += "\\x";
  out += kDigits[byte >> 4];
  out += kDigits[byte & 0xF];
}

// Throws while the script is being set up, so a character that cannot be converted shows as a
// mistake in the test and not as a wrong answer in a later prompt.
Text fromUtf8(std::string_view utf8) {
  text::Encoding e = text::toCp932(utf8);
  if (!e.ok()) {
    throw std::invalid_argument("scripted answer has a character the code page cannot hold: " +
                                std::string(utf8));
  }
  // The move is explicit because e.text is a member of a local, which a plain return would copy.
  return std::move(e.text);
}

std::string number(int n) { return std::to_string(n); }

}  // namespace

// --- The form ---------------------------------------------------------------

ScriptedToolkit::ScriptedToolkit(const forms::FormDescription& description,
                                 forms::ProcedureTable procedures)
    : FormRuntime("zorvane"),
      first_(description),
      window_(description.window),
      procedures_(std::move(procedures)) {
  // Called from the body, when the base and all members are built: openMainForm comes back into
  // this class through createWindow(), which fills controls_.
  reopen({description.controls.begin(), description.controls.end()});
}

void ScriptedToolkit::reset() {
  calls_.clear();
  ownBoxes_.clear();
  inputs_.clear();
  colours_.clear();
  messageResults_.clear();
  actions_.clear();
  failures_.clear();
  documents_.clear();
  clipboard_ = Text();
  imeMode_ = 0;
  reopen({first_.controls.begin(), first_.controls.end()});
}

// Shared by the constructor, reset() and the two setters. descriptions_ is replaced first, since
// the description handed to the runtime is made from it, and closed_ is cleared so that
// windowExists() is true for the new form. Scripts and the record are left alone; reset() clears
// those itself.
void ScriptedToolkit::reopen(std::vector<forms::ControlDescription> controls) {
  descriptions_ = std::move(controls);
  closed_ = false;
  if (!openMainForm(forms::FormDescription{window_, descriptions_}, procedures_)) {
    throw std::invalid_argument("the scripted form has a control name outside 1 to 21 characters");
  }
}

// Keeps controls_ in the description's order, so one index serves both controls_ and controls().
// The rest of the class relies on this. An option button or check box described as on starts with
// state 1, and captions start empty.
bool ScriptedToolkit::createWindow(const forms::FormDescription& description) {
  controls_.clear();
  for (const forms::ControlDescription& d : description.controls) {
    controls_.push_back(Control{d.initiallyEnabled, d.initiallyOn ? 1 : 0, {}});
  }
  return true;
}

void ScriptedToolkit::setControls(std::vector<forms::ControlDescription> controls) {
  reopen(std::move(controls));
}

void ScriptedToolkit::setControlNames(const std::vector<std::string>& names) {
  std::vector<forms::ControlDescription> controls;
  for (const std::string& name : names) {
    // The description refers to the name's characters without owning them, so they are stored in
    // names_. A deque does not move its elements when it grows at the end, so names given earlier
    // stay valid as more are added.
    controls.push_back(forms::ControlDescription{.name = names_.emplace_back(name)});
  }
  reopen(std::move(controls));
}

// Used by the functions that tests call with a name. A misspelled name throws here instead of
// giving an index that would be out of range for controls_.
std::size_t ScriptedToolkit::byTestName(std::string_view name) const {
  if (auto i = forms::controlNamed(controls(), name)) return *i;
  throw std::out_of_range("the scripted form has no control " + std::string(name));
}

bool ScriptedToolkit::isEnabled(std::string_view name) const {
  return controls_[byTestName(name)].enabled;
}

void ScriptedToolkit::setControlEnabled(std::string_view name, bool enabled) {
  controls_[byTestName(name)].enabled = enabled;
}

void ScriptedToolkit::select(std::string_view name) {
  const std::size_t i = byTestName(name);
  // Checked before anything is cleared, so a refused name leaves the group's selection as it was.
  if (controls()[i].kind != forms::ControlKind::OptionButton) {
    throw std::invalid_argument(std::string(name) + " is not an option button");
  }
  clearSelection(name);
  controls_[i].state = 1;
}

void ScriptedToolkit::clearSelection(std::string_view name) {
  const std::size_t i = byTestName(name);
  // The run is half open: startOf(i) belongs to it and endOf(i) does not. The kind is tested for
  // each control because check boxes keep their setting in the same state field and must not lose
  // it.
  for (std::size_t j = optionRuns().startOf(i); j < optionRuns().endOf(i); ++j) {
    if (controls()[j].kind == forms::ControlKind::OptionButton) controls_[j].state = 0;
  }
}

std::string ScriptedToolkit::selected(std::string_view name) const {
  const std::size_t i = byTestName(name);
  for (std::size_t j = optionRuns().startOf(i); j < optionRuns().endOf(i); ++j) {
    if (controls()[j].kind == forms::ControlKind::OptionButton && controls_[j].state == 1) {
      return std::string(controls()[j].name);
    }
  }
  return {};
}

void ScriptedToolkit::setCheck(std::string_view name, int state) {
  controls_[byTestName(name)].state = state;
}

Text ScriptedToolkit::caption(std::string_view name) const {
  return controls_[byTestName(name)].caption;
}

std::string ScriptedToolkit::captionUtf8(std::string_view name) const {
  return visible(caption(name));
}

// State changes come before raiseEvent(), so a procedure that asks GetCheck or SelectedOption sees
// the result of the click. A disabled control or a closed window ignores the click without an
// error.
void ScriptedToolkit::click(std::string_view name) {
  const std::size_t i = byTestName(name);
  if (!controls_[i].enabled || closed_) return;
  switch (controls()[i].kind) {
    case forms::ControlKind::OptionButton: select(name); break;
    // State 1 goes to 0 and any other state to 1, so a box set to 2 by setCheck() becomes 1 on the
    // next click.
    case forms::ControlKind::CheckBox: controls_[i].state = controls_[i].state == 1 ? 0 : 1; break;
    // Returns here because a static text raises Click; the kinds that break out of the switch
    // share the On event below.
    case forms::ControlKind::StaticText: raiseEvent(i, forms::EventKind::Click); return;
    case forms::ControlKind::GroupFrame: return;
    case forms::ControlKind::CommandButton: break;
  }
  raiseEvent(i, forms::EventKind::On);
}

void ScriptedToolkit::whenWaiting(std::function<void()> action) {
  actions_.push_back(std::move(action));
}

// Runs one scripted action per call and returns true to say that something happened. With no
// action left, a call that may not wait reports false, while one that would wait throws, as
// nothing could ever wake it.
bool ScriptedToolkit::pumpMessages(bool wait, bool&) {
  if (actions_.empty()) {
    if (wait) throw ScriptExhausted("WaitEvents: nothing left to happen");
    return false;
  }
  // Taken off the queue before it runs, so the action may itself queue further actions, and one
  // that throws is not run a second time.
  std::function<void()> action = std::move(actions_.front());
  actions_.pop_front();
  action();
  return true;
}

void ScriptedToolkit::enableControl(std::size_t index, bool enabled) {
  controls_[index].enabled = enabled;
}

bool ScriptedToolkit::setControlCaption(std::size_t index, const Text& caption) {
  // A caption that cannot be converted is refused and the old one stays.
  if (!text::toUtf8(caption)) return false;
  controls_[index].caption = caption;
  return true;
}

// --- Scripts ----------------------------------------------------------------

void ScriptedToolkit::queueInput(const Text& answer) {
  // The cancel marker is tested first because it is a control character, which fitsField() would
  // refuse. The kind of field is not known yet, so runPrompt() checks the answer again against the
  // kind it is asked for.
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

// Cancel is stored as an empty optional, which keeps it apart from colour 0, a valid accepted
// answer.
void ScriptedToolkit::queueColourCancel() { colours_.emplace_back(std::nullopt); }

void ScriptedToolkit::queueMessageResult(int result) { messageResults_.push_back(result); }

void ScriptedToolkit::failNext(std::string_view operation, int number) {
  // The map's transparent comparison lets a string_view be looked up directly; a std::string is
  // made just for a new entry. Repeated calls for one operation queue up, so two failures queued
  // for SetImeMode hit its next two calls in order.
  auto it = failures_.find(operation);
  if (it == failures_.end())
    it = failures_.emplace(std::string(operation), std::deque<int>{}).first;
  it->second.push_back(number);
}

// --- The record ---------------------------------------------------------------

std::string ScriptedToolkit::visible(const Text& t) {
  std::string out;
  // Text that converts keeps its multi-byte characters readable, and just control bytes and 0x7F
  // are escaped. Text that does not convert falls through to the loop below, which works on the
  // raw bytes and escapes those from 0x7F up as well.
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
    // The cast matters where char is signed: a byte such as 0x82 would otherwise be negative and
    // fail the upper comparison.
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

// Each public operation calls this before the runtime's version, so a queued failure leaves the
// operation with its line recorded and nothing carried out. One failure is used per call;
// operations without an entry pass straight through.
void ScriptedToolkit::record(std::string line, std::string_view operation, Where where) {
  calls_.push_back(std::move(line));
  auto it = failures_.find(operation);
  if (it != failures_.end() && !it->second.empty()) {
    const int n = it->second.front();
    // Removed before raise(), which does not come back, or the same failure would hit the next
    // call too.
    it->second.pop_front();
    forms::raise(n, where);
  }
}

std::string ScriptedToolkit::nameOf(ControlRef control) const {
  // A handle is kFirstControlHandle plus the control's index, so kFirstControlHandle + 2 is the
  // third control. The lower bound is tested first so that the subtraction cannot go below zero.
  if (control.handle >= forms::kFirstControlHandle &&
      control.handle - forms::kFirstControlHandle < controls().size()) {
    return std::string(controls()[control.handle - forms::kFirstControlHandle].name);
  }
  return "#" + std::to_string(control.handle);
}

// --- forms::Toolkit -------------------------------------------------------------

void ScriptedToolkit::WaitEvents(FormRef form, Where where) {
  record("WaitEvents", "WaitEvents", where);
  // The runtime's version does the real work and calls back into this class, here through
  // pumpMessages(). The operations below follow the same pattern with their own hooks.
  FormRuntime::WaitEvents(form, where);
}

void ScriptedToolkit::EndProgram(int status, Where where) {
  record("EndProgram " + number(status), "EndProgram", where);
  FormRuntime::EndProgram(status, where);
}

ControlRef ScriptedToolkit::FindControl(FormRef form, const Text& name, Where where) {
  record("FindControl " + visible(name), "FindControl", where);
  return FormRuntime::FindControl(form, name, where);
}

void ScriptedToolkit::SetEnabled(ControlRef control, int state, Where where) {
  record("SetEnabled " + nameOf(control) + " " + number(state), "SetEnabled", where);
  FormRuntime::SetEnabled(control, state, where);
}

void ScriptedToolkit::SetText(ControlRef control, const Text& caption, Where where) {
  record("SetText " + nameOf(control) + " " + visible(caption), "SetText", where);
  FormRuntime::SetText(control, caption, where);
}

int ScriptedToolkit::GetCheck(FormRef form, const Text& name, Where where) {
  record("GetCheck " + visible(name), "GetCheck", where);
  return FormRuntime::GetCheck(form, name, where);
}

Text ScriptedToolkit::SelectedOption(FormRef form, const Text& name, Where where) {
  record("SelectedOption " + visible(name), "SelectedOption", where);
  return FormRuntime::SelectedOption(form, name, where);
}

Text ScriptedToolkit::InputText(FormRef form, const Text& title, const Text& prompt,
                                const Text& initial, FieldKind kind, Where where) {
  record("InputText " + visible(title) + "|" + visible(prompt) + "|" + visible(initial) +
             (kind == FieldKind::Address ? " (address)" : ""),
         "InputText", where);
  return FormRuntime::InputText(form, title, prompt, initial, kind, where);
}

ScriptedToolkit::PromptAnswer ScriptedToolkit::runPrompt(const Text& title, const Text&,
                                                         const Text&, FieldKind kind,
                                                         const std::string& openingHint) {
  // Kept before the queue is looked at, so the hint can still be read when the script has run out.
  lastOpeningHint_ = openingHint;
  if (inputs_.empty()) {
    throw ScriptExhausted("InputText: no scripted answer left for the prompt " + visible(title) +
                          " (call " + std::to_string(calls_.size()) + ")");
  }
  Text answer = std::move(inputs_.front());
  inputs_.pop_front();
  // An answer without a text means cancelled, which differs from an accepted answer that is empty.
  if (answer == forms::cancelMarker()) return {};
  // An answer the field of this kind would not have let in cannot be given.
  if (!forms::fitsField(answer, kind)) {
    throw std::invalid_argument("this prompt's field refuses the scripted answer " +
                                visible(answer));
  }
  return {std::move(answer)};
}

int ScriptedToolkit::PickColor(FormRef form, std::uint32_t& colour, Where where) {
  record("PickColor", "PickColor", where);
  return FormRuntime::PickColor(form, colour, where);
}

ScriptedToolkit::ColourAnswer ScriptedToolkit::runColourChooser() {
  if (colours_.empty()) throw ScriptExhausted("PickColor: no scripted answer left");
  // Copied out before pop_front() destroys the element.
  const std::optional<std::uint32_t> answer = colours_.front();
  colours_.pop_front();
  return {answer};
}

void ScriptedToolkit::SetImeMode(FormRef form, int mode, Where where) {
  record("SetImeMode " + number(mode), "SetImeMode", where);
  FormRuntime::SetImeMode(form, mode, where);
}

bool ScriptedToolkit::setInputMethodMode(int mode) {
  imeMode_ = mode;
  return true;
}

int ScriptedToolkit::ShowMessage(FormRef form, const Text& caption, const Text& message,
                                 int buttonsCode, int iconCode, Where where) {
  record("ShowMessage " + visible(caption) + "|" + visible(message) + "|" + number(buttonsCode) +
             "|" + number(iconCode),
         "ShowMessage", where);
  return FormRuntime::ShowMessage(form, caption, message, buttonsCode, iconCode, where);
}

int ScriptedToolkit::showBox(const Text& caption, const Text& message, int, int) {
  // A text that cannot be shown returns a negated error number, which sets it apart from a button
  // result. This comes before the queue, so a queued result is not used up by a box that never
  // appeared.
  if (!text::toUtf8(caption) || !text::toUtf8(message)) return -forms::error::kInvalidArgument;
  if (messageResults_.empty()) return forms::results::kOk;
  const int result = messageResults_.front();
  messageResults_.pop_front();
  return result;
}

void ScriptedToolkit::showOwnBox(const std::string& caption, const std::string& message, int) {
  ownBoxes_.push_back(caption + "|" + message);
}

void ScriptedToolkit::showFaultBox(const std::string& caption, const std::string& message) {
  ownBoxes_.push_back(caption + "|" + message);
}

void ScriptedToolkit::ClipboardClear(Where where) {
  record("ClipboardClear", "ClipboardClear", where);
  FormRuntime::ClipboardClear(where);
}

void ScriptedToolkit::ClipboardSetText(const Text& t, Where where) {
  record("ClipboardSetText " + visible(t), "ClipboardSetText", where);
  FormRuntime::ClipboardSetText(t, where);
}

int ScriptedToolkit::setClipboardText(const Text& t) {
  clipboard_ = t;
  return 0;
}

void ScriptedToolkit::OpenDocument(const Text& file, const Text& parameters, int show, int wait,
                                   const Text& verb, const Text& directory, int hotKey,
                                   Where where) {
  const std::string& bytes = file.bytes();
  // Without a NUL, find() gives npos and substr(0, npos) is the whole text. With one at index 17
  // of 32 bytes, the first 17 are shown and the count is 32 - 17 = 15.
  const std::size_t nul = bytes.find('\0');
  std::string shown = visible(Text::fromBytes(bytes.substr(0, nul)));
  if (nul != std::string::npos) {
    shown += "[NUL +" + std::to_string(bytes.size() - nul) + " bytes]";
  }
  // Stored before record(), so documents() also holds a request that failNext() makes fail.
  documents_.push_back(DocumentRequest{file, parameters, show, wait, verb, directory, hotKey});
  record("OpenDocument " + shown + "|" + visible(parameters) + "|" + number(show) + "|" +
             number(wait) + "|" + visible(verb) + "|" + visible(directory) + "|" + number(hotKey),
         "OpenDocument", where);
  FormRuntime::OpenDocument(file, parameters, show, wait, verb, directory, hotKey, where);
}

// Opens nothing and reports success with 0. A test that needs a refusal uses
// failNext("OpenDocument", ...), which raises before this is reached.
int ScriptedToolkit::openDocument(const Text&, const Text&, int, int, const Text&, const Text&,
                                  int) {
  return 0;
}

}  // namespace support
