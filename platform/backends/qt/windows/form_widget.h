// A captioned top-level window. The close box and Alt+F4 only ask: the program
// decides whether the window closes. Moves and minimising are reported.
#pragma once

#include <QWidget>
#include <functional>

namespace platform::qt {

class FormWidget : public QWidget {
 public:
  struct Events {
    std::function<void()> closeRequested;
    std::function<void()> geometryChanged;
    std::function<void()> stateChanged;
    std::function<void()> activated;
  };

  FormWidget(Qt::WindowFlags flags, Events events);

  // Hides the window and gives its native window up; the next showing makes a
  // fresh one. On X, Qt leaves the initial state of a window it once minimised
  // at Iconic after the window manager restored it, so that the next showing
  // would map it minimised.
  void Withdraw();

 protected:
  void closeEvent(QCloseEvent* event) override;
  void moveEvent(QMoveEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  Events events_;
};

}  // namespace platform::qt
