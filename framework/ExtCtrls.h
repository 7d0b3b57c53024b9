// The timer component.
#pragma once

#include "Classes.h"

class TTimer : public TComponent {
 public:
  explicit TTimer(TComponent* AOwner);
  ~TTimer() override;
  const char* ClassName() const override { return "TTimer"; }

  void SetInterval(UINT ms);
  bool Enabled() const { return enabled_; }
  void SetEnabled(bool enabled);
  const TNotifyEvent& OnTimer() const { return onTimer_; }
  // The timer runs while enabled, with an interval and a handler; raises
  // EOutOfResources "Not enough timers available" when none can be had.
  void SetOnTimer(TNotifyEvent handler);

 protected:
  virtual void Timer();

 private:
  void UpdateTimer();
  UINT interval_ = 1000;
  bool enabled_ = true;
  TNotifyEvent onTimer_;
  HWND window_ = 0;
};
