// The initialization-file object over the platform's profile functions.
#pragma once

#include <string>

#include "SysUtils.h"
#include "System.h"

TOVIK_DECLARE_EXCEPTION(EIniFileException, Exception);

// Names one INI file; every read and write goes to the platform, nothing is
// cached here.
class TIniFile : public TObject {
 public:
  // Touches no file.
  explicit TIniFile(std::string FileName);
  // Flushes the platform's copy of the file (UpdateFile); never throws.
  ~TIniFile() override;
  const char* ClassName() const override { return "TIniFile"; }

  const std::string& FileName() const { return fileName_; }
  // The stored value, cut to 2047 characters, or Default when the file, the
  // section or the key is missing. The thread's last error tells how it went,
  // also after the object is released: ERROR_FILE_NOT_FOUND for no file.
  std::string ReadString(const std::string& Section, const std::string& Ident,
                         const std::string& Default) const;
  // Raises EIniFileException "Unable to write to %s" when the platform fails,
  // and without writing when a name or the value holds a CR or LF.
  void WriteString(const std::string& Section, const std::string& Ident, const std::string& Value);
  // Asks the platform to write its cached copy of the file to disk.
  void UpdateFile();

 private:
  std::string fileName_;
};
