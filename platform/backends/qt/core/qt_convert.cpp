/*
 * Turns the platform's icon pixels and LOGFONTA descriptions into Qt pixmaps, icons and fonts.
 * Missing or undersized pixel data becomes a null pixmap and then an empty icon, not an error.
 */
#include "qt_convert.h"

#include <QFontDatabase>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <algorithm>
#include <cstring>

namespace platform::qt {

QPixmap ToQtPixmap(const IconImage& image) {
  if (image.width <= 0 || image.height <= 0 ||
      image.argb.size() < static_cast<size_t>(image.width) * image.height)
    return QPixmap();
  QImage pixels(image.width, image.height, QImage::Format_ARGB32);
  // Row by row, since the source is packed at width pixels a row while QImage decides its own
  // stride.
  for (int y = 0; y < image.height; ++y)
    std::memcpy(pixels.scanLine(y), image.argb.data() + static_cast<size_t>(y) * image.width,
                static_cast<size_t>(image.width) * sizeof(std::uint32_t));
  return QPixmap::fromImage(pixels);
}

QIcon ToQt(const IconImage* image) {
  if (image == nullptr) return QIcon();
  const QPixmap pixmap = ToQtPixmap(*image);
  return pixmap.isNull() ? QIcon() : QIcon(pixmap);
}

// Unlike an empty QIcon, this one holds pixels, all transparent, so isNull() is false.
QIcon BlankIcon() {
  QPixmap pixmap(32, 32);
  pixmap.fill(Qt::transparent);
  return QIcon(pixmap);
}

QFont ToQt(const LOGFONTA& font) {
  QFont result = QGuiApplication::font();
  const QString face =
      QString::fromLatin1(font.lfFaceName, static_cast<int>(strnlen(font.lfFaceName, LF_FACESIZE)));
  // An unknown face keeps the application font's family and adds only a style hint.
  if (!face.isEmpty() && QFontDatabase::families().contains(face, Qt::CaseInsensitive))
    result.setFamily(face);
  else
    result.setStyleHint(QFont::SansSerif);
  if (font.lfHeight < 0) {
    result.setPixelSize(-font.lfHeight);
  } else if (font.lfHeight > 0) {
    // Cell height: scale the character height so ascent plus descent match it.
    result.setPixelSize(font.lfHeight);
    const int cell = QFontMetrics(result).height();
    // If lfHeight 20 measures a cell of 25, the size becomes 20 * 20 / 25 = 16; Qt rejects a pixel
    // size of 0, hence the minimum.
    if (cell > 0) result.setPixelSize(std::max(1, font.lfHeight * font.lfHeight / cell));
  }
  if (font.lfWeight > 0)
    result.setWeight(static_cast<QFont::Weight>(std::clamp<LONG>(font.lfWeight, 1, 1000)));
  result.setItalic(font.lfItalic != 0);
  result.setUnderline(font.lfUnderline != 0);
  result.setStrikeOut(font.lfStrikeOut != 0);
  return result;
}

}  // namespace platform::qt
