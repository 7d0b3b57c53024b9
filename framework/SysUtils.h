// Errors, formatting, files and date and time conversion.
#pragma once

#include <array>
#include <exception>
#include <string>
#include <utility>

#include "System.h"

// The 16 bytes that name one kind of event log record for whoever searches the
// log for it (the journal's MESSAGE_ID).
using TEventId = std::array<unsigned char, 16>;

class Exception : public std::exception {
 public:
  explicit Exception(std::string message);
  const std::string& Message() const { return message_; }
  const char* what() const noexcept override { return message_.c_str(); }
  virtual const char* ClassName() const { return "Exception"; }
  // How the application's error report logs it: an event log type
  // (EVENTLOG_ERROR_TYPE unless a class says otherwise) and its record's id.
  virtual WORD EventType() const { return EVENTLOG_ERROR_TYPE; }
  virtual const TEventId* EventId() const { return nullptr; }
  // Where the error was raised, for the last-resort report.
  const void* ExceptAddr() const { return address_; }

 private:
  std::string message_;
  const void* address_;
};

// Inlined constructors, so that Exception records the raise site itself.
#define TOVIK_DECLARE_EXCEPTION(Name, Base)                                                 \
  class Name : public Base {                                                                \
   public:                                                                                  \
    [[gnu::always_inline]] explicit Name(std::string message) : Base(std::move(message)) {} \
    const char* ClassName() const override { return #Name; }                                \
  }

TOVIK_DECLARE_EXCEPTION(EConvertError, Exception);
TOVIK_DECLARE_EXCEPTION(EOutOfResources, Exception);
TOVIK_DECLARE_EXCEPTION(EListError, Exception);
TOVIK_DECLARE_EXCEPTION(EStringListError, Exception);
TOVIK_DECLARE_EXCEPTION(EComponentError, Exception);
TOVIK_DECLARE_EXCEPTION(EResNotFound, Exception);
TOVIK_DECLARE_EXCEPTION(EReadError, Exception);
TOVIK_DECLARE_EXCEPTION(EClassNotFound, EReadError);
TOVIK_DECLARE_EXCEPTION(EOSError, Exception);

// The system's text for an error code (FormatMessageA), without the line break
// and full stop at its end.
std::string SysErrorMessage(DWORD code);

// printf-style formatting into a std::string.
std::string Format(const char* format, ...) __attribute__((format(printf, 1, 2)));

// ASCII case rules, as identifiers and resource names use them: other bytes
// are left as they are, whatever the locale.
std::string UpperCase(std::string text);
std::string LowerCase(std::string text);
bool SameText(const std::string& a, const std::string& b);

// True when a file, not a directory, exists at the path.
bool FileExists(const std::string& path);

// Regional settings and reading dates and times, declared beside their sources.
#include "SysUtils_DateTimeParse.h"
#include "SysUtils_FormatSettings.h"
