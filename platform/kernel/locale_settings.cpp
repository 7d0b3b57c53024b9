/*
 * Answers Windows locale queries from nl_langinfo, deriving separators and the date picture from
 * strftime formats.
 */
#include "locale_settings.h"

#include <langinfo.h>

#include "locale_format.h"

namespace platform {

std::string LocaleItem(LCTYPE type) {
  switch (type) {
    case LOCALE_STIME:
      // T_FMT may be just %r, which is then read through T_FMT_AMPM.
      return TimeSeparatorFromFormat(nl_langinfo(T_FMT), nl_langinfo(T_FMT_AMPM));
    case LOCALE_SDECIMAL:
      return nl_langinfo(RADIXCHAR);
    case LOCALE_S1159:
      return nl_langinfo(AM_STR);
    case LOCALE_S2359:
      return nl_langinfo(PM_STR);
    case LOCALE_SDATE:
      return DateSeparatorFromFormat(nl_langinfo(D_FMT));
    case LOCALE_SSHORTDATE:
      return ShortDateFromFormat(nl_langinfo(D_FMT));
    default:
      // GetLocaleInfoA turns this empty result into ERROR_INVALID_PARAMETER.
      return {};
  }
}

}  // namespace platform
