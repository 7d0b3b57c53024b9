#include "Graphics.h"

#include <cstring>

COLORREF ColorToRGB(TColor color) {
  // System colours have 0xFF in the high byte and so are negative: clBtnFace gives index 15.
  if (color < 0) return GetSysColor(color & 0xFF);
  return static_cast<COLORREF>(color);
}

void TFont::Assign(const TPersistent* source) {
  if (auto* font = dynamic_cast<const TFont*>(source)) {
    Name = font->Name;
    Height = font->Height;
    Charset = font->Charset;
    Color = font->Color;
    Style = font->Style;
    return;
  }
  TPersistent::Assign(source);
}

LOGFONTA TFont::ToLogFont() const {
  LOGFONTA lf{};
  lf.lfHeight = Height;
  lf.lfWeight = (Style & fsBold) ? FW_BOLD : FW_NORMAL;
  lf.lfItalic = (Style & fsItalic) ? 1 : 0;
  lf.lfUnderline = (Style & fsUnderline) ? 1 : 0;
  lf.lfStrikeOut = (Style & fsStrikeOut) ? 1 : 0;
  lf.lfCharSet = Charset;
  // lf starts zeroed, so copying at most 31 characters leaves the terminator in place.
  std::strncpy(lf.lfFaceName, Name.c_str(), LF_FACESIZE - 1);
  return lf;
}

void SetMainIcon(HWND window) {
  // A shared resource icon: the system scales it for the small size, and it is
  // never destroyed.
  HICON icon = LoadIconA(GetModuleHandleA(nullptr), "MAINICON");
  if (!icon || !window) return;
  SendMessageA(window, WM_SETICON, ICON_BIG, (LPARAM)icon);
  SendMessageA(window, WM_SETICON, ICON_SMALL, (LPARAM)icon);
}

TIcon::~TIcon() { SetHandle(0); }

void TIcon::SetHandle(HICON handle) {
  if (owned_ && handle_ && handle_ != handle) DestroyIcon(handle_);
  handle_ = handle;
  owned_ = handle != 0;
}

void TIcon::LoadFromResourceName(HINSTANCE instance, const std::string& name) {
  // Resource icons are shared by the platform: never destroy them.
  SetHandle(0);
  handle_ = LoadIconA(instance, name.c_str());
  owned_ = false;
}

void TIcon::Assign(const TPersistent* source) {
  if (!source) {
    SetHandle(0);
    return;
  }
  if (auto* icon = dynamic_cast<const TIcon*>(source)) {
    if (icon == this) return;
    // The copy gives this object a handle of its own to destroy.
    SetHandle(icon->handle_ ? CopyIcon(icon->handle_) : 0);
    return;
  }
  TPersistent::Assign(source);
}
