/*
 * Keeps fonts and device contexts in two maps keyed by handle and answers measuring calls from
 * them through the current backend. A device context holds only its window, whose font is looked
 * up at each measurement, so a WM_SETFONT after GetDC still counts. Handle values are never
 * reused, so a deleted one is simply not found.
 */
#include "gdi.h"

#include <cstring>
#include <map>
#include <string>

#include "handles.h"
#include "services.h"
#include "window_table.h"

namespace platform {

namespace {
struct Gdi {
  std::map<HFONT, LOGFONTA> fonts;
  std::map<HDC, HWND> dcs;  // 0: the screen
};

Gdi& Objects() {
  static Gdi gdi;
  return gdi;
}

// The font measured for a device context: its window's, else the default.
LOGFONTA FontFor(HWND hWnd) {
  if (const WindowEntry* entry = FindWindowEntry(hWnd)) {
    // A font deleted while the window still names it falls through to the default.
    if (const LOGFONTA* font = FontOf(entry->font)) return *font;
  }
  return DefaultFont();
}
}  // namespace

// The pointer goes into the map: adding fonts leaves it valid, deleting this one or ResetGdi ends
// it.
const LOGFONTA* FontOf(HFONT font) {
  const auto& fonts = Objects().fonts;
  const auto it = fonts.find(font);
  return it == fonts.end() ? nullptr : &it->second;
}

LOGFONTA DefaultFont() {
  LOGFONTA font{};
  // Negative means character height: 8 * 96 / 72 = 10.67, rounded to 11.
  font.lfHeight = -11;  // 8 points at 96 dpi
  font.lfWeight = FW_NORMAL;
  font.lfCharSet = DEFAULT_CHARSET;
  std::strcpy(font.lfFaceName, "MS Sans Serif");
  return font;
}

void ResetGdi() { Objects() = Gdi{}; }

}  // namespace platform

HFONT CreateFontIndirectA(const LOGFONTA* font) {
  if (!font) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  const HFONT handle = platform::NewHandle();
  if (handle == 0) return 0;
  LOGFONTA copy = *font;
  // Ends a face name that fills the whole array.
  copy.lfFaceName[LF_FACESIZE - 1] = '\0';
  platform::Objects().fonts.emplace(handle, copy);
  return handle;
}

// Only fonts are looked up, so another kind of handle gives FALSE.
BOOL DeleteObject(HFONT object) { return platform::Objects().fonts.erase(object) ? TRUE : FALSE; }

HDC GetDC(HWND hWnd) {
  if (hWnd != 0 && !IsWindow(hWnd)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return 0;
  }
  const HDC hdc = platform::NewHandle();
  if (hdc != 0) platform::Objects().dcs.emplace(hdc, hWnd);
  return hdc;
}

int ReleaseDC(HWND hWnd, HDC hdc) {
  (void)hWnd;
  return platform::Objects().dcs.erase(hdc) ? 1 : 0;
}

BOOL GetTextExtentPoint32A(HDC hdc, LPCSTR text, int length, LPSIZE size) {
  const auto& dcs = platform::Objects().dcs;
  const auto it = dcs.find(hdc);
  if (it == dcs.end() || !size || length < 0 || (!text && length > 0)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  // The text needs no terminator, and may be null when length is 0.
  const std::string measured =
      length > 0 ? std::string(text, static_cast<std::size_t>(length)) : "";
  *size = platform::CurrentBackend().TextExtent(platform::FontFor(it->second), measured);
  return TRUE;
}

int GetDeviceCaps(HDC hdc, int index) {
  if (!platform::Objects().dcs.count(hdc)) return 0;
  switch (index) {
    case LOGPIXELSX:
    case LOGPIXELSY:
      return platform::CurrentBackend().LogicalDpi();
    default:
      return 0;
  }
}
