#include "wqTray.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <utility>

#include "Forms.h"
#include "support/Published.h"

std::int32_t TrayIconCount = 0;

// --- TwqTrayIcon, TwqTrayResources ---

void TwqTrayIcon::Assign(const TPersistent* Source) {
  TIcon::Assign(Source);
  if (FTray) FTray->IconChanged();
}

void TwqTrayResources::Put(int Index, const std::string& S) {
  TStringList::Put(Index, S);
  if (FTray) FTray->IconChanged();
}

// --- TwqTray ---

TwqTray::TwqTray(TComponent* AOwner) : TwqMsgComponent(AOwner) {
  FActive = true;
  FIcon = new TwqTrayIcon;
  FIcon->FTray = this;
  FIconResources = new TwqTrayResources(this);
  FIconResources->Add("MAINICON");
}

TwqTray::~TwqTray() {
  DeleteIcon();
  FreeAndNil(FIcon);
  FreeAndNil(FIconResources);
}

void TwqTray::Loaded() {
  TwqMsgComponent::Loaded();
  // FActive is False here only when the layout stored Active = False (SetActive
  // keeps the stored flag while loading); such a tray stays hidden until Active
  // is set True.
  if (FActive) AddIcon();
}

void TwqTray::Notification(TComponent* AComponent, TOperation Operation) {
  TwqMsgComponent::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent && AComponent == FPopupMenu) SetPopupMenu(nullptr);
}

void TwqTray::SetName(const std::string& NewName) {
  TwqMsgComponent::SetName(NewName);  // refuses a bad name before the tip changes
  if (!FTipSet) {
    // A refresh that fails must not turn the name into a tip of its own.
    try {
      SetTip(NewName);
    } catch (...) {
      FTipSet = false;
      throw;
    }
    FTipSet = false;
  }
}

void TwqTray::Dispatch(TMessage& Message) {
  // The shell tells every top-level window when its taskbar is back (Explorer
  // restarted): the icons it had are gone, and a shown one is added again.
  static const UINT taskbarCreated = RegisterWindowMessageA("TaskbarCreated");
  if (Message.Msg == WM_TRAYICON)
    WMTrayIcon(Message);
  else if (taskbarCreated != 0 && Message.Msg == taskbarCreated)
    TaskbarCreated();
  else
    TwqMsgComponent::Dispatch(Message);
}

void TwqTray::TaskbarCreated() {
  if (Designing() || !GetActive()) return;
  AddIcon();
}

void TwqTray::AddIcon() {
  if (Designing()) return;
  // The first layout: 88 bytes in a 32-bit build.
  FIconData.cbSize = NOTIFYICONDATAA_V1_SIZE;
  // Reading the form's handle creates its window when there is none yet.
  if (FHandle == 0 && FForm) SetHandle(FForm->Handle());
  // No form in the owner chain: there is no window to call back, so nothing is
  // added and no identifier is taken.
  if (FHandle == 0) return;
  FIconData.hWnd = FHandle;
  if (FIconID == 0) FIconID = ++TrayIconCount;
  FIconData.uID = static_cast<UINT>(FIconID);
  FIconData.uCallbackMessage = WM_TRAYICON;
  FIconData.hIcon = GetIconHandle();
  FIconData.uFlags = NIF_MESSAGE | NIF_ICON;
  if (!GetTip().empty()) FIconData.uFlags |= NIF_TIP;
  if (FIconData.hIcon != 0 && FIconData.hWnd != 0) Shell_NotifyIconA(NIM_ADD, &FIconData);
}

void TwqTray::DeleteIcon() {
  if (Designing()) return;
  FIconData.uFlags = 0;
  Shell_NotifyIconA(NIM_DELETE, &FIconData);
}

void TwqTray::ModifyIcon() {
  if (Designing() || !GetActive()) return;
  if (GetTip().empty())
    FIconData.uFlags &= ~NIF_TIP;
  else
    FIconData.uFlags |= NIF_TIP;
  FIconData.hIcon = GetIconHandle();
  Shell_NotifyIconA(NIM_MODIFY, &FIconData);
}

void TwqTray::PopupAt(POINT P) {
  if (Designing()) return;
  if (!FPopupMenu || !FPopupMenu->AutoPopup) return;
  SetForegroundWindow(FHandle);
  FPopupMenu->PopupComponent = this;
  FPopupMenu->Popup(P.x, P.y);
}

void TwqTray::IconChanged() {
  if (GetIconHandle() != FIconData.hIcon) ModifyIcon();
}

HICON TwqTray::GetIconHandle() {
  if (HICON h = FIcon->Handle()) return h;
  if (!FIconResources || FIconResources->Count() == 0) return 0;
  if (FIconIndex >= FIconResources->Count()) return 0;
  // A negative index gets here on purpose: the list's read refuses it with its error.
  const std::string name = FIconResources->Get(FIconIndex);
  return LoadIconA(GetModuleHandleA(nullptr), name.c_str());
}

