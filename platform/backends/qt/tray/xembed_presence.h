// Whether one of Qt's XEmbed icons is docked in a tray. Qt makes a window of its
// own for each docked icon, shown once a tray holds it, and throws that window
// away when the tray goes; a tray that comes, or comes back, gets a new one. So
// the windows are recognised as any of them is shown or hidden, never
// remembered one by one.
#pragma once

#include <QObject>
#include <functional>

namespace platform::qt {

class XEmbedPresence : public QObject {
 public:
  explicit XEmbedPresence(std::function<void()> changed);
  ~XEmbedPresence() override;

  // Starts following Qt's icon windows; call before the first icon is shown.
  void Follow();
  bool Docked() const;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  std::function<void()> changed_;
  bool following_ = false;
};

}  // namespace platform::qt
