// The file a program reads every second, kept open between reads. Opening and
// closing it each time costs far more than reading it, so the last file asked
// for stays open. While a watch of its path reports no change, the open
// descriptor (or the file's absence) is the answer again; after a change, a
// stat tells whether the path still leads to that same file with the same
// owner, mode, status and size, and otherwise the file is opened afresh, its
// way walked by the rule of trusted links (path_walk.h). A read through it
// from offset 0 sees what a fresh open would see.
#pragma once

#include <cstddef>
#include <optional>

namespace platform {

// A descriptor for the regular file at path, owned here and valid until the next
// call; or -errno: -ENOENT also when what is there is no regular file (a folder,
// a FIFO), which is never opened; -EACCES for a link that may not be followed.
int HeldFileFor(const char* path);

// The whole of the held file fd, copied into to through a mapping of it when
// it has one: its size, as the last look found it; nothing when it has none
// (the file is empty or larger than size, or its path is not watched), or when
// the file was cut short under the mapping since: then read it. A mapped copy
// costs no system call and touches none of the kernel's cold bookkeeping of
// the open file, as a pread every second does.
std::optional<std::size_t> CopyHeldFile(int fd, char* to, std::size_t size);

}  // namespace platform
