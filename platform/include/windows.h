// The Windows API stand-in, as the upper layers include it.
#pragma once

#include "win/windef.h"
#include "win/winbase.h"
#include "win/wingdi.h"
#include "win/winnls.h"
#include "win/winuser.h"
#include "win/shellapi.h"
