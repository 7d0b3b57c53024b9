/* What the end-to-end run under Wine compares with: the system's button-face
   colour as RRGGBB, the colour a form of Color clBtnFace must show. */
#include <stdio.h>
#include <windows.h>

int main(void) {
  DWORD c = GetSysColor(COLOR_BTNFACE);
  printf("%02X%02X%02X\n", (unsigned)GetRValue(c), (unsigned)GetGValue(c), (unsigned)GetBValue(c));
  return 0;
}
