// The notification icon for every size a panel may draw it at, at one and at
// two device pixels a pixel. Qt scales a lone 32x32 picture to a panel's 16, 18
// or 22 pixels (or to 44 on a panel at twice the scale), which blurs two-colour
// line art. So the program's icon goes to the tray with the drawings made for
// small sizes beside it, and each picture twice as large with every pixel a
// 2x2 block (but 32, which MAINICON draws itself): 16, 18, 22, 24, 32, 36, 44,
// 48 and 64 pixels. Each size is offered as it is and never resampled: the
// XEmbed tray paints at its slot's size times the device pixel ratio and gets
// the largest picture that fits, centred; a StatusNotifierItem carries every
// picture in IconPixmap. Some hosts (xfce4-panel) scale the largest IconPixmap
// instead but load an IconName from the icon theme at their size, so where the
// icon is installed in the hicolor theme (named after the executable, as the
// desktop entry's Icon=), the icon also carries that name, which Qt passes on.
// It keeps its own pixels: a theme lookup through Qt would parse the theme's
// index and cost about 1 MiB.
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QIconEngine>
#include <QPainter>
#include <QStandardPaths>
#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "qt_convert.h"

namespace platform::qt {

namespace {

// Pictures of one icon, each drawn at its own size only.
class PixelIconEngine final : public QIconEngine {
 public:
  PixelIconEngine(std::vector<QPixmap> pictures, QString name)
      : pictures_(std::move(pictures)), name_(std::move(name)) {
    std::sort(pictures_.begin(), pictures_.end(),
              [](const QPixmap& a, const QPixmap& b) { return a.width() < b.width(); });
  }

  void paint(QPainter* painter, const QRect& rect, QIcon::Mode, QIcon::State) override {
    const qreal ratio = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
    const QSize room(static_cast<int>(std::floor(rect.width() * ratio)),
                     static_cast<int>(std::floor(rect.height() * ratio)));
    QPixmap picture = Pick(room);
    if (picture.isNull()) return;
    if (picture.width() > room.width() || picture.height() > room.height())
      picture = picture.scaled(room, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    // Centred on whole device pixels, one device pixel to a picture's pixel.
    const int left = (room.width() - picture.width()) / 2;
    const int top = (room.height() - picture.height()) / 2;
    picture.setDevicePixelRatio(ratio);
    painter->drawPixmap(QPointF(rect.x() + left / ratio, rect.y() + top / ratio), picture);
  }
  QPixmap pixmap(const QSize& size, QIcon::Mode, QIcon::State) override {
    const QPixmap picture = Pick(size);
    if (picture.isNull() || (picture.width() <= size.width() && picture.height() <= size.height()))
      return picture;
    return picture.scaled(size, Qt::KeepAspectRatio, Qt::SmoothTransformation);
  }
  // Qt asks for the size in device pixels.
  QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state, qreal) override {
    return pixmap(size, mode, state);
  }
  QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
    return pixmap(size, mode, state).size();
  }
  QList<QSize> availableSizes(QIcon::Mode, QIcon::State) override {
    QList<QSize> sizes;
    for (const QPixmap& picture : pictures_) sizes.append(picture.size());
    return sizes;
  }
  QString iconName() override { return name_; }
  QString key() const override { return QStringLiteral("tovik-pixels"); }
  QIconEngine* clone() const override { return new PixelIconEngine(pictures_, name_); }

 private:
  // The largest picture that fits, else the smallest one (to be scaled down).
  QPixmap Pick(const QSize& room) const {
    if (pictures_.empty()) return QPixmap();
    for (auto it = pictures_.rbegin(); it != pictures_.rend(); ++it)
      if (it->width() <= room.width() && it->height() <= room.height()) return *it;
    return pictures_.front();
  }

  std::vector<QPixmap> pictures_;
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

QString InstalledName() { return QFileInfo(QCoreApplication::applicationFilePath()).baseName(); }

bool HasSide(const std::vector<QPixmap>& pictures, int side) {
  return std::any_of(pictures.begin(), pictures.end(),
                     [side](const QPixmap& picture) { return picture.width() == side; });
}

}  // namespace

QIcon ToQtWithSmallSizes(const IconImage* image) {
  const QPixmap main = image ? ToQtPixmap(*image) : QPixmap();
  if (main.isNull()) return QIcon();
  std::vector<QPixmap> drawings{main};
  for (const IconImage& drawing : image->smallSizes) {
    const QPixmap pixmap = ToQtPixmap(drawing);
    if (!pixmap.isNull() && !HasSide(drawings, pixmap.width())) drawings.push_back(pixmap);
  }
  std::vector<QPixmap> pictures = drawings;
  for (const QPixmap& drawing : drawings)
    if (!HasSide(drawings, drawing.width() * 2))
      pictures.push_back(QPixmap::fromImage(drawing.toImage().scaled(
          drawing.size() * 2, Qt::IgnoreAspectRatio, Qt::FastTransformation)));
  QString name;
  if (!image->smallSizes.empty()) {
    name = InstalledName();
    if (!name.isEmpty() && !InHicolor(name)) name.clear();
  }
  return QIcon(new PixelIconEngine(std::move(pictures), std::move(name)));
}

QString TrayIconThemePath() {
  const QString name = InstalledName();
  if (name.isEmpty()) return QString();
  const QString index = QStandardPaths::locate(QStandardPaths::GenericDataLocation,
                                               name + QStringLiteral("/icons/hicolor/index.theme"));
  return index.isEmpty() ? QString() : QFileInfo(index).dir().absolutePath().section('/', 0, -2);
}

}  // namespace platform::qt
