// The notification icon for every size a panel may draw it at. Qt scales a
// lone 32x32 picture down to a panel's 16 or 22 pixels, which blurs two-colour
// line art; with the drawings for those sizes beside it, QIcon picks the one
// drawn for the size asked (the XEmbed tray paints at its slot's size, and a
// StatusNotifierItem carries each size in IconPixmap for the host to choose).
#include "qt_convert.h"

namespace platform::qt {

QIcon ToQtWithSmallSizes(const IconImage* image) {
  QIcon icon = ToQt(image);
  if (icon.isNull()) return icon;
  for (const IconImage& drawing : image->smallSizes) {
    const QPixmap pixmap = ToQtPixmap(drawing);
    if (!pixmap.isNull()) icon.addPixmap(pixmap);
  }
  return icon;
}

}  // namespace platform::qt
