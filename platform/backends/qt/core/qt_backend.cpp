#include "qt_backend.h"

#include <QCursor>
#include <QFontMetrics>
#include <QScreen>
#include <QSessionManager>
#include <algorithm>
#include <cmath>
#include <utility>

#include "backend_factory.h"
#include "message_box.h"
#include "popup_menu.h"
#include "qt_application.h"
#include "qt_convert.h"

namespace platform {

std::unique_ptr<Backend> CreateDesktopBackend() {
  std::unique_ptr<QApplication> app = qt::StartApplication();
  if (!app) return nullptr;
  return std::make_unique<qt::QtBackend>(std::move(app));
}

}  // namespace platform

namespace platform::qt {

QtBackend::QtBackend(std::unique_ptr<QApplication> app)
    : app_(std::move(app)), wait_(host_), windows_(host_), tray_(host_, windows_) {
  // The program always agrees to end the session; it is told, never asked.
  QObject::connect(
      app_.get(), &QGuiApplication::commitDataRequest, app_.get(),
      [this](QSessionManager&) { host_.SessionEnding(); }, Qt::DirectConnection);
  tray_.SetMenuEnder([this] { EndOwnMenu(); });
}

QtBackend::~QtBackend() {
  host_.Detach();
  const auto open = std::move(modals_);
  modals_.clear();
  for (const auto& [modalId, modal] : open) delete modal.data();
  // Menus and boxes that have closed delete themselves later; no loop runs again.
  QCoreApplication::sendPostedEvents();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

[[gnu::hot]] void QtBackend::Wait(std::optional<MonoClock::duration> timeout, int wakeFd) {
  tray_.Idle();
  wait_.Wait(timeout, wakeFd);
}

void QtBackend::WindowCreated(HWND hWnd, const WindowInfo& info) { windows_.Created(hWnd, info); }
void QtBackend::WindowDestroyed(HWND hWnd) { windows_.Destroyed(hWnd); }
void QtBackend::WindowShown(HWND hWnd, int cmdShow) { windows_.Shown(hWnd, cmdShow); }
void QtBackend::WindowTextSet(HWND hWnd, const std::string& text) { windows_.TextSet(hWnd, text); }
void QtBackend::WindowRectSet(HWND hWnd, const RECT& rect) { windows_.RectSet(hWnd, rect); }
void QtBackend::WindowFontSet(HWND hWnd, const LOGFONTA& font) { windows_.FontSet(hWnd, font); }
void QtBackend::WindowIconSet(HWND hWnd, HICON icon) { windows_.IconSet(hWnd, icon); }
void QtBackend::WindowEnabled(HWND hWnd, bool enabled) { windows_.Enabled(hWnd, enabled); }
void QtBackend::Foreground(HWND hWnd) { windows_.Foreground(hWnd); }
void QtBackend::Focus(HWND hWnd) { windows_.Focus(hWnd); }

SIZE QtBackend::TextExtent(const LOGFONTA& font, const std::string& text) {
  const QFontMetrics metrics(ToQt(font));
  return SIZE{metrics.horizontalAdvance(ToQt(text)), metrics.height()};
}

RECT QtBackend::VirtualScreen() {
  QRect all;
  for (const QScreen* screen : QGuiApplication::screens()) all |= screen->geometry();
  return FromQt(all);
}

int QtBackend::LogicalDpi() {
  const QScreen* screen = QGuiApplication::primaryScreen();
  return screen ? static_cast<int>(std::lround(screen->logicalDotsPerInchY())) : 96;
}

// Qt places top-level windows by their client area and the window manager draws
// the frame outside it, so the platform's window rect is the client area.
RECT QtBackend::FrameMargins(DWORD) { return RECT{0, 0, 0, 0}; }

POINT QtBackend::CursorPos() {
  const QPoint pos = QCursor::pos();
  return POINT{pos.x(), pos.y()};
}

BOOL QtBackend::NotifyIcon(DWORD message, const NOTIFYICONDATAA& data) {
  return tray_.Notify(message, data);
}

std::function<void(int)> QtBackend::Ender(int modalId) {
  return [this, modalId](int result) {
    if (modals_.erase(modalId) == 0) return;
    host_.EndModal(modalId, result);
  };
}

void QtBackend::OpenMenu(int modalId, HWND, const std::vector<MenuEntry>& items, POINT at) {
  modals_[modalId] = nullptr;  // known before anything can end it
  // A host that draws the icon's menu itself asked for this one.
  if (tray_.ClaimMenu(modalId, items, Ender(modalId))) return;
  QWidget* parent = nullptr;
  if (QGuiApplication::platformName() == QLatin1String("wayland")) {
    // A Wayland menu must hang from a surface of ours, or it becomes a toplevel
    // window; with no window shown there is none, and the host's own menu serves.
    parent = windows_.ShownForm();
    if (parent == nullptr) {
      Ender(modalId)(0);
      return;
    }
  }
  modals_[modalId] = OpenPopupMenu(items, at, Ender(modalId), parent);
  ownMenu_ = modalId;
}

// At once, not when Qt reports the hiding: the platform's loop must see the end
// before it takes what was posted after it.
void QtBackend::EndOwnMenu() {
  const auto it = modals_.find(std::exchange(ownMenu_, 0));
  if (it == modals_.end()) return;
  const QPointer<QWidget> menu = it->second;
  Ender(it->first)(0);
  if (menu) menu->close();
}

void QtBackend::OpenMessageBox(int modalId, HWND owner, const std::string& text,
                               const std::string& caption, UINT type) {
  modals_[modalId] =
      qt::OpenMessageBox(windows_.Widget(owner), text, caption, type, Ender(modalId));
}

void QtBackend::CloseModal(int modalId) {
  const auto it = modals_.find(modalId);
  if (it == modals_.end()) return;
  QPointer<QWidget> modal = it->second;
  modals_.erase(it);
  tray_.MenuClosed(modalId);
  delete modal.data();
}

}  // namespace platform::qt
