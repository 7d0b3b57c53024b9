#include "session_end.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <iterator>

#include <fcntl.h>
#include <unistd.h>

#include "window_table.h"

namespace platform {

namespace {
static_assert(std::atomic<bool>::is_always_lock_free, "the flag is set from a signal handler");
std::atomic<bool> pending{false};
std::atomic<LPARAM> pendingReason{0};  // WM_QUERYENDSESSION's and WM_ENDSESSION's lParam
bool ended = false;                    // WM_ENDSESSION said so; the loop's thread only

// Self-pipe: the handler writes a byte so that a blocked Wait returns.
int readFd = -1;
volatile std::sig_atomic_t writeFd = -1;

constexpr int kSignals[] = {SIGTERM, SIGINT, SIGHUP};
bool installed = false;

void OnSignal(int) {
  const int savedErrno = errno;
  pending.store(true);
  if (writeFd >= 0) {
    const char byte = 1;
    [[maybe_unused]] const ssize_t n = write(writeFd, &byte, 1);  // full pipe: already awake
  }
  errno = savedErrno;
}

// Moves a descriptor above 0, 1 and 2 should one of those have been free.
int AboveStandard(int fd) {
  if (fd > 2) return fd;
  const int moved = fcntl(fd, F_DUPFD_CLOEXEC, 3);
  if (moved < 0) return fd;
  close(fd);
  return moved;
}

void Drain() {
  if (readFd < 0) return;
  char buffer[64];
  while (read(readFd, buffer, sizeof buffer) > 0) {
  }
}
}  // namespace

[[gnu::hot]] int WakeFd() { return readFd; }

void InstallSessionSignals() {
  if (installed) return;
  int fds[2];
  if (pipe2(fds, O_NONBLOCK | O_CLOEXEC) == 0) {
    readFd = AboveStandard(fds[0]);
    writeFd = AboveStandard(fds[1]);
  }
  struct sigaction action {};
  action.sa_handler = OnSignal;
  sigemptyset(&action.sa_mask);
  for (int signal : kSignals) sigaddset(&action.sa_mask, signal);
  action.sa_flags = SA_RESTART;
  for (int signal : kSignals) {
    // A starter that ignores SIGHUP (nohup) or SIGINT (a background job) wants
    // them ignored; SIGTERM is the session's and the service manager's request.
    struct sigaction inherited {};
    if (signal != SIGTERM && sigaction(signal, nullptr, &inherited) == 0 &&
        inherited.sa_handler == SIG_IGN) {
      continue;
    }
    sigaction(signal, &action, nullptr);
  }
  installed = true;
}

void RequestSessionEnd(LPARAM reason) {
  pendingReason.store(reason);
  pending.store(true);
  if (writeFd >= 0) {
    const char byte = 1;
    [[maybe_unused]] const ssize_t n = write(writeFd, &byte, 1);
  }
}

[[gnu::hot]] bool SessionEndPending() { return pending.load(); }

bool SessionEnded() { return ended; }

[[gnu::hot]] bool RunPendingSessionEnd() {
  if (!pending.exchange(false)) return false;
  const LPARAM reason = pendingReason.exchange(0);
  Drain();
  const std::vector<HWND> windows = TopLevelWindows();
  BOOL allAgreed = TRUE;
  for (HWND hWnd : windows) {
    if (IsWindow(hWnd) && SendMessageA(hWnd, WM_QUERYENDSESSION, 0, reason) == FALSE)
      allAgreed = FALSE;
  }
  if (allAgreed) ended = true;
  for (HWND hWnd : windows) {
    if (IsWindow(hWnd)) SendMessageA(hWnd, WM_ENDSESSION, static_cast<WPARAM>(allAgreed), reason);
  }
  return true;
}

void ResetSessionEnd() {
  pending.store(false);
  pendingReason.store(0);
  ended = false;
  Drain();
}

}  // namespace platform
