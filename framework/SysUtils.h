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
#include "DateTimeParse.h"
#include "FormatSettings.h"
