#include "tray_icons.h"

#include <QApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QWidget>
#include <algorithm>
#include <cstring>

#include "no_tray_notice.h"
#include "qt_convert.h"

namespace platform::qt {
namespace {

// How long a desktop may take to bring its notification area up after the
// program has started (autostart entries and the panel start together) before
// the program's window is shown in place of its icon.
constexpr int kTraylessGraceMs = 5000;
// How long a menu a host asked for stays tracked without the host saying it
// opened it. Hosts also ask when they only read the menu (GNOME does on every
// registration), and nobody would ever end that one.
constexpr int kUnopenedMenuMs = 1000;
// Some hosts report the closing before the click that closed it.
constexpr int kClosedMenuMs = 500;

bool Chooseable(const std::vector<MenuEntry>& items, UINT id) {
  return std::any_of(items.begin(), items.end(), [id](const MenuEntry& item) {
    return item.id == id && !(item.flags & (MF_SEPARATOR | MF_GRAYED | MF_DISABLED));
  });
}

}  // namespace

TrayIcons::TrayIcons(HostLink& host, WindowMirror& windows)
    : host_(host),
      windows_(windows),
      xcb_(QGuiApplication::platformName() == QLatin1String("xcb")),
      watcher_([this] { WatcherChanged(); }),
      xembed_([this] { UpdatePresence(); }) {
  grace_.setSingleShot(true);
  grace_.setInterval(kTraylessGraceMs);
  QObject::connect(&grace_, &QTimer::timeout, [this] {
    if (!icons_.empty() && !Present()) EnterTrayless();
  });
}

TrayIcons::~TrayIcons() {
  windows_.StopKeepingReachable();
  icons_.clear();
}

// --- The shell's calls ---

BOOL TrayIcons::Notify(DWORD message, const NOTIFYICONDATAA& data) {
  const Key key{data.hWnd, data.uID};
  const auto it = icons_.find(key);
  switch (message) {
    case NIM_ADD: {
      if (it != icons_.end()) return FALSE;
      watcher_.Start();
      Icon& icon = icons_[key];
      icon.picture = BlankIcon();
      Update(icon, data);
      Apply();
      return TRUE;
    }
    case NIM_MODIFY:
      if (it == icons_.end()) return FALSE;
      Update(it->second, data);
      return TRUE;
    case NIM_DELETE: {
      if (it == icons_.end()) return FALSE;
      EndHostMenu(it->second, 0);
      if (it->second.xembed) it->second.xembed->hide();
      it->second.dock.reset();
      icons_.erase(it);
      // A press still waiting for this icon's menu learns nothing any more.
      for (Capture& capture : captures_)
        if (capture.key == key) capture.why = Capture::Why::Learn;
      if (icons_.empty()) {
        grace_.stop();
        if (trayless_) LeaveTrayless();
      }
      return TRUE;
    }
    default:
      return FALSE;
  }
}

void TrayIcons::Update(Icon& icon, const NOTIFYICONDATAA& data) {
  if (data.uFlags & NIF_MESSAGE) icon.callbackMessage = data.uCallbackMessage;
  if (data.uFlags & NIF_ICON) {
    QIcon pixels = ToQtWithSmallSizes(host_.Icon(data.hIcon));
    // The shell keeps the slot without a picture; Qt would refuse to show one.
    icon.picture = pixels.isNull() ? BlankIcon() : pixels;
    if (icon.xembed) icon.xembed->setIcon(icon.picture);
    if (icon.dock) icon.dock->SetIcon(icon.picture);
    if (icon.item) icon.item->SetIcon(icon.picture, TrayIconThemePath());
  }
  if (data.uFlags & NIF_TIP) {
    icon.tip = QString::fromUtf8(data.szTip, strnlen(data.szTip, sizeof data.szTip));
    if (icon.xembed) icon.xembed->setToolTip(icon.tip);
    if (icon.dock) icon.dock->SetToolTip(icon.tip);
    if (icon.item) icon.item->SetToolTip(icon.tip);
  }
}

void TrayIcons::Post(Key key, std::initializer_list<UINT> mouse) {
  const auto it = icons_.find(key);
  if (it == icons_.end() || it->second.callbackMessage == 0) return;
  const UINT callback = it->second.callbackMessage;
  for (UINT m : mouse) host_.Post(key.first, callback, key.second, static_cast<LPARAM>(m));
}

void TrayIcons::XEmbedActivated(Key key, QSystemTrayIcon::ActivationReason reason) {
  switch (reason) {
    case QSystemTrayIcon::Trigger:
      Post(key, {WM_LBUTTONDOWN});
      break;
    case QSystemTrayIcon::DoubleClick:
      Post(key, {WM_LBUTTONDBLCLK});
      break;
    case QSystemTrayIcon::Context:
      Post(key, {WM_RBUTTONDOWN});
      break;
    case QSystemTrayIcon::MiddleClick:
      Post(key, {WM_MBUTTONDOWN});
      break;
    default:
      break;
  }
}

// --- Where the icons go ---

// Qt's own rule for taking the StatusNotifierItem path is a watcher with a host;
// ours adds that the watcher has not refused the item. While its answer is on
// the way the item is taken to show, so that no docked icon comes and goes.
// Wayland has no other path.
bool TrayIcons::ItemMayShow(const Icon& icon) const {
  return watcher_.HostRegistered() && icon.registration != Icon::Registration::Refused;
}

bool TrayIcons::ItemShown(const Icon& icon) const {
  return watcher_.HostRegistered() && icon.registration == Icon::Registration::Accepted;
}

// Some icon is where the user can see it: an item a host shows, or docked.
bool TrayIcons::Present() const {
  return std::any_of(icons_.begin(), icons_.end(),
                     [this](const auto& entry) { return ItemShown(entry.second); }) ||
         xembed_.Docked();
}

void TrayIcons::WatcherChanged() {
  for (auto& [key, icon] : icons_) {
    if (!icon.item) continue;
    // A watcher that has just come (or come back) learns of every item.
    if (watcher_.Present())
      RegisterItem(key, icon);
    else
      icon.registration = Icon::Registration::None;
  }
  Apply();
}

void TrayIcons::Apply() {
  for (auto& [key, icon] : icons_) {
    if (watcher_.Present()) EnsureItem(key, icon);
    if (xcb_ && !ItemMayShow(icon))
      EnsureXEmbed(key, icon);
    else {
      // The desktop draws the item now; the docked icon would be a second one.
      if (icon.xembed) icon.xembed->hide();
      icon.xembed.reset();
      icon.dock.reset();
    }
  }
  UpdatePresence();
}

void TrayIcons::EnsureItem(Key key, Icon& icon) {
  if (icon.item) return;
  StatusNotifierItem::Events events;
  // A host has no double click: its primary activation is the item's default
  // action, which is the double click here.
  events.activate = [this, key] { Post(key, {WM_LBUTTONDOWN, WM_LBUTTONDBLCLK}); };
  events.secondaryActivate = [this, key] { Post(key, {WM_MBUTTONDOWN}); };
  // The host asks for the program's own menu, which replaces whatever menu is
  // open (the press would pop nothing while one is).
  events.contextMenu = [this, key] {
    EndTrackedMenus();
    Post(key, {WM_RBUTTONDOWN});
  };
  events.menu.aboutToShow = [this, key](std::function<void(bool)> answer) {
    const auto it = icons_.find(key);
    if (it == icons_.end()) return answer(false);
    EndHostMenu(it->second, 0);
    StartCapture({key, Capture::Why::Show, 0, std::move(answer)});
  };
  events.menu.opened = [this, key] {
    const auto it = icons_.find(key);
    if (it == icons_.end()) return;
    it->second.hostOpened = true;
    if (it->second.menuModal != 0) return;
    for (const Capture& capture : captures_)
      if (capture.key == key && capture.why == Capture::Why::Show) return;
    StartCapture({key, Capture::Why::Show, 0, nullptr});
  };
  events.menu.closed = [this, key] { HostMenuClosed(key); };
  events.menu.clicked = [this, key](UINT id) { HostMenuClicked(key, id); };
  icon.item = std::make_unique<StatusNotifierItem>(nextItem_++, std::move(events));
  icon.item->SetIcon(icon.picture, TrayIconThemePath());
  icon.item->SetToolTip(icon.tip);
  RegisterItem(key, icon);
  // Hosts read the menu before anyone opens it: learn it from the program now.
  StartCapture({key, Capture::Why::Learn, 0, nullptr});
}

// The watcher's answer decides whether the item counts as shown: one that
// refuses it, or answers nothing in time, is no notification area.
void TrayIcons::RegisterItem(Key key, Icon& icon) {
  icon.registration = Icon::Registration::Pending;
  const unsigned serial = ++icon.registrationSerial;
  icon.item->Register([this, key, serial](bool accepted) {
    const auto it = icons_.find(key);
    if (it == icons_.end() || it->second.registrationSerial != serial) return;
    it->second.registration = accepted ? Icon::Registration::Accepted : Icon::Registration::Refused;
    Apply();
  });
}

void TrayIcons::EnsureXEmbed(Key key, Icon& icon) {
  if (icon.xembed || icon.dock) return;
  xembed_.Follow();
  if (!qtTrayChosen_) {
    qtTrayChosen_ = true;
    qtTrayToWatcher_ = watcher_.HostRegistered();
  }
  if (qtTrayToWatcher_) {
    // Qt's icon would go to the watcher that refused ours: the icon docks itself.
    icon.dock = std::make_unique<XEmbedDock>(
        [this, key](QSystemTrayIcon::ActivationReason reason) { XEmbedActivated(key, reason); });
    icon.dock->SetIcon(icon.picture);
    icon.dock->SetToolTip(icon.tip);
    icon.dock->Start();
    return;
  }
  icon.xembed = std::make_unique<QSystemTrayIcon>(icon.picture);
  // No context menu: the program pops its own on the right-button press.
  QObject::connect(
      icon.xembed.get(), &QSystemTrayIcon::activated, icon.xembed.get(),
      [this, key](QSystemTrayIcon::ActivationReason reason) { XEmbedActivated(key, reason); });
  if (!icon.tip.isEmpty()) icon.xembed->setToolTip(icon.tip);
  icon.xembed->show();
}

// --- A desktop with no notification area ---

void TrayIcons::UpdatePresence() {
  if (icons_.empty()) return;
  if (Present()) {
    grace_.stop();
    if (trayless_) LeaveTrayless();
  } else if (!trayless_ && !grace_.isActive()) {
    grace_.start();
  }
}

// No icon can be shown, so nothing could open the window: the backend delivers
// each icon's default action (the double click) itself, once, and from then on
// "hiding" a window that receives an icon's callbacks only minimises it, and
// restoring it is that double click again. The program itself is unchanged.
void TrayIcons::EnterTrayless() {
  trayless_ = true;
  windows_.KeepReachable(
      [this](HWND hWnd) {
        return std::any_of(icons_.begin(), icons_.end(),
                           [hWnd](const auto& entry) { return entry.first.first == hWnd; });
      },
      [this](HWND hWnd) {
        for (const auto& [key, icon] : icons_)
          if (key.first == hWnd) Post(key, {WM_LBUTTONDOWN, WM_LBUTTONDBLCLK});
      });
  for (const auto& [key, icon] : icons_) Post(key, {WM_LBUTTONDOWN, WM_LBUTTONDBLCLK});
  if (!noticeShown_) {
    noticeShown_ = true;
    // After the window has had its turn to show, so a note can stand beside it.
    QTimer::singleShot(0, [this] { ShowNotice(); });
  }
}

void TrayIcons::LeaveTrayless() {
  trayless_ = false;
  windows_.StopKeepingReachable();
}

void TrayIcons::ShowNotice() {
  std::string title = windows_.ApplicationTitle();
  if (title.empty()) title = QCoreApplication::applicationName().toStdString();
  ShowNoTrayNotice(ToQt(title), windows_.ShownForm());
}

// --- The exported menu ---

void TrayIcons::StartCapture(Capture capture) {
  captures_.push_back(std::move(capture));
  if (!capturePosted_) PostNextCapture();
}

void TrayIcons::PostNextCapture() {
  while (!captures_.empty()) {
    const Capture& next = captures_.front();
    const auto it = icons_.find(next.key);
    if (it != icons_.end() && it->second.item && it->second.callbackMessage != 0) {
      // The program tracks one menu at a time, and a press that came while one
      // is open would pop nothing: the newer request ends it, and its loop
      // returns before the press is taken.
      EndTrackedMenus();
      capturePosted_ = true;
      Post(next.key, {WM_RBUTTONDOWN});
      return;
    }
    if (next.answer) next.answer(false);
    captures_.pop_front();
  }
}

// What the program popped for a host's press (nullptr: nothing): the exported
// menu takes its items, and the menu ends, stays open for the host, or chooses.
void TrayIcons::EndCapture(const std::vector<MenuEntry>* items, int modalId,
                           std::function<void(int)> end) {
  Capture capture = std::move(captures_.front());
  captures_.pop_front();
  capturePosted_ = false;
  const auto it = icons_.find(capture.key);
  bool changed = false;
  if (it != icons_.end() && it->second.item)
    changed = it->second.item->Menu().SetItems(items ? *items : std::vector<MenuEntry>{});
  if (end) {
    if (capture.why == Capture::Why::Show && it != icons_.end()) {
      it->second.menuModal = modalId;
      it->second.endMenu = std::move(end);
      if (!it->second.hostOpened) ExpireUnopenedMenu(capture.key);
    } else if (capture.why == Capture::Why::Choose && Chooseable(*items, capture.choice)) {
      end(static_cast<int>(capture.choice));
    } else {
      end(0);
    }
  }
  if (capture.answer) capture.answer(changed);
  PostNextCapture();
}

bool TrayIcons::ClaimMenu(int modalId, const std::vector<MenuEntry>& items,
                          std::function<void(int)> end) {
  if (!capturePosted_ || captures_.empty()) return false;
  EndCapture(&items, modalId, std::move(end));
  return true;
}

void TrayIcons::MenuClosed(int modalId) {
  for (auto& [key, icon] : icons_)
    if (icon.menuModal == modalId) {
      icon.menuModal = 0;
      icon.endMenu = nullptr;
    }
}

[[gnu::hot]] void TrayIcons::Idle() {
  // The press was dispatched and popped no menu (no menu assigned, or AutoPopup off).
  if (capturePosted_ && !captures_.empty()) EndCapture(nullptr, 0, nullptr);
}

void TrayIcons::EndHostMenu(Icon& icon, int result) {
  if (icon.menuModal == 0) return;
  auto end = std::move(icon.endMenu);
  icon.menuModal = 0;
  icon.endMenu = nullptr;
  if (end) end(result);
}

void TrayIcons::EndTrackedMenus() {
  for (auto& [key, icon] : icons_) EndHostMenu(icon, 0);
  if (endOwnMenu_) endOwnMenu_();
}

void TrayIcons::HostMenuClicked(Key key, UINT id) {
  const auto it = icons_.find(key);
  if (it == icons_.end()) return;
  Icon& icon = it->second;
  // The host's menu closes with the click.
  icon.hostOpened = false;
  if (icon.menuModal != 0) {
    const bool valid = icon.item && Chooseable(icon.item->Menu().Items(), id);
    EndHostMenu(icon, valid ? static_cast<int>(id) : 0);
    return;
  }
  // A host that clicks without saying it opened the menu: press again, and
  // choose the item in the menu that press pops.
  StartCapture({key, Capture::Why::Choose, id, nullptr});
}

void TrayIcons::HostMenuClosed(Key key) {
  const auto it = icons_.find(key);
  if (it == icons_.end()) return;
  it->second.hostOpened = false;
  if (it->second.menuModal == 0) return;
  const int modal = it->second.menuModal;
  QTimer::singleShot(kClosedMenuMs, &grace_, [this, key, modal] {
    const auto again = icons_.find(key);
    if (again != icons_.end() && again->second.menuModal == modal) EndHostMenu(again->second, 0);
  });
}

// A menu tracked for a host that has not said it opened it ends with no choice
// unless the host says so soon; a click that comes later presses again.
void TrayIcons::ExpireUnopenedMenu(Key key) {
  const int modal = icons_.at(key).menuModal;
  QTimer::singleShot(kUnopenedMenuMs, &grace_, [this, key, modal] {
    const auto it = icons_.find(key);
    if (it != icons_.end() && it->second.menuModal == modal && !it->second.hostOpened)
      EndHostMenu(it->second, 0);
  });
}

}  // namespace platform::qt
