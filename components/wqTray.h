// Notification-area icon: a non-visual component that shows one icon with a tip
// for its form and turns mouse actions on it into three events and a popup
// menu. It hooks the window of its form (wqMsgCmp) and names that window as the
// receiver of the shell's callback message. At design time it never calls the
// shell.
#pragma once

#include <cstdint>
#include <string>
#include <utility>

#include <windows.h>

#include "Classes.h"
#include "Graphics.h"
#include "Menus.h"
#include "wqMsgCmp.h"

// Tip text: at most TipMaxLength single-byte characters (the shell's buffer holds
// 64 bytes with the NUL). SetTip cuts a longer text.
using TTipString = std::string;
constexpr int TipMaxLength = 63;

// The callback message of every tray icon ($278C).
constexpr UINT WM_TRAYICON = 10124;

// Program-wide; each tray takes the next value as its icon identifier the first
// time it adds its icon. Only ever grows.
extern std::int32_t TrayIconCount;

class TwqTray;

// The tray's own icon object: an assignment tells the tray. Other in-place
// changes (SetHandle, LoadFromResourceName) do not.
class TwqTrayIcon : public TIcon {
 public:
  const char* ClassName() const override { return "TwqTrayIcon"; }
  void Assign(const TPersistent* Source) override;

 private:
  friend class TwqTray;
  TwqTray* FTray = nullptr;
};

// The tray's list of icon resource names: replacing an entry tells the tray.
// Appending, inserting, deleting, clearing and Assign do not.
class TwqTrayResources : public TStringList {
 public:
  explicit TwqTrayResources(TwqTray* ATray) : FTray(ATray) {}
  const char* ClassName() const override { return "TwqTrayResources"; }
  void Put(int Index, const std::string& S) override;

 private:
  TwqTray* FTray = nullptr;
};

class TwqTray : public TwqMsgComponent {
 public:
  explicit TwqTray(TComponent* AOwner);
  // Removes the icon, then frees the icon object and the name list.
  ~TwqTray() override;
  const char* ClassName() const override { return "TwqTray"; }

  // Adds the icon once the layout has been read, unless the layout stored
  // Active = False.
  void Loaded() override;
  // Forgets a popup menu that is being freed.
  void Notification(TComponent* AComponent, TOperation Operation) override;
  // The tip follows the name until a tip is set through SetTip.
  void SetName(const std::string& NewName) override;
  // WM_TRAYICON goes to WMTrayIcon, everything else to the inherited dispatch.
  void Dispatch(TMessage& Message) override;

  virtual void AddIcon();
  virtual void DeleteIcon();
  virtual void ModifyIcon();
  virtual void PopupAt(POINT P);
  // Re-resolves the icon handle; modifies the icon only when it changed.
  virtual void IconChanged();
  // Icon's handle when it holds an image, else the resource named by
  // IconResources[IconIndex] (0 when none). Resolved afresh on every call.
  HICON GetIconHandle();

  // Published properties, in the order a layout writes them.
  bool GetActive() const;
  void SetActive(bool Value);
  TIcon* Icon() const { return FIcon; }
  void SetIcon(const TIcon* Value);  // copies; nil empties the icon
  TStrings* IconResources() const { return FIconResources; }
  void SetIconResources(const TStrings* Value);  // copies
  int IconIndex() const { return FIconIndex; }
  void SetIconIndex(int Value);
  TPopupMenu* PopupMenu() const { return FPopupMenu; }
  void SetPopupMenu(TPopupMenu* Value);  // not owned
  TTipString GetTip() const;
  void SetTip(const TTipString& Value);
  const TNotifyEvent& ShowMenu() const { return FShowMenu; }
  void SetShowMenu(TNotifyEvent Value) { FShowMenu = std::move(Value); }
  const TNotifyEvent& SimpleFunction() const { return FSimpleFunction; }
  void SetSimpleFunction(TNotifyEvent Value) { FSimpleFunction = std::move(Value); }
  const TNotifyEvent& DefaultFunction() const { return FDefaultFunction; }
  void SetDefaultFunction(TNotifyEvent Value) { FDefaultFunction = std::move(Value); }

 protected:
  // The shell's callback: WParam is the icon's uID, LParam the mouse message.
  void WMTrayIcon(TMessage& Message);
  // The shell's taskbar came back ("TaskbarCreated"): a shown icon is added
  // again, with the same identifier.
  void TaskbarCreated();

 private:
  bool Designing() const { return ComponentState().Contains(csDesigning); }

  bool FActive = true;
  NOTIFYICONDATAA FIconData{};
  TwqTrayResources* FIconResources = nullptr;
  int FIconIndex = 0;
  TwqTrayIcon* FIcon = nullptr;
  TPopupMenu* FPopupMenu = nullptr;
  bool FTipSet = false;
  std::int32_t FIconID = 0;
  TNotifyEvent FShowMenu;
  TNotifyEvent FSimpleFunction;
  TNotifyEvent FDefaultFunction;
};

// Unit start and end, run by the program's entry point after wqMsgCmp's: the
// start registers TwqTray and its stored properties with the layout reader.
void wqTrayInitialization();
void wqTrayFinalization();
