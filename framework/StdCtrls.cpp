#include "StdCtrls.h"

TLabel::TLabel(TComponent* AOwner) : TWinControl(AOwner) {}

void TLabel::FillCreateParams(CreateParams& params) {
  TWinControl::FillCreateParams(params);
  params.className = "STATIC";
  params.predefinedClass = true;
}

void TLabel::TextChanged() {
  // Measuring needs the label's own window for a device context.
  if (!AutoSize || !HandleAllocated()) return;
  TWinControl* top = this;
  while (top->Parent()) top = top->Parent();
  if (!top->HandleAllocated() || !IsWindowVisible(top->Handle())) {
    measurePending_ = true;
    return;
  }
  Measure();
}

void TLabel::BeforeShow() {
  TWinControl::BeforeShow();
  if (measurePending_) Measure();
}

void TLabel::Measure() {
  measurePending_ = false;
  // An empty caption is measured as one blank, so the label keeps a width.
  std::string text = text_.empty() ? std::string(" ") : text_;
  // A window's device context comes with the system font: the label's own is
  // the one it draws with.
  HDC dc = GetDC(handle_);
  HGDIOBJ previous = fontHandle_ ? SelectObject(dc, fontHandle_) : 0;
  SIZE size{};
  GetTextExtentPoint32A(dc, text.c_str(), static_cast<int>(text.size()), &size);
  if (previous) SelectObject(dc, previous);
  ReleaseDC(handle_, dc);
  if (size.cx != width_) SetBounds(left_, top_, size.cx, height_);
}

TEdit::TEdit(TComponent* AOwner) : TWinControl(AOwner) { TabStop = true; }

void TEdit::FillCreateParams(CreateParams& params) {
  TWinControl::FillCreateParams(params);
  params.className = "EDIT";
  params.predefinedClass = true;
  if (BorderStyle != bsNone) params.style |= WS_BORDER;
}

TButton::TButton(TComponent* AOwner) : TWinControl(AOwner) { TabStop = true; }

void TButton::FillCreateParams(CreateParams& params) {
  TWinControl::FillCreateParams(params);
  params.className = "BUTTON";
  params.predefinedClass = true;
}
