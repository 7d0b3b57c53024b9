/*
 * Keeps fonts, brushes and device contexts as plain records in one process-wide store, keyed by
 * handle, and measures text against them. A context remembers its window and the font selected
 * into it. Measuring takes the selected font, else the window's, else the default, and passes it
 * to the backend. Nothing is painted here.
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
struct Dc {
  HWND window;  // 0: the screen
  COLORREF background = RGB(255, 255, 255);
  HFONT font = 0;  // selected into it; 0: its window's
};

struct Gdi {
  std::map<HFONT, LOGFONTA> fonts;
  std::map<HBRUSH, COLORREF> brushes;
  std::map<HDC, Dc> dcs;
};

Gdi& Objects() {
  static Gdi gdi;
  return gdi;
}

// The font measured for a device context: its window's, else the default.
LOGFONTA FontFor(HWND hWnd) {
  if (const WindowEntry* entry = FindWindowEntry(hWnd)) {
    // A window whose font is unset or already deleted falls through to the default.
    if (const LOGFONTA* font = FontOf(entry->font)) return *font;
  }
  return DefaultFont();
}
}  // namespace

// The pointer leads into the map: adding fonts leaves it valid, deleting this font or ResetGdi
// ends it.
const LOGFONTA* FontOf(HFONT font) {
  const auto& fonts = Objects().fonts;
  const auto it = fonts.find(font);
  return it == fonts.end() ? nullptr : &it->second;
}

LOGFONTA DefaultFont() {
  LOGFONTA font{};
  // Negative means character height, not cell height: 8 * 96 / 72 = 10.67, rounded to 11.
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
  const HFONT handle = platform::NewHandle<HFONT>();
  if (handle == 0) return 0;
  LOGFONTA copy = *font;
  // A name filling the whole array may lack its terminator; the last byte is cut in the copy, as
  // the caller's record is const.
  copy.lfFaceName[LF_FACESIZE - 1] = '\0';
  platform::Objects().fonts.emplace(handle, copy);
  return handle;
}

HBRUSH CreateSolidBrush(COLORREF color) {
  const HBRUSH handle = platform::NewHandle<HBRUSH>();
  // Only the three colour bytes are kept: 0x01FF8040 is stored as 0x00FF8040.
  if (handle != 0) platform::Objects().brushes.emplace(handle, color & 0x00FFFFFF);
  return handle;
}

BOOL DeleteObject(HGDIOBJ object) {
  auto& objects = platform::Objects();
  // The kind of object is found by trying both maps, so a font and a brush must never share a
  // handle value.
  if (objects.fonts.erase(HFONT(object)) || objects.brushes.erase(HBRUSH(object))) return TRUE;
  SetLastError(ERROR_INVALID_HANDLE);
  return FALSE;
}

HDC GetDC(HWND hWnd) {
  if (hWnd != 0 && !IsWindow(hWnd)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return 0;
  }
  const HDC hdc = platform::NewHandle<HDC>();
  // Each call makes a separate context, with a white background and no font selected, which lasts
  // until ReleaseDC.
  if (hdc != 0) platform::Objects().dcs.emplace(hdc, platform::Dc{hWnd});
  return hdc;
}

int ReleaseDC(HWND hWnd, HDC hdc) {
  (void)hWnd;
  return platform::Objects().dcs.erase(hdc) ? 1 : 0;
}

BOOL GetTextExtentPoint32A(HDC hdc, LPCSTR text, int length, LPSIZE size) {
  const auto& dcs = platform::Objects().dcs;
  const auto it = dcs.find(hdc);
  // Null text is accepted with length 0 and measured as an empty string.
  if (it == dcs.end() || !size || length < 0 || (!text && length > 0)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  const std::string measured =
      length > 0 ? std::string(text, static_cast<std::size_t>(length)) : "";
  // Looked up at each measurement, so a selected font deleted since then gives way to the
  // window's.
  const LOGFONTA* selected = platform::FontOf(it->second.font);
  *size = platform::CurrentBackend().TextExtent(
      selected ? *selected : platform::FontFor(it->second.window), measured);
  return TRUE;
}

HGDIOBJ SelectObject(HDC hdc, HGDIOBJ object) {
  auto& objects = platform::Objects();
  const auto dc = objects.dcs.find(hdc);
  const auto font = objects.fonts.find(HFONT(object));
  // Only fonts are selected here: a brush is given to FillRect directly.
  if (dc == objects.dcs.end() || font == objects.fonts.end()) return 0;
  // 0 here means the context was still using its window's font.
  const HFONT previous = dc->second.font;
  dc->second.font = font->first;
  return previous;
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

COLORREF SetBkColor(HDC hdc, COLORREF color) {
  auto& dcs = platform::Objects().dcs;
  const auto it = dcs.find(hdc);
  if (it == dcs.end()) return CLR_INVALID;
  const COLORREF previous = it->second.background;
  it->second.background = color & 0x00FFFFFF;
  return previous;
}

int FillRect(HDC hdc, const RECT* rect, HBRUSH brush) {
  const auto& objects = platform::Objects();
  if (!objects.dcs.count(hdc) || !rect || brush == 0) return 0;
  return 1;  // what a window shows is the backend's to draw
}
