#include "xembed_dock.h"

#include <xcb/xcb.h>

#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QScreen>
#include <QWidget>
#include <cstdlib>
#include <utility>

namespace platform::qt {
namespace {

constexpr std::uint32_t kRequestDock = 0;  // SYSTEM_TRAY_REQUEST_DOCK
constexpr int kFollowMs = 1000;

xcb_connection_t* Connection() {
  auto* x11 = qApp ? qApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
  return x11 ? x11->connection() : nullptr;
}

template <typename Reply>
std::unique_ptr<Reply, decltype(&std::free)> Owned(Reply* reply) {
  return {reply, &std::free};
}

xcb_atom_t Atom(xcb_connection_t* connection, const QByteArray& name) {
  const auto reply = Owned(xcb_intern_atom_reply(
      connection, xcb_intern_atom(connection, 0, name.size(), name.constData()), nullptr));
  return reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
}

// The screen of DISPLAY (":0.1" is screen 1), whose tray holds the icons.
int ScreenNumber() {
  const QByteArray display = qgetenv("DISPLAY");
  const int dot = display.indexOf('.', display.lastIndexOf(':'));
  return dot < 0 ? 0 : display.mid(dot + 1).toInt();
}

// Whether the tray draws its icons on a visual with alpha (_NET_SYSTEM_TRAY_VISUAL
// of depth 32): then the window is made with one too and its clear pixels are
// clear; otherwise they show the tray's own pixels behind the window.
bool TrayHasAlpha(xcb_connection_t* connection, xcb_window_t tray) {
  const xcb_atom_t property = Atom(connection, "_NET_SYSTEM_TRAY_VISUAL");
  const auto reply = Owned(xcb_get_property_reply(
      connection, xcb_get_property(connection, 0, tray, property, XCB_ATOM_VISUALID, 0, 1),
      nullptr));
  if (!reply || xcb_get_property_value_length(reply.get()) != 4) return false;
  const xcb_visualid_t visual =
      *static_cast<const xcb_visualid_t*>(xcb_get_property_value(reply.get()));
  for (auto screen = xcb_setup_roots_iterator(xcb_get_setup(connection)); screen.rem;
       xcb_screen_next(&screen))
    for (auto depth = xcb_screen_allowed_depths_iterator(screen.data); depth.rem;
         xcb_depth_next(&depth))
      for (auto it = xcb_depth_visuals_iterator(depth.data); it.rem; xcb_visualtype_next(&it))
        if (it.data->visual_id == visual) return depth.data->depth == 32;
  return false;
}

}  // namespace

// The docked window: the icon on the tray's own pixels, and the mouse.
class XEmbedDock::Window : public QWidget {
 public:
  Window(const QIcon& icon, bool alpha,
         std::function<void(QSystemTrayIcon::ActivationReason)> activated)
      : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint | Qt::BypassWindowManagerHint),
        icon_(icon),
        activated_(std::move(activated)) {
    setAttribute(Qt::WA_TranslucentBackground, alpha);
    setObjectName(QLatin1String(kXEmbedDockName));
    setAttribute(Qt::WA_AlwaysShowToolTips, true);
    setAttribute(Qt::WA_QuitOnClose, false);
    // As Qt's own docked icon; the tray sets the size. Out of sight until the
    // tray takes it in.
    setMinimumSize(22, 22);
    setGeometry(-32000, -32000, 22, 22);
  }

  void SetIcon(const QIcon& icon) {
    icon_ = icon;
    update();
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    if (testAttribute(Qt::WA_TranslucentBackground)) {
      painter.setCompositionMode(QPainter::CompositionMode_Source);
      painter.fillRect(rect(), Qt::transparent);
      painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    } else if (background_.isNull()) {
      // The window's background is its parent's (ParentRelative): the tray's.
      xcb_clear_area(Connection(), 0, static_cast<xcb_window_t>(winId()), 0, 0, 0, 0);
      background_ = screen()->grabWindow(winId(), 0, 0, width(), height());
    }
    if (!background_.isNull()) painter.drawPixmap(0, 0, background_);
    icon_.paint(&painter, rect());
  }
  void resizeEvent(QResizeEvent* event) override {
    QWidget::resizeEvent(event);
    background_ = QPixmap();
    update();
  }
  void mousePressEvent(QMouseEvent* event) override {
    if (event->button() == Qt::LeftButton) activated_(QSystemTrayIcon::Trigger);
    if (event->button() == Qt::RightButton) activated_(QSystemTrayIcon::Context);
    if (event->button() == Qt::MiddleButton) activated_(QSystemTrayIcon::MiddleClick);
  }
  void mouseDoubleClickEvent(QMouseEvent* event) override {
    if (event->button() == Qt::LeftButton) activated_(QSystemTrayIcon::DoubleClick);
  }

