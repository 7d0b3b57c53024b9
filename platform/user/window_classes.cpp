#include "window_classes.h"

#include <map>

#include "ascii.h"

namespace platform {

namespace {
using Registry = std::map<std::string, WindowClass>;  // by upper-case name

// Class atoms come from the string-atom range, 0xC000 to 0xFFFF, as on Windows.
constexpr ATOM kFirstAtom = 0xC000;
ATOM nextAtom = kFirstAtom;

ATOM Add(Registry& registry, const WNDCLASSA& wc, ControlKind kind = ControlKind::Window) {
  WindowClass& entry = registry[AsciiUpper(wc.lpszClassName)];
  entry.kind = kind;
  entry.atom = nextAtom;
  if (nextAtom != 0) ++nextAtom;  // 0 once the range is used up: no atom left
  entry.name = wc.lpszClassName;
  entry.menuName = wc.lpszMenuName && !IS_INTRESOURCE(wc.lpszMenuName) ? wc.lpszMenuName : "";
  entry.wc = wc;
  entry.wc.lpszClassName = entry.name.c_str();
  entry.wc.lpszMenuName = entry.menuName.empty() ? nullptr : entry.menuName.c_str();
  return entry.atom;
}

// The controls are drawn by the backend; their procedures only keep state, which
// DefWindowProcA does (text, font). Clicks reach the parent from the backend.
void AddPredefined(Registry& registry) {
  const std::pair<const char*, ControlKind> controls[] = {{"EDIT", ControlKind::Edit},
                                                          {"BUTTON", ControlKind::Button},
                                                          {"STATIC", ControlKind::Static}};
  for (const auto& [name, kind] : controls) {
    WNDCLASSA wc{};
    wc.lpfnWndProc = DefWindowProcA;
    wc.lpszClassName = name;
    Add(registry, wc, kind);
  }
}

Registry& Classes() {
  static Registry registry = [] {
    Registry r;
    AddPredefined(r);
    return r;
  }();
  return registry;
}
}  // namespace

const WindowClass* FindWindowClass(LPCSTR name) {
  if (!name || IS_INTRESOURCE(name)) return nullptr;
  const auto& registry = Classes();
  const auto it = registry.find(AsciiUpper(name));
  return it == registry.end() ? nullptr : &it->second;
}

void ResetWindowClasses() {
  auto& registry = Classes();
  registry.clear();
  nextAtom = kFirstAtom;
  AddPredefined(registry);
}

}  // namespace platform

ATOM RegisterClassA(const WNDCLASSA* wc) {
  if (!wc || !wc->lpszClassName || IS_INTRESOURCE(wc->lpszClassName) || !*wc->lpszClassName) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  if (platform::FindWindowClass(wc->lpszClassName)) {
    SetLastError(ERROR_CLASS_ALREADY_EXISTS);
    return 0;
  }
  const ATOM atom = platform::Add(platform::Classes(), *wc);
  if (!atom) {
    platform::Classes().erase(platform::AsciiUpper(wc->lpszClassName));
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
  }
  return atom;
}

BOOL GetClassInfoA(HINSTANCE hInstance, LPCSTR className, WNDCLASSA* wc) {
  (void)hInstance;  // one module: every class belongs to it
  const platform::WindowClass* entry = platform::FindWindowClass(className);
  if (!entry || !wc) {
    SetLastError(entry ? ERROR_INVALID_PARAMETER : ERROR_CLASS_DOES_NOT_EXIST);
    return FALSE;
  }
  *wc = entry->wc;
  return TRUE;
}
