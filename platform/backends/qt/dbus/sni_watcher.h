// The StatusNotifierWatcher on the session bus: whether one is there and whether
// a host has registered with it, followed as watchers come, go and restart.
#pragma once

#include <QDBusServiceWatcher>
#include <QObject>
#include <functional>

namespace platform::qt {

class SniWatcher : public QObject {
  Q_OBJECT

 public:
  explicit SniWatcher(std::function<void()> changed);

  // Asks the bus once, blocking briefly; afterwards changes are followed.
  void Start();
  bool Present() const { return present_; }
  bool HostRegistered() const { return present_ && host_; }

 private slots:
  void HostsChanged();

 private:
  void OwnerChanged(const QString& owner);
  void AskHost();

  std::function<void()> changed_;
  QDBusServiceWatcher watch_;
  bool started_ = false;
  bool present_ = false;
  bool host_ = false;
  unsigned asked_ = 0;  // answers to older questions are dropped
};

}  // namespace platform::qt
