// Labels, edits and buttons.
#pragma once

#include "Controls.h"

enum TBorderStyle { bsNone, bsSingle, bsSizeable, bsDialog, bsToolWindow, bsSizeToolWin };

class TLabel : public TWinControl {
 public:
  explicit TLabel(TComponent* AOwner);
  const char* ClassName() const override { return "TLabel"; }
  std::string Caption() const { return GetText(); }
  void SetCaption(const std::string& caption) { SetText(caption); }
  // The width follows the text. On a window not yet shown the text is measured
  // when the window is shown: measuring loads the desktop's fonts, which a
  // program that starts hidden would otherwise pay for at every start.
  bool AutoSize = true;
  // Measured again in the new font.
  void FontChanged() override {
    TWinControl::FontChanged();
    TextChanged();
  }

 protected:
  void FillCreateParams(CreateParams& params) override;
  void TextChanged() override;
  void HandleCreated() override { TextChanged(); }
  void BeforeShow() override;

 private:
  void Measure();
  bool measurePending_ = false;
};

class TEdit : public TWinControl {
 public:
  explicit TEdit(TComponent* AOwner);
  const char* ClassName() const override { return "TEdit"; }
  // The text exactly as the user left it.
  std::string Text() const { return GetText(); }
  void SetText(const std::string& text) override { TWinControl::SetText(text); }
  TBorderStyle BorderStyle = bsSingle;

 protected:
  void FillCreateParams(CreateParams& params) override;
};

class TButton : public TWinControl {
 public:
  explicit TButton(TComponent* AOwner);
  const char* ClassName() const override { return "TButton"; }
  std::string Caption() const { return GetText(); }
  void SetCaption(const std::string& caption) { SetText(caption); }

 protected:
  void FillCreateParams(CreateParams& params) override;
};
