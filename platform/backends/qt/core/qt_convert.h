// Conversions between the stand-in's records and Qt's types. Texts are UTF-8 on
// the platform side.
#pragma once

#include <QFont>
#include <QIcon>
#include <QPixmap>
#include <QRect>
#include <QString>
#include <string>

#include "backend.h"

namespace platform::qt {

inline QString ToQt(const std::string& text) { return QString::fromStdString(text); }
inline std::string FromQt(const QString& text) { return text.toStdString(); }

inline QRect ToQt(const RECT& r) {
  return QRect(r.left, r.top, r.right - r.left, r.bottom - r.top);
}
inline RECT FromQt(const QRect& r) {
  return RECT{r.x(), r.y(), r.x() + r.width(), r.y() + r.height()};
}
inline bool operator==(const RECT& a, const RECT& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// The icon's pixels; an empty icon for none.
QIcon ToQt(const IconImage* image);
QPixmap ToQtPixmap(const IconImage& image);  // a null pixmap for no pixels
// For the notification area: the icon with its drawings for small sizes, so a
// panel picks the one drawn for its size (tray_icon_sizes.cpp).
QIcon ToQtWithSmallSizes(const IconImage* image);
// Where the installed icon's own index of sizes is (the folder holding its
// hicolor/index.theme), for a host to look the named icon up at any of them;
// empty when it is not installed.
QString TrayIconThemePath();
// A fully transparent icon: a tray slot must show something even without pixels.
QIcon BlankIcon();

// The face when the system has it, the default sans-serif face otherwise (forms
// name faces of another system); a negative height is the character height in
// pixels, a positive one the cell height.
QFont ToQt(const LOGFONTA& font);

}  // namespace platform::qt
