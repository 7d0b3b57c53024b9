#include "IniFiles.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include <windows.h>

[[gnu::hot]] TIniFile::TIniFile(std::string FileName) : fileName_(std::move(FileName)) {}

[[gnu::hot]] TIniFile::~TIniFile() {
  // The flush is best effort and not reported; a caller still asks the thread's
  // last error how its read went, so the flush's own failure (the platform's
  // copy of a file it could not create) must not stand in for it.
  const DWORD lastError = GetLastError();
  try {
    UpdateFile();
  } catch (...) {
    // A destructor runs during unwinding too.
  }
  SetLastError(lastError);
}

[[gnu::hot]] std::string TIniFile::ReadString(const std::string& Section, const std::string& Ident,
                                              const std::string& Default) const {
#ifdef _WIN32
  // No file, or no folder for it: the default, whatever the profile cache of
  // Windows still keeps of a write to it that failed. The Linux edition's reader
  // keeps no such copy and reports a missing file itself; a look here would cost
  // every tick a stat and take a refused link to nowhere for a missing file.
  if (GetFileAttributesA(fileName_.c_str()) == INVALID_FILE_ATTRIBUTES) {
    const DWORD error = GetLastError();
    if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND) {
      SetLastError(ERROR_FILE_NOT_FOUND);
      return Default;
    }
  }
#endif
  // Read every tick: the reader writes the terminator, so the 2 KiB need no clearing.
  char buffer[2048];
  buffer[0] = '\0';
  const DWORD length = GetPrivateProfileStringA(Section.c_str(), Ident.c_str(), Default.c_str(),
                                                buffer, sizeof buffer, fileName_.c_str());
  const std::size_t most = std::min<std::size_t>(length, sizeof buffer - 1);
  const void* nul = std::memchr(buffer, '\0', most);
  return std::string(buffer, nul ? static_cast<const char*>(nul) - buffer : most);
}

void TIniFile::WriteString(const std::string& Section, const std::string& Ident,
                           const std::string& Value) {
  // Windows' profile functions write a line break as it is: it would end the
  // line and put the rest into the file as lines of its own.
  const auto breaks = [](const std::string& s) { return s.find_first_of("\r\n") != s.npos; };
  if (breaks(Section) || breaks(Ident) || breaks(Value))
    throw EIniFileException(Format("Unable to write to %s", fileName_.c_str()));
  if (!WritePrivateProfileStringA(Section.c_str(), Ident.c_str(), Value.c_str(),
                                  fileName_.c_str())) {
    throw EIniFileException(Format("Unable to write to %s", fileName_.c_str()));
  }
}

void TIniFile::UpdateFile() {
  // A failed flush is not reported, as on the platform this stands in for.
  WritePrivateProfileStringA(nullptr, nullptr, nullptr, fileName_.c_str());
}