void TwqTray::WMTrayIcon(TMessage& Message) {
  Message.Result = 0;
  if (Message.WParam != static_cast<WPARAM>(static_cast<UINT>(FIconID))) return;
  // Each handler is called through a copy, since it may free this tray (or the
  // form that owns it) and its events with it; nothing of the tray is touched
  // after a handler that did.
  switch (Message.LParam) {
    case WM_LBUTTONDOWN:
      if (TNotifyEvent handler = FSimpleFunction) handler(this);
      break;
    case WM_LBUTTONDBLCLK:
      if (TNotifyEvent handler = FDefaultFunction) handler(this);
      break;
    case WM_RBUTTONDOWN: {
      if (TNotifyEvent handler = FShowMenu) {
        const std::weak_ptr<const void> alive = Alive();
        handler(this);
        if (alive.expired()) break;
      }
      POINT cursor{};
      GetCursorPos(&cursor);
      PopupAt(cursor);
      break;
    }
    default:
      return;
  }
  Message.Result = 1;
}

bool TwqTray::GetActive() const {
  if (Designing()) return FActive;
  return FActive && FIconData.hIcon != 0;
}

void TwqTray::SetActive(bool Value) {
  // While loading only the stored flag is kept; Loaded acts on it.
  if (ComponentState().Contains(csLoading)) {
    FActive = Value;
    return;
  }
  if (Value == GetActive()) return;
  FActive = Value;
  if (Value)
    AddIcon();
  else
    DeleteIcon();
}

void TwqTray::SetIcon(const TIcon* Value) {
  FIcon->Assign(Value);
  ModifyIcon();
}

void TwqTray::SetIconResources(const TStrings* Value) {
  FIconResources->Assign(Value);
  ModifyIcon();
}

void TwqTray::SetIconIndex(int Value) {
  if (Value == FIconIndex) return;
  FIconIndex = Value;
  // While Icon holds an image the index does not decide what is shown.
  if (FIcon->Handle() == 0) ModifyIcon();
}

void TwqTray::SetPopupMenu(TPopupMenu* Value) {
  if (Value == FPopupMenu) return;
  FPopupMenu = Value;
  if (Value) Value->FreeNotification(this);
}

TTipString TwqTray::GetTip() const {
  return TTipString(FIconData.szTip, strnlen(FIconData.szTip, TipMaxLength));
}

void TwqTray::SetTip(const TTipString& Value) {
  const std::size_t n = std::min<std::size_t>(Value.size(), TipMaxLength);
  FTipSet = true;
  std::memcpy(FIconData.szTip, Value.data(), n);
  FIconData.szTip[n] = '\0';
  ModifyIcon();
}

// --- Unit start and end ---

namespace {

template <class T>
using Setter = std::function<void(T*, const LayoutValue&, LayoutContext&)>;

void TrayProperty(const char* path, Setter<TwqTray> setter) {
  RegisterProperty<TwqTray>("TwqTray", path, std::move(setter));
}

void TrayEvent(const char* path, void (TwqTray::*set)(TNotifyEvent)) {
  TrayProperty(path, [set](TwqTray* tray, const LayoutValue& v, LayoutContext& x) {
    (tray->*set)(x.Method(LayoutIdentifier(v)));
  });
}

}  // namespace

void wqTrayInitialization() {
  RegisterClass("TwqTray", "TComponent", &CreateComponentOf<TwqTray>);
  TrayProperty("Active", [](TwqTray* tray, const LayoutValue& v, LayoutContext&) {
    tray->SetActive(LayoutBoolean(v));
  });
  // Icon is not stored: the layout text has no form for image data. A layout
  // names its icons through IconResources, and "Icon" is an unknown property.
  TrayProperty("IconResources", [](TwqTray* tray, const LayoutValue& v, LayoutContext&) {
    if (v.kind != LayoutValue::Kind::List)
      throw EReadError("Invalid property value: a list of strings expected");
    TStringList names;
    for (const std::string& name : v.items) names.Add(name);
    tray->SetIconResources(&names);
  });
  TrayProperty("IconIndex", [](TwqTray* tray, const LayoutValue& v, LayoutContext&) {
    const long long index = LayoutInteger(v);
    if (index < INT_MIN || index > INT_MAX)
      throw EReadError(Format("Invalid property value: %lld is out of range", index));
    tray->SetIconIndex(static_cast<int>(index));
  });
  TrayProperty("PopupMenu", [](TwqTray* tray, const LayoutValue& v, LayoutContext& x) {
    x.Fixup(LayoutIdentifier(v), [tray](TComponent* target) {
      auto* menu = dynamic_cast<TPopupMenu*>(target);
      if (!menu)
        throw EReadError(
            Format("Invalid property value: %s is not a TPopupMenu", target->Name().c_str()));
      tray->SetPopupMenu(menu);
    });
  });
  TrayProperty("Tip", [](TwqTray* tray, const LayoutValue& v, LayoutContext&) {
    tray->SetTip(LayoutString(v));
  });
  TrayEvent("ShowMenu", &TwqTray::SetShowMenu);
  TrayEvent("SimpleFunction", &TwqTray::SetSimpleFunction);
  TrayEvent("DefaultFunction", &TwqTray::SetDefaultFunction);
}

// Nothing to release: TrayIconCount keeps growing for the life of the program,
// and the reader's registry lives as long as the program.
void wqTrayFinalization() {}
