// SPDX-License-Identifier: MIT
// InputText's prompt: a modal dialog with the title, the prompt, a one-line
// field holding the default (selected), a hint line, "OK" and "ｷｬﾝｾﾙ".
//
//   typing, pasting, input-method commits --EN_CHANGE--> fitField --> field
//   OK --> the field as a Text;  ｷｬﾝｾﾙ, Escape, close box --> nothing
//
// The field is a thin adapter over the rule both toolkits share
// (toolkit/prompt_field.h): at most 64 bytes in code page 932, only
// characters the code page holds, no control character; what it leaves out
// is named in the hint line (toolkit/refusal_hint.h for how long it stays).
// Nothing is ever turned into "?".
#pragma once

#include <windows.h>

#include <optional>
#include <string>

#include "text/text.h"
#include "toolkit/prompt_rules.h"

namespace forms::win32 {

// `imeMode` as SetImeMode last set it (ime::kOpen, ime::kClosed), or 0 to
// leave the input method as it is; the field's input-method context is
// opened or closed accordingly (ImmSetOpenStatus). `kind` as InputText got
// it; `openingHint` (UTF-8) on the hint line from the start (why the prompt
// opened again). Empty on cancel, and with `failed` set when the dialog could
// not be made.
std::optional<text::Text> runInputDialog(HWND owner, const std::wstring& title,
                                         const std::wstring& prompt, const std::wstring& initial,
                                         int imeMode, FieldKind kind,
                                         const std::string& openingHint, bool& failed);

}  // namespace forms::win32
