// GetFileAttributesA over stat: what the settings code needs to tell a file from
// a folder or nothing, and whether this process may write it.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "windows.h"

DWORD GetFileAttributesA(LPCSTR fileName) {
  struct stat st {};
  if (!fileName || stat(fileName, &st) != 0) {
    SetLastError(!fileName || errno == ENOENT || errno == ENOTDIR ? ERROR_FILE_NOT_FOUND
                                                                  : ERROR_ACCESS_DENIED);
    return INVALID_FILE_ATTRIBUTES;
  }
  if (S_ISDIR(st.st_mode)) return FILE_ATTRIBUTE_DIRECTORY;
  // Effective ids, as an open for writing would be checked.
  if (faccessat(AT_FDCWD, fileName, W_OK, AT_EACCESS) != 0) return FILE_ATTRIBUTE_READONLY;
  return FILE_ATTRIBUTE_NORMAL;
}
