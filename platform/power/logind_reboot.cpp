#include "logind_reboot.h"

#include <systemd/sd-bus.h>
#include <time.h>

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>

namespace platform {

namespace {

// Bounds connecting, authenticating and the reply. The request runs beside the
// loop, so this only decides how soon one lost to a hung bus or logind is
// given up and the next tick may ask again.
constexpr std::uint64_t kTimeoutUsec = 10'000'000;

std::atomic<bool> outstanding{false};

// The failure of the last request run beside the loop, until taken, and when
// it came: one older than a request may take belongs to an earlier window.
std::mutex failureLock;
std::optional<RebootFailure> failure;
std::uint64_t failedAt = 0;

struct CloseBus {
  // Closing without a flush: a peer that does not read must not block us.
  void operator()(sd_bus* bus) const { sd_bus_close_unref(bus); }
};
struct UnrefSlot {
  void operator()(sd_bus_slot* slot) const { sd_bus_slot_unref(slot); }
};

std::uint64_t MonotonicUsec() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<std::uint64_t>(now.tv_sec) * 1'000'000u +
         static_cast<std::uint64_t>(now.tv_nsec) / 1000u;
}

struct Outcome {
  bool done = false;
  std::optional<RebootFailure> failure;
};

// A refusal by policy is access denied; one that took too long a timeout;
// anything else a failure. The words are always the system's own.
RebootFailure FromErrno(int error) {
  return {error == ETIMEDOUT                  ? ERROR_TIMEOUT
          : error == EACCES || error == EPERM ? ERROR_ACCESS_DENIED
                                              : ERROR_GEN_FAILURE,
          std::strerror(error)};
}

int OnReply(sd_bus_message* reply, void* userdata, sd_bus_error* /*error*/) {
  auto* outcome = static_cast<Outcome*>(userdata);
  outcome->done = true;
  if (const sd_bus_error* error = sd_bus_message_get_error(reply)) {
    RebootFailure failure = FromErrno(sd_bus_error_get_errno(error));
    if (sd_bus_error_has_names(error, SD_BUS_ERROR_ACCESS_DENIED,
                               SD_BUS_ERROR_INTERACTIVE_AUTHORIZATION_REQUIRED)) {
      failure.code = ERROR_ACCESS_DENIED;
    }
    if (error->message && *error->message) {
      failure.text = error->message;
    } else if (error->name) {
      failure.text = error->name;
    }
    outcome->failure = std::move(failure);
  }
  return 0;
}

}  // namespace

std::optional<RebootFailure> LogindReboot() {
  sd_bus* rawBus = nullptr;
  if (int r = sd_bus_open_system(&rawBus); r < 0) return FromErrno(-r);
  std::unique_ptr<sd_bus, CloseBus> bus(rawBus);
  sd_bus_set_method_call_timeout(bus.get(), kTimeoutUsec);

  // sd_bus_call would wait without a bound while the connection is set up, so
  // the call is made asynchronously and driven here against one deadline.
  Outcome outcome;
  sd_bus_slot* rawSlot = nullptr;
  if (int r = sd_bus_call_method_async(bus.get(), &rawSlot, "org.freedesktop.login1",
                                       "/org/freedesktop/login1", "org.freedesktop.login1.Manager",
                                       "Reboot", OnReply, &outcome, "b", 0);
      r < 0) {
    return FromErrno(-r);
  }
  std::unique_ptr<sd_bus_slot, UnrefSlot> slot(rawSlot);

  const std::uint64_t deadline = MonotonicUsec() + kTimeoutUsec;
  while (!outcome.done) {
    int processed = sd_bus_process(bus.get(), nullptr);
    if (processed < 0) return FromErrno(-processed);
    if (processed > 0) continue;
    std::uint64_t now = MonotonicUsec();
    if (now >= deadline) return FromErrno(ETIMEDOUT);
    int waited = sd_bus_wait(bus.get(), deadline - now);
    if (waited < 0 && waited != -EINTR) return FromErrno(-waited);
  }
  return outcome.failure;
}

std::optional<RebootFailure> TakeRebootFailure() {
  std::lock_guard<std::mutex> hold(failureLock);
  std::optional<RebootFailure> taken = std::exchange(failure, std::nullopt);
  if (taken && MonotonicUsec() - failedAt > kTimeoutUsec) return std::nullopt;
  return taken;
}

bool StartLogindReboot() {
  bool idle = false;
  if (!outstanding.compare_exchange_strong(idle, true)) return true;  // one is under way
  try {
    // Detached: it holds nothing of the program's, and an ending program need
    // not wait for an answer that may never come.
    std::thread([] {
      std::optional<RebootFailure> result = LogindReboot();
      {
        std::lock_guard<std::mutex> hold(failureLock);
        failure = std::move(result);
        failedAt = MonotonicUsec();
      }
      outstanding.store(false);
    }).detach();
  } catch (const std::system_error&) {
    outstanding.store(false);
    return false;
  }
  return true;
}

}  // namespace platform
