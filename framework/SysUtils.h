// Errors, formatting, files and date and time conversion.
#pragma once

#include <exception>
#include <string>
#include <utility>

#include "System.h"

class Exception : public std::exception {
 public:
  explicit Exception(std::string message);
  const std::string& Message() const { return message_; }
  const char* what() const noexcept override { return message_.c_str(); }
  virtual const char* ClassName() const { return "Exception"; }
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
TOVIK_DECLARE_EXCEPTION(EInvalidOperation, Exception);

// printf-style formatting into a std::string.
std::string Format(const char* format, ...) __attribute__((format(printf, 1, 2)));

// True when a file, not a directory, exists at the path.
bool FileExists(const std::string& path);

// Regional settings used by date and time conversion: single characters and
// strings as the locale gives them, with the documented fallbacks.
struct TFormatSettings {
  char TimeSeparator = ':';
  char DecimalSeparator = '.';
  char DateSeparator = '/';
  std::string TimeAMString = "am";
  std::string TimePMString = "pm";
  std::string ShortDateFormat = "m/d/yy";
};

// The program's settings, read from the locale at start and again on
// WM_WININICHANGE (GetFormatSettings).
extern TFormatSettings FormatSettings;
void GetFormatSettings();

// Date and time value: days since 30 December 1899 in the whole part, the time
// of day as the fraction; TDateTimeMs is the same moment in milliseconds.
using TDateTimeMs = long long;

// Reads a date and time, or a time of day, under the settings; raises
// EConvertError "'%s' is not a valid date and time".
TDateTimeMs StrToDateTimeMs(const std::string& text,
                            const TFormatSettings& settings = FormatSettings);
