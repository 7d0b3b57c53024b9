#include "handles.h"

namespace platform {

namespace {
// Starts well above small numbers such as control ids and message numbers, so a
// mixed-up id never passes for a handle. Constant-initialised: resources take
// handles while static initialisers run.
constinit std::uint32_t next = 0x00010000;
}  // namespace

std::uint32_t NewHandleValue() {
  const std::uint32_t handle = next;
  if (next != 0) ++next;  // stays 0 after the last value: no wrap-around, no reuse
  return handle;
}

}  // namespace platform
