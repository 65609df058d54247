// SPDX-License-Identifier: MIT
// What a form's windows are described as to screen readers (annotations.h),
// handed to the annotation service only once an accessibility client asks
// for one of them (WM_GETOBJECT), and from then on at every change. Until a
// client asks, nobody has read a description, so none is set and COM and
// oleacc stay unloaded: the window shows sooner. Every client asks before it
// reads, and the texts are set before its question is answered.
//
//   set(window, text) --> kept; told at once, announced, once a client asked
//   asked()           --> every kept text told (not announced: no client has
//                         seen one before), before the answer
//   forget()          --> what was told goes, before the windows do
#pragma once

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

namespace forms::win32 {

class OnDemandDescriptions {
 public:
  // Where the texts go: the annotation service, or a test's record.
  struct Service {
    std::function<void(HWND, const std::wstring&, bool announce)> describe;
    std::function<void(HWND)> forget;
  };

  OnDemandDescriptions();  // annotations.h
  explicit OnDemandDescriptions(Service service);

  // Empty: no description.
  void set(HWND window, std::wstring text);
  void asked();
  void forget();

  bool wereAsked() const { return asked_; }
  // What the service has been told of `window` (empty: nothing).
  std::wstring toldOf(HWND window) const;

 private:
  struct Entry {
    HWND window;
    std::wstring wanted, told;
  };
  Service service_;
  std::vector<Entry> entries_;
  bool asked_ = false;
};

}  // namespace forms::win32
