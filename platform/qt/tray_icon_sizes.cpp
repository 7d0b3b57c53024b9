// The notification icon for every size a panel may draw it at. Qt scales a
// lone 32x32 picture down to a panel's 16 or 22 pixels, which blurs two-colour
// line art. So the program's icon (the one drawn for small sizes too) goes to
// the tray with those drawings beside it, and QIcon picks the one drawn for
// the size asked: the XEmbed tray paints at its slot's size, and a
// StatusNotifierItem carries each size in IconPixmap. Some hosts (xfce4-panel)
// scale the largest IconPixmap instead but load an IconName from the icon
// theme at their size: where the program's icon is installed in the theme
// (named after the executable, as the desktop entry's Icon=), the tray icon is
// that theme icon, which Qt passes on by name.
#include <QCoreApplication>
#include <QFileInfo>

#include "qt_convert.h"

namespace platform::qt {

QIcon ToQtWithSmallSizes(const IconImage* image) {
  QIcon icon = ToQt(image);
  if (icon.isNull() || image->smallSizes.empty()) return icon;
  for (const IconImage& drawing : image->smallSizes) {
    const QPixmap pixmap = ToQtPixmap(drawing);
    if (!pixmap.isNull()) icon.addPixmap(pixmap);
  }
  const QString themeName = QFileInfo(QCoreApplication::applicationFilePath()).baseName();
  return themeName.isEmpty() ? icon : QIcon::fromTheme(themeName, icon);
}

}  // namespace platform::qt
