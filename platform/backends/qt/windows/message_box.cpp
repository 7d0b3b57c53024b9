#include "message_box.h"

#include <QMessageBox>

#include "qt_convert.h"

namespace platform::qt {
namespace {

QMessageBox::Icon IconOf(UINT type) {
  switch (type & 0xF0) {
    case 0x10:  // MB_ICONHAND
      return QMessageBox::Critical;
    case 0x20:  // MB_ICONQUESTION
      return QMessageBox::Question;
    case 0x30:  // MB_ICONEXCLAMATION
      return QMessageBox::Warning;
    case 0x40:  // MB_ICONASTERISK
      return QMessageBox::Information;
    default:
      return QMessageBox::NoIcon;
  }
}

}  // namespace

QWidget* OpenMessageBox(QWidget* owner, const std::string& text, const std::string& caption,
                        UINT type, std::function<void(int result)> end) {
  if (owner != nullptr && !owner->isVisible()) owner = nullptr;
  auto* box = new QMessageBox(owner);
  box->setIcon(IconOf(type));
  box->setWindowTitle(ToQt(caption));
  box->setTextFormat(Qt::PlainText);  // error messages are no markup
  box->setText(ToQt(text));
  box->setStandardButtons(QMessageBox::Ok);
  box->setWindowModality(owner != nullptr ? Qt::WindowModal : Qt::NonModal);
  // OK, Escape and the close box all answer OK, as the one button of the box.
  QObject::connect(box, &QDialog::finished, box, [end, box](int) {
    end(IDOK);
    box->deleteLater();
  });
  box->show();
  box->raise();
  box->activateWindow();
  return box;
}

}  // namespace platform::qt
