// Says once why the program shows its window: the desktop has no notification
// area. A desktop notification where a notification server runs, otherwise a
// note beside the window.
#pragma once

#include <QString>
#include <QWidget>

namespace platform::qt {

void ShowNoTrayNotice(const QString& title, QWidget* window);

}  // namespace platform::qt
