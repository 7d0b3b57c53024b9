#include "guarded_copy.h"

#include <sys/mman.h>
#include <unistd.h>

#include <atomic>
#include <csignal>
#include <cstdint>
#include <cstring>

namespace platform {
namespace {

// The copy under way on this thread, and whether it faulted.
thread_local const char* guardFrom = nullptr;
thread_local std::size_t guardSize = 0;
thread_local volatile bool faulted = false;
std::uintptr_t pageSize = 4096;
struct sigaction previous {};

// A fault inside the copy gets a page of zeros in place of the page that is
// gone, and the copy goes on: no jump out of the handler, so a copy costs no
// setjmp (and no page of libc's) while nothing goes wrong.
void OnBusError(int signal, siginfo_t* info, void* context) {
  const auto* address = static_cast<const char*>(info->si_addr);
  if (guardFrom && address >= guardFrom && address < guardFrom + guardSize) {
    void* page =
        reinterpret_cast<void*>(reinterpret_cast<std::uintptr_t>(address) & ~(pageSize - 1));
    if (mmap(page, pageSize, PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED, -1, 0) !=
        MAP_FAILED) {
      faulted = true;
      return;
    }
  }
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
  if (const long size = sysconf(_SC_PAGESIZE); size > 0)
    pageSize = static_cast<std::uintptr_t>(size);
  struct sigaction action {};
  action.sa_sigaction = OnBusError;
  action.sa_flags = SA_SIGINFO | SA_ONSTACK;
  sigemptyset(&action.sa_mask);
  return sigaction(SIGBUS, &action, &previous) == 0;
}

}  // namespace

[[gnu::hot]] bool GuardedCopy(void* to, const void* from, std::size_t size) {
  static const bool installed = Install();
  if (!installed) return false;
  faulted = false;
  guardFrom = static_cast<const char*>(from);
  guardSize = size;
  // Keeps the compiler from moving the copy out from under the guard.
  std::atomic_signal_fence(std::memory_order_seq_cst);
  std::memcpy(to, from, size);
  std::atomic_signal_fence(std::memory_order_seq_cst);
  guardFrom = nullptr;
  return !faulted;
}

}  // namespace platform
