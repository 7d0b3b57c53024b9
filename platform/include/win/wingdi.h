// Fonts and device capabilities of the stand-in: just what the forms need.
#pragma once

#include "win/windef.h"

constexpr int LF_FACESIZE = 32;
constexpr BYTE DEFAULT_CHARSET = 1;
constexpr int LOGPIXELSX = 88;
constexpr int LOGPIXELSY = 90;
constexpr LONG FW_NORMAL = 400;
constexpr LONG FW_BOLD = 700;

struct LOGFONTA {
  LONG lfHeight;  // negative: character height in pixels
  LONG lfWidth;
  LONG lfEscapement;
  LONG lfOrientation;
  LONG lfWeight;
  BYTE lfItalic;
  BYTE lfUnderline;
  BYTE lfStrikeOut;
  BYTE lfCharSet;
  BYTE lfOutPrecision;
  BYTE lfClipPrecision;
  BYTE lfQuality;
  BYTE lfPitchAndFamily;
  CHAR lfFaceName[LF_FACESIZE];
};

inline constexpr COLORREF RGB(BYTE r, BYTE g, BYTE b) {
  return static_cast<COLORREF>(r | (g << 8) | (b << 16));
}
constexpr COLORREF CLR_INVALID = 0xFFFFFFFF;

HFONT CreateFontIndirectA(const LOGFONTA* font);
HBRUSH CreateSolidBrush(COLORREF color);
// The previous background colour, CLR_INVALID for a bad device context.
COLORREF SetBkColor(HDC hdc, COLORREF color);
BOOL DeleteObject(HGDIOBJ object);
// Selects a font into a device context for measuring; the one selected before
// (0 for the window's own), 0 for anything else.
HGDIOBJ SelectObject(HDC hdc, HGDIOBJ object);
int GetDeviceCaps(HDC hdc, int index);
