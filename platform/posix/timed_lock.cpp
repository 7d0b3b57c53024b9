#include "timed_lock.h"

#include <sys/file.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <ctime>

namespace platform {
namespace {

// The blocked flock is woken by a signal of a timer of this thread's own; the
// handler does nothing, it only makes the call return with EINTR (it is
// installed without SA_RESTART). The timer repeats, so that a signal that came
// just before the call cannot leave it waiting.
constexpr long kWakeEveryNs = 50'000'000;

void OnWake(int) {}

long long NowNs() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return now.tv_sec * 1'000'000'000LL + now.tv_nsec;
}

// The wake-up timer and its signal's handler, for the length of one wait.
class Waker {
 public:
  Waker() {
    const int signal = SIGRTMIN;
    struct sigaction action {};
    action.sa_handler = OnWake;
    sigemptyset(&action.sa_mask);
    if (sigaction(signal, &action, &previous_) != 0) return;
    handled_ = true;
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, signal);
    pthread_sigmask(SIG_UNBLOCK, &set, &mask_);
    sigevent event{};
    event.sigev_notify = SIGEV_THREAD_ID;
    event.sigev_signo = signal;
    // glibc names the thread's field only in its own sources.
    event._sigev_un._tid = static_cast<pid_t>(syscall(SYS_gettid));
    if (timer_create(CLOCK_MONOTONIC, &event, &timer_) != 0) return;
    timed_ = true;
    const itimerspec every{{0, kWakeEveryNs}, {0, kWakeEveryNs}};
    armed_ = timer_settime(timer_, 0, &every, nullptr) == 0;
  }
  ~Waker() {
    // The timer first: no signal comes after it, and one already sent has
    // been taken by OnWake (the signal is not blocked) before the old handler
    // is back.
    if (timed_) timer_delete(timer_);
    if (!handled_) return;
    pthread_sigmask(SIG_SETMASK, &mask_, nullptr);
    sigaction(SIGRTMIN, &previous_, nullptr);
  }
  bool armed() const { return armed_; }

 private:
  struct sigaction previous_ {};
  sigset_t mask_{};
  timer_t timer_{};
  bool handled_ = false;
  bool timed_ = false;
  bool armed_ = false;
};

}  // namespace

int LockExclusive(int fd, std::chrono::milliseconds wait) {
  if (flock(fd, LOCK_EX | LOCK_NB) == 0) return 0;
  if (errno != EWOULDBLOCK) return errno;
  const long long deadline =
      NowNs() + std::chrono::duration_cast<std::chrono::nanoseconds>(wait).count();
  Waker waker;
  if (!waker.armed()) return EWOULDBLOCK;  // no way to stop waiting: do not wait
  while (flock(fd, LOCK_EX) != 0) {
    if (errno != EINTR) return errno;
    if (NowNs() >= deadline) return EWOULDBLOCK;
  }
  return 0;
}

}  // namespace platform
