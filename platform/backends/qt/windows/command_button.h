// A push button that also clicks on Enter while it has the focus, as buttons of
// the program's forms do; Space and its '&' mnemonic click it natively.
#pragma once

#include <QPushButton>

namespace platform::qt {

class CommandButton : public QPushButton {
 public:
  explicit CommandButton(QWidget* parent);

 protected:
  void keyPressEvent(QKeyEvent* event) override;
};

}  // namespace platform::qt
