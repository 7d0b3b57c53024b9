// The notification icon for every size a panel may draw it at. Qt scales a
// lone 32x32 picture down to a panel's 16 or 22 pixels, which blurs two-colour
// line art. So the program's icon (the one drawn for small sizes too) goes to
// the tray with those drawings beside it, and QIcon picks the one drawn for
// the size asked: the XEmbed tray paints at its slot's size, and a
// StatusNotifierItem carries each size in IconPixmap. Some hosts (xfce4-panel)
// scale the largest IconPixmap instead but load an IconName from the icon
// theme at their size, so where the icon is installed in the hicolor theme
// (named after the executable, as the desktop entry's Icon=), the icon also
// carries that name, which Qt passes on. It keeps its own pixels: a theme
// lookup through Qt would parse the theme's index and cost about 1 MiB.
#include <QCoreApplication>
#include <QFileInfo>
#include <QIconEngine>
#include <QPainter>
#include <QStandardPaths>

#include "qt_convert.h"

namespace platform::qt {

namespace {
// Our pixels under a theme icon's name.
class NamedIconEngine final : public QIconEngine {
 public:
  NamedIconEngine(QIcon icon, QString name) : icon_(std::move(icon)), name_(std::move(name)) {}

  void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override {
    icon_.paint(painter, rect, Qt::AlignCenter, mode, state);
  }
  QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
    return icon_.pixmap(size, mode, state);
  }
  QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state,
                       qreal scale) override {
    return icon_.pixmap(size, scale, mode, state);
  }
  QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
    return icon_.actualSize(size, mode, state);
  }
  QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override {
    return icon_.availableSizes(mode, state);
  }
  QString iconName() override { return name_; }
  QString key() const override { return QStringLiteral("tovik-named"); }
  QIconEngine* clone() const override { return new NamedIconEngine(icon_, name_); }

 private:
  QIcon icon_;
  QString name_;
};

// Whether the hicolor theme holds the icon at one of the sizes we install, in
// the data folders icon themes are searched in.
bool InHicolor(const QString& name) {
  for (const int side : {16, 22, 24, 32, 64, 128}) {
    const QString file = QStringLiteral("icons/hicolor/%1x%1/apps/%2.png").arg(side).arg(name);
    if (!QStandardPaths::locate(QStandardPaths::GenericDataLocation, file).isEmpty()) return true;
  }
  return false;
}
}  // namespace

QIcon ToQtWithSmallSizes(const IconImage* image) {
  QIcon icon = ToQt(image);
  if (icon.isNull() || image->smallSizes.empty()) return icon;
  for (const IconImage& drawing : image->smallSizes) {
    const QPixmap pixmap = ToQtPixmap(drawing);
    if (!pixmap.isNull()) icon.addPixmap(pixmap);
  }
  const QString name = QFileInfo(QCoreApplication::applicationFilePath()).baseName();
  if (name.isEmpty() || !InHicolor(name)) return icon;
  return QIcon(new NamedIconEngine(icon, name));
}

}  // namespace platform::qt
