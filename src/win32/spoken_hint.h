// SPDX-License-Identifier: MIT
// The prompt's hint line as a screen reader hears it on Windows. The hint is
// the field's accessible description (an annotation through Dynamic
// Annotation, oleacc's IAccPropServices); a refusal made now also raises
// EVENT_OBJECT_DESCRIPTIONCHANGE on the field and, with the hint line marked
// as an assertive live region, EVENT_OBJECT_LIVEREGIONCHANGED on the line,
// which screen readers (NVDA, Narrator) speak as it happens.
//
// Where the annotation service cannot be had (COM refused, an old system),
// the events are still raised and the line still shows the hint.
#pragma once

#include <windows.h>

#include <string>

namespace forms::win32 {

void presentHint(HWND field, HWND line, const std::wstring& hint, bool refusedNow);
// Before the dialog's controls are destroyed: the annotations go with them.
void forgetHint(HWND field, HWND line);

}  // namespace forms::win32
