// Linked into a copy of the executable for the scripts that keep logind silent
// (fault_logind*): a request unanswered is given up after 2 s instead of the
// product's 10 s, so they need not wait that out. Those scripts count on 2 s.
#include <chrono>

#include "test_hooks.h"

namespace {
// Before main(): the bound it replaces is constant-initialised.
[[maybe_unused]] const bool shortened = [] {
  platform::SetRebootAnswerBound(std::chrono::seconds(2));
  return true;
}();
}  // namespace
