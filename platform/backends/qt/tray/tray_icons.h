// The shell's notification icons, one per (hWnd, uID). Mouse actions come back as
// the Windows shell sends them: uCallbackMessage posted to hWnd with wParam = uID
// and lParam = the mouse message.
//
// Where an icon goes: while a StatusNotifierWatcher with a host is on the session
// bus and takes the item, it is a StatusNotifierItem of our own with the menu
// exported beside it; otherwise, on X, a QSystemTrayIcon that docks into an
// XEmbed tray (or our own docked icon, where Qt's would go to the watcher: see
// xembed_dock.h). Either follows the desktop as watchers and trays come and go.
// With neither for 5 seconds, the icons' windows are kept reachable (see
// EnterTrayless).
#pragma once

#include <QIcon>
#include <QObject>
#include <QSystemTrayIcon>
#include <QTimer>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "backend.h"
#include "host_link.h"
#include "sni_watcher.h"
#include "status_notifier_item.h"
#include "window_mirror.h"
#include "xembed_dock.h"
#include "xembed_presence.h"

namespace platform::qt {

class TrayIcons {
 public:
  TrayIcons(HostLink& host, WindowMirror& windows);
  ~TrayIcons();
  TrayIcons(const TrayIcons&) = delete;
  TrayIcons& operator=(const TrayIcons&) = delete;

  BOOL Notify(DWORD message, const NOTIFYICONDATAA& data);

  // The platform opens a menu. True when it is the one a host asked for, to draw
  // itself: then nothing is shown here and end(result) ends it.
  bool ClaimMenu(int modalId, const std::vector<MenuEntry>& items, std::function<void(int)> end);
  // The platform took a menu down itself.
  void MenuClosed(int modalId);
  // Ends the menu the program tracks on its own (not for a host), if any.
  void SetMenuEnder(std::function<void()> endOwnMenu) { endOwnMenu_ = std::move(endOwnMenu); }
  // The program's queue has run dry.
  void Idle();

 private:
  using Key = std::pair<HWND, UINT>;
  struct Icon {
    UINT callbackMessage = 0;
    QString tip;
    QIcon picture;
    std::unique_ptr<QSystemTrayIcon> xembed;
    std::unique_ptr<XEmbedDock> dock;  // in place of Qt's, where Qt's cannot dock
    std::unique_ptr<StatusNotifierItem> item;
    // What the watcher answered to the item's registration; a refused item is
    // shown by no host.
    enum class Registration { None, Pending, Accepted, Refused };
    Registration registration = Registration::None;
    unsigned registrationSerial = 0;  // answers to older registrations are dropped
    // A host's showing of the exported menu: the program's tracked menu stays
    // open meanwhile, and the host's click chooses in it.
    int menuModal = 0;
    std::function<void(int)> endMenu;
    // The host said it opened the menu (and has not closed it since).
    bool hostOpened = false;
  };
  // A right-button press made for a host, to learn the program's menu.
  struct Capture {
    enum class Why { Learn, Show, Choose };
    Key key;
    Why why = Why::Learn;
    UINT choice = 0;
    std::function<void(bool changed)> answer;
  };

  void Update(Icon& icon, const NOTIFYICONDATAA& data);
  void Post(Key key, std::initializer_list<UINT> mouse);
  void XEmbedActivated(Key key, QSystemTrayIcon::ActivationReason reason);

  bool ItemMayShow(const Icon& icon) const;
  bool ItemShown(const Icon& icon) const;
  bool Present() const;
  void WatcherChanged();
  void Apply();
  void EnsureItem(Key key, Icon& icon);
  void RegisterItem(Key key, Icon& icon);
  void EnsureXEmbed(Key key, Icon& icon);
  void UpdatePresence();
  void EnterTrayless();
  void LeaveTrayless();
  void ShowNotice();

  void StartCapture(Capture capture);
  void PostNextCapture();
  void EndCapture(const std::vector<MenuEntry>* items, int modalId, std::function<void(int)> end);
  void HostMenuClicked(Key key, UINT id);
  void HostMenuClosed(Key key);
  void ExpireUnopenedMenu(Key key);
  void EndHostMenu(Icon& icon, int result);
  void EndTrackedMenus();

  HostLink& host_;
  WindowMirror& windows_;
  const bool xcb_;
  std::map<Key, Icon> icons_;
  SniWatcher watcher_;
  int nextItem_ = 1;
  std::deque<Capture> captures_;
  bool capturePosted_ = false;
  std::function<void()> endOwnMenu_;

  QTimer grace_;
  bool trayless_ = false;
  bool noticeShown_ = false;
  XEmbedPresence xembed_;
  // Qt chooses at its first tray icon, once, whether its icons dock or go to the
  // watcher: to the watcher when one says a host is registered.
  bool qtTrayChosen_ = false;
  bool qtTrayToWatcher_ = false;
};

}  // namespace platform::qt
