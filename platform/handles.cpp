#include "handles.h"

namespace platform {

namespace {
// Starts well above small numbers such as control ids and message numbers, so a
// mixed-up id never passes for a handle. Constant-initialised: resources take
// handles while static initialisers run.
constinit HANDLE next = 0x00010000;
}  // namespace

HANDLE NewHandle() {
  const HANDLE handle = next;
  if (next != 0) ++next;  // stays 0 after the last value: no wrap-around, no reuse
  return handle;
}

}  // namespace platform
