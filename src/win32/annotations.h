// SPDX-License-Identifier: MIT
// What screen readers hear on Windows beyond a window's own text, through
// MSAA: descriptions set as annotations (Dynamic Annotation, oleacc's
// IAccPropServices) and the events that tell screen readers of a change.
//
//   describe(window, text, announce)
//                          --> its accessible description; announced, the
//                              change raises EVENT_OBJECT_DESCRIPTIONCHANGE
//   presentHint(field, line, hint, refusedNow)
//                          --> the prompt's hint: shown on its line, the
//                              field's description; a refusal made now also
//                              raises EVENT_OBJECT_LIVEREGIONCHANGED on the
//                              line, an assertive live region, which screen
//                              readers (NVDA, Narrator) speak at once
//
// Where the annotation service cannot be had (COM refused, an old system),
// the events are still raised and the line still shows the hint. COM
// (ole32) is loaded with the first annotation, not at start.
#pragma once

#include <windows.h>

#include <string>

namespace forms::win32 {

// Empty clears it. Not announced: for a window whose description no client
// has read yet.
void describe(HWND window, const std::wstring& description, bool announce);
void presentHint(HWND field, HWND line, const std::wstring& hint, bool refusedNow);
// Before the windows are destroyed: their annotations go with them.
void forgetAnnotations(HWND window);

}  // namespace forms::win32
