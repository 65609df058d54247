// SPDX-License-Identifier: MIT
#include "win32/annotations.h"

// The GUIDs of oleacc.h and the one below are defined in this file.
#include <initguid.h>
#include <oleacc.h>

#include "win32/system_library.h"

namespace forms::win32 {
namespace {

// UI Automation's LiveSetting property and its "assertive" value, which
// oleacc's annotations carry over to UI Automation clients.
// {C12BCD8E-2A8E-4950-8AE7-3625111D58EB}
DEFINE_GUID(kLiveSettingProperty, 0xc12bcd8e, 0x2a8e, 0x4950, 0x8a, 0xe7, 0x36, 0x25, 0x11, 0x1d,
            0x58, 0xeb);
constexpr int kAssertive = 2;
#ifndef EVENT_OBJECT_LIVEREGIONCHANGED
constexpr DWORD EVENT_OBJECT_LIVEREGIONCHANGED = 0x8019;
#endif

struct Service {
  bool tried = false;
  IAccPropServices* made = nullptr;
};

Service& service() {
  static Service s;
  return s;
}

IAccPropServices* makeServices() {
  // COM is looked up when first needed (system_library.h): most runs never
  // meet a screen reader.
  using InitializeFn = HRESULT(WINAPI*)(LPVOID, DWORD);
  using CreateFn = HRESULT(WINAPI*)(REFCLSID, LPUNKNOWN, DWORD, REFIID, LPVOID*);
  const auto initialize = systemLibraryFunction<InitializeFn>(L"ole32.dll", "CoInitializeEx");
  const auto create = systemLibraryFunction<CreateFn>(L"ole32.dll", "CoCreateInstance");
  if (!initialize || !create) return nullptr;
  const HRESULT com = initialize(nullptr, COINIT_APARTMENTTHREADED);
  (void)com;  // S_FALSE or RPC_E_CHANGED_MODE: COM is there already
  IAccPropServices* s = nullptr;
  if (FAILED(create(CLSID_AccPropServices, nullptr, CLSCTX_INPROC_SERVER, IID_IAccPropServices,
                    reinterpret_cast<void**>(&s)))) {
    return nullptr;
  }
  return s;
}

// The annotation service, made once; null where it cannot be had.
IAccPropServices* services() {
  Service& s = service();
  if (!s.tried) {
    s.tried = true;
    s.made = makeServices();
  }
  return s.made;
}

}  // namespace

void describe(HWND window, const std::wstring& description, bool announce) {
  if (IAccPropServices* s = services()) {
    MSAAPROPID property = PROPID_ACC_DESCRIPTION;
    if (description.empty()) {
      s->ClearHwndProps(window, OBJID_CLIENT, CHILDID_SELF, &property, 1);
    } else {
      s->SetHwndPropStr(window, OBJID_CLIENT, CHILDID_SELF, PROPID_ACC_DESCRIPTION,
                        description.c_str());
    }
  }
  if (announce) NotifyWinEvent(EVENT_OBJECT_DESCRIPTIONCHANGE, window, OBJID_CLIENT, CHILDID_SELF);
}

void presentHint(HWND field, HWND line, const std::wstring& hint, bool refusedNow) {
  SetWindowTextW(line, hint.c_str());
  describe(field, hint, true);
  if (IAccPropServices* s = services()) {
    VARIANT live{};
    live.vt = VT_I4;
    live.lVal = kAssertive;
    s->SetHwndProp(line, OBJID_CLIENT, CHILDID_SELF, kLiveSettingProperty, live);
  }
  if (refusedNow && !hint.empty()) {
    NotifyWinEvent(EVENT_OBJECT_NAMECHANGE, line, OBJID_CLIENT, CHILDID_SELF);
    NotifyWinEvent(EVENT_OBJECT_LIVEREGIONCHANGED, line, OBJID_CLIENT, CHILDID_SELF);
  }
}

void forgetAnnotations(HWND window) {
  // Nothing was ever set where the service was never made.
  if (!service().tried) return;
  IAccPropServices* s = services();
  if (!s) return;
  MSAAPROPID properties[] = {PROPID_ACC_DESCRIPTION, kLiveSettingProperty};
  s->ClearHwndProps(window, OBJID_CLIENT, CHILDID_SELF, properties, 2);
}

}  // namespace forms::win32
