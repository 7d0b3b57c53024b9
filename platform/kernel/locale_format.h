// Windows-style regional items worked out from strftime formats (nl_langinfo's
// T_FMT, T_FMT_AMPM and D_FMT). Pure text work; empty when a format gives no value.
#pragma once

#include <string>
#include <string_view>

namespace platform {

// The first character between the hour and the minute conversions; %T and %R
// mean ":", %r is read through tFmtAmpm.
std::string TimeSeparatorFromFormat(std::string_view tFmt, std::string_view tFmtAmpm);

// The first character between the first two date fields.
std::string DateSeparatorFromFormat(std::string_view dFmt);

// The date format as a Windows short date picture: %d -> dd, %e -> d, %m -> MM,
// %y -> yy, %Y -> yyyy, %b -> MMM, %B -> MMMM, %a -> ddd, %A -> dddd, %D and %F
// spelled out; literal letters quoted. Empty when a conversion has no picture.
std::string ShortDateFromFormat(std::string_view dFmt);

}  // namespace platform
