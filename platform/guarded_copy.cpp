#include "guarded_copy.h"

#include <atomic>
#include <csetjmp>
#include <csignal>
#include <cstdint>
#include <cstring>

namespace platform {
namespace {

// The copy under way on this thread: where to return to, and its source.
thread_local sigjmp_buf* guard = nullptr;
thread_local const char* guardFrom = nullptr;
thread_local std::size_t guardSize = 0;
struct sigaction previous {};

void OnBusError(int signal, siginfo_t* info, void* context) {
  const auto* address = static_cast<const char*>(info->si_addr);
  if (guard && address >= guardFrom && address < guardFrom + guardSize) siglongjmp(*guard, 1);
  if (previous.sa_flags & SA_SIGINFO) {
    previous.sa_sigaction(signal, info, context);
  } else if (previous.sa_handler != SIG_DFL && previous.sa_handler != SIG_IGN) {
    previous.sa_handler(signal);
  } else {
    // The fault comes again on return, and then does what it did before.
    sigaction(SIGBUS, &previous, nullptr);
  }
}

bool Install() {
  struct sigaction action {};
  action.sa_sigaction = OnBusError;
  // SA_NODEFER: leaving the handler by siglongjmp then leaves SIGBUS unblocked,
  // without saving and restoring the signal mask (a system call) at every copy.
  action.sa_flags = SA_SIGINFO | SA_NODEFER | SA_ONSTACK;
  sigemptyset(&action.sa_mask);
  return sigaction(SIGBUS, &action, &previous) == 0;
}

}  // namespace

[[gnu::hot]] bool GuardedCopy(void* to, const void* from, std::size_t size) {
  static const bool installed = Install();
  if (!installed) return false;
  sigjmp_buf here;
  if (sigsetjmp(here, 0) != 0) {
    guard = nullptr;
    return false;
  }
  guardFrom = static_cast<const char*>(from);
  guardSize = size;
  guard = &here;
  // Keeps the compiler from moving the copy out from under the guard.
  std::atomic_signal_fence(std::memory_order_seq_cst);
  std::memcpy(to, from, size);
  std::atomic_signal_fence(std::memory_order_seq_cst);
  guard = nullptr;
  return true;
}

}  // namespace platform