 private:
  QIcon icon_;
  std::function<void(QSystemTrayIcon::ActivationReason)> activated_;
  QPixmap background_;
};

XEmbedDock::XEmbedDock(std::function<void(QSystemTrayIcon::ActivationReason)> activated)
    : activated_(std::move(activated)) {
  follow_.setInterval(kFollowMs);
  QObject::connect(&follow_, &QTimer::timeout, this, [this] { FollowTray(); });
}

XEmbedDock::~XEmbedDock() {
  if (window_) window_->hide();
}

void XEmbedDock::SetIcon(const QIcon& icon) {
  icon_ = icon;
  if (window_) window_->SetIcon(icon);
}

void XEmbedDock::SetToolTip(const QString& tip) {
  tip_ = tip;
  if (window_) window_->setToolTip(tip);
}

void XEmbedDock::Start() {
  xcb_connection_t* connection = Connection();
  if (connection == nullptr || follow_.isActive()) return;
  selection_ = Atom(connection, "_NET_SYSTEM_TRAY_S" + QByteArray::number(ScreenNumber()));
  opcode_ = Atom(connection, "_NET_SYSTEM_TRAY_OPCODE");
  if (selection_ == XCB_ATOM_NONE || opcode_ == XCB_ATOM_NONE) return;
  FollowTray();
  follow_.start();
}

std::uint32_t XEmbedDock::TrayWindow() {
  xcb_connection_t* connection = Connection();
  if (connection == nullptr) return XCB_WINDOW_NONE;
  const auto reply = Owned(xcb_get_selection_owner_reply(
      connection, xcb_get_selection_owner(connection, selection_), nullptr));
  return reply ? reply->owner : xcb_window_t{XCB_WINDOW_NONE};
}

void XEmbedDock::FollowTray() {
  const std::uint32_t tray = TrayWindow();
  if (tray == tray_) return;
  // A tray that has just taken the selection may still be setting itself up
  // (trayer then gives a new icon one pixel): it gets the icon when it is
  // still there a second later, the time Qt's icon waits for its announcement.
  if (tray != XCB_WINDOW_NONE && follow_.isActive() && tray != arriving_) {
    arriving_ = tray;
    return;
  }
  arriving_ = XCB_WINDOW_NONE;
  tray_ = tray;
  if (window_) window_->hide();
  window_.reset();
  if (tray != XCB_WINDOW_NONE) Dock(tray);
}

void XEmbedDock::Dock(std::uint32_t tray) {
  xcb_connection_t* connection = Connection();
  const bool alpha = TrayHasAlpha(connection, tray);
  window_ = std::make_unique<Window>(icon_, alpha, activated_);
  if (!tip_.isEmpty()) window_->setToolTip(tip_);
  const auto window = static_cast<xcb_window_t>(window_->winId());
  if (!alpha) {
    const std::uint32_t background = XCB_BACK_PIXMAP_PARENT_RELATIVE;
    xcb_change_window_attributes(connection, window, XCB_CW_BACK_PIXMAP, &background);
  }
  // Shown for Qt, but handed over unmapped, as trays expect: trayer gives a
  // window that is mapped when it takes it in a slot one pixel wide. The tray
  // maps it once it holds it.
  window_->show();
  xcb_unmap_window(connection, window);
  xcb_client_message_event_t request{};
  request.response_type = XCB_CLIENT_MESSAGE;
  request.format = 32;
  request.window = tray;
  request.type = opcode_;
  request.data.data32[0] = XCB_CURRENT_TIME;
  request.data.data32[1] = kRequestDock;
  request.data.data32[2] = window;
  xcb_send_event(connection, 0, tray, XCB_EVENT_MASK_NO_EVENT,
                 reinterpret_cast<const char*>(&request));
  xcb_flush(connection);
}

}  // namespace platform::qt
