// An exclusive advisory lock that is waited for a bounded time. Anyone who may
// read a file may lock it, and a lock that is never released must not stop the
// writer (and with it the program's one thread) for good.
#pragma once

#include <chrono>

namespace platform {

// flock(LOCK_EX) on fd, waited for at most wait: 0, or the errno (EWOULDBLOCK
// when the wait is over and another holds the lock).
int LockExclusive(int fd, std::chrono::milliseconds wait);

}  // namespace platform
