#include "popup_menu.h"

#include <QAction>
#include <QGuiApplication>
#include <QMenu>
#include <QScreen>
#include <algorithm>
#include <memory>

#include "qt_convert.h"
#include "window_popup.h"

namespace platform::qt {
namespace {

// Where the menu's top-left goes: at the point, or flipped to end at it where it
// would cross the screen's edge, as TrackPopupMenu places it. Qt would instead
// shift it back over the point, under a cursor whose button is still down, and
// the button's release would then choose the item there.
QPoint Placement(QMenu* menu, POINT at) {
  const QPoint point(at.x, at.y);
  const QScreen* screen = QGuiApplication::screenAt(point);
  if (screen == nullptr) screen = QGuiApplication::primaryScreen();
  if (screen == nullptr) return point;
  const QRect area = screen->geometry();
  const QSize size = menu->sizeHint();
  int x = point.x();
  int y = point.y();
  if (x + size.width() > area.x() + area.width()) x -= size.width();
  if (y + size.height() > area.y() + area.height()) y -= size.height();
  return QPoint(std::max(x, area.x()), std::max(y, area.y()));
}

}  // namespace

QWidget* OpenPopupMenu(const std::vector<MenuEntry>& items, POINT at,
                       std::function<void(int result)> end, QWidget* parent) {
  auto* menu = new QMenu(parent);
  for (const MenuEntry& item : items) {
    if (item.flags & MF_SEPARATOR) {
      menu->addSeparator();
      continue;
    }
    QAction* action = menu->addAction(ToQt(item.text));
    action->setData(static_cast<uint>(item.id));
    action->setEnabled(!(item.flags & (MF_GRAYED | MF_DISABLED)));
  }

  auto ended = std::make_shared<bool>(false);
  QObject::connect(menu, &QMenu::triggered, menu, [end, ended](QAction* action) {
    if (*ended) return;
    *ended = true;
    end(static_cast<int>(action->data().toUInt()));
  });
  // Qt hides the menu before it reports the chosen item; only once that report
  // has had its turn does a hidden menu mean no choice.
  QObject::connect(
      menu, &QMenu::aboutToHide, menu,
      [end, ended, menu] {
        if (!*ended) {
          *ended = true;
          end(0);
        }
        menu->deleteLater();
      },
      Qt::QueuedConnection);

  if (parent != nullptr) HangFromWindow(menu, parent);
  menu->popup(Placement(menu, at));
  return menu;
}

}  // namespace platform::qt
