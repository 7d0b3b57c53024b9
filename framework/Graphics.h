// Colours, fonts and icons.
#pragma once

#include <string>

#include "Classes.h"

using TColor = std::int32_t;
// System colours: the high byte marks a system colour index, as in the framework.
constexpr TColor clBtnFace = static_cast<TColor>(0xFF00000F);
constexpr TColor clWindowText = static_cast<TColor>(0xFF000008);
constexpr TColor clWindow = static_cast<TColor>(0xFF000005);
constexpr TColor clBlack = 0x000000;
constexpr TColor clWhite = 0xFFFFFF;

// The colour as RGB: a system colour index resolved through GetSysColor.
COLORREF ColorToRGB(TColor color);

enum TFontStyle : unsigned { fsBold = 1, fsItalic = 2, fsUnderline = 4, fsStrikeOut = 8 };

class TFont : public TPersistent {
 public:
  const char* ClassName() const override { return "TFont"; }
  std::string Name = "MS Sans Serif";
  int Height = -11;  // negative: character height in pixels
  BYTE Charset = DEFAULT_CHARSET;
  TColor Color = clWindowText;
  unsigned Style = 0;  // TFontStyle bits
  void Assign(const TPersistent* source) override;
  LOGFONTA ToLogFont() const;
};

// The program's icon resource MAINICON as the window's big and small icon (title
// bar, taskbar button, task switcher); nothing when the executable has none.
void SetMainIcon(HWND window);

// An icon image held by handle. Handle is 0 while the icon is empty.
class TIcon : public TPersistent {
 public:
  ~TIcon() override;
  const char* ClassName() const override { return "TIcon"; }
  HICON Handle() const { return handle_; }
  bool Empty() const { return handle_ == 0; }
  // Takes the handle over without telling anybody (an in-place change).
  void SetHandle(HICON handle);
  // Loads the executable's icon resource in place; 0 handle when there is none.
  void LoadFromResourceName(HINSTANCE instance, const std::string& name);
  // Copies another icon (nil empties this one).
  void Assign(const TPersistent* source) override;

 private:
  HICON handle_ = 0;
  bool owned_ = false;
};
