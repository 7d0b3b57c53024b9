// A form's background in its Color: Windows paints a window's background only
// through its class brush, and the form's class has none, so the form erases
// its client area itself and gives the controls' backgrounds the same brush.
#include "Forms.h"

HBRUSH TForm::ColorBrush() {
  if (Color < 0) return GetSysColorBrush(Color & 0xFF);
  if (!brush_ || brushColor_ != Color) {
    if (brush_) DeleteObject(brush_);
    brush_ = CreateSolidBrush(ColorToRGB(Color));
    brushColor_ = Color;
  }
  return brush_;
}

bool TForm::ColorMessage(TMessage& message) {
  switch (message.Msg) {
    case WM_ERASEBKGND: {
      RECT client{};
      GetClientRect(handle_, &client);
      FillRect((HDC)message.WParam, &client, ColorBrush());
      message.Result = 1;
      return true;
    }
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORBTN:
      SetBkColor((HDC)message.WParam, ColorToRGB(Color));
      message.Result = (LRESULT)ColorBrush();
      return true;
    default:
      return false;
  }
}
