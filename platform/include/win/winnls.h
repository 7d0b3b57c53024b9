// Regional settings of the stand-in, read from the process locale.
#pragma once

#include "win/windef.h"

constexpr LCID LOCALE_USER_DEFAULT = 0x0400;
constexpr LCID LOCALE_SYSTEM_DEFAULT = 0x0800;

constexpr LCTYPE LOCALE_SDECIMAL = 0x0000000E;
constexpr LCTYPE LOCALE_SDATE = 0x0000001D;
constexpr LCTYPE LOCALE_STIME = 0x0000001E;
constexpr LCTYPE LOCALE_SSHORTDATE = 0x0000001F;
constexpr LCTYPE LOCALE_S1159 = 0x00000028;
constexpr LCTYPE LOCALE_S2359 = 0x00000029;

constexpr DWORD NORM_IGNORECASE = 0x00000001;
constexpr int CSTR_LESS_THAN = 1;
constexpr int CSTR_EQUAL = 2;
constexpr int CSTR_GREATER_THAN = 3;

// Returns the characters written including the terminator, 0 when the item is
// unknown or has no value in this locale.
int GetLocaleInfoA(LCID locale, LCTYPE type, LPSTR data, int size);
// Lengths of -1 mean NUL-terminated. Returns CSTR_*, 0 on bad arguments.
int CompareStringA(LCID locale, DWORD flags, LPCSTR s1, int len1, LPCSTR s2, int len2);
