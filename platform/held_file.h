// The file a program reads every second, kept open between reads. Opening and
// closing it each time costs far more than reading it, so the last file asked
// for stays open. While a watch of its path reports no change, the open
// descriptor (or the file's absence) is the answer again; after a change, a
// stat tells whether the path still leads to that same file with the same
// owner, mode and status, and otherwise the file is opened afresh. A read
// through it from offset 0 sees what a fresh open would see.
#pragma once

namespace platform {

// A descriptor for the regular file at path, owned here and valid until the next
// call; or -errno: -ENOENT also when what is there is no regular file (a folder,
// a FIFO), which is never opened.
int HeldFileFor(const char* path);

}  // namespace platform
