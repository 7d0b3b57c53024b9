// The standard descriptors and signals a process may inherit in odd states.
// Internal to platform/.
#pragma once

namespace platform {

// Opens /dev/null on any of 0, 1 and 2 that is closed, so that no descriptor of
// ours can take their place: a report written to "stderr" would otherwise land
// in whatever file or pipe got descriptor 2.
void FillStandardDescriptors();

// A report to a pipe whose reader has gone fails with EPIPE instead of killing
// the process.
void IgnoreBrokenPipes();

}  // namespace platform
