// SPDX-License-Identifier: MIT
// The one way a window or a dialog of ours reaches its object: the object is
// passed with the creation call, kept in the window's user data, and every
// message goes to its handleMessage. The form window and the prompt share it.
//
//   CreateWindowExW(..., object)        --WM_NCCREATE-->   GWLP_USERDATA
//   DialogBoxIndirectParamW(..., object) --WM_INITDIALOG--> DWLP_USER
//   each message --> object->handleMessage(hwnd, message, wParam, lParam)
//
// Messages that come before the object is known (and, for a window, after
// WM_NCDESTROY) get the system's default handling.
#pragma once

#include <windows.h>

namespace forms::win32 {

// The window procedure of a window class whose windows belong to a T
// (LRESULT T::handleMessage(HWND, UINT, WPARAM, LPARAM)).
template <class T>
LRESULT CALLBACK windowProcedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NCCREATE) {
    const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lParam);
    SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
  }
  auto* self = reinterpret_cast<T*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
  if (!self) return DefWindowProcW(hwnd, message, wParam, lParam);
  const LRESULT result = self->handleMessage(hwnd, message, wParam, lParam);
  if (message == WM_NCDESTROY) SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
  return result;
}

// The dialog procedure of a dialog that belongs to a T, passed as the
// dialog's creation parameter (INT_PTR T::handleMessage(HWND, UINT, WPARAM,
// LPARAM), with a dialog procedure's results).
template <class T>
INT_PTR CALLBACK dialogProcedure(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDIALOG) SetWindowLongPtrW(dialog, DWLP_USER, lParam);
  auto* self = reinterpret_cast<T*>(GetWindowLongPtrW(dialog, DWLP_USER));
  return self ? self->handleMessage(dialog, message, wParam, lParam) : FALSE;
}

}  // namespace forms::win32
