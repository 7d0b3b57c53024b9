// Copying out of a file's mapping. A page of a mapped file that was cut short
// beyond it (or that cannot be read in) raises SIGBUS on access; the copy
// catches that and says so instead of ending the program.
#pragma once

#include <cstddef>

namespace platform {

// Copies size bytes from a mapping of a file; false when an access raised
// SIGBUS. Each page that did reads as zeros from then on, in place of the
// file: unmap the mapping after a false. The first call installs the handler;
// a SIGBUS anywhere else still goes to the one before it.
bool GuardedCopy(void* to, const void* from, std::size_t size);

}  // namespace platform
