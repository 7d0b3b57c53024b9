/*
 * Runs a form from its stored layout to its destruction. AfterConstruction reads the layout,
 * scales it to the display and fires OnCreate; the window is made when first needed and stays
 * hidden until Show. The client size leads: the outer size is worked out from it once the system
 * has drawn the frame. Showing and hiding are reported to the application, and closing either
 * hides the form or, for the main form, ends the program.
 */
#include <algorithm>

#include "Forms.h"
#include "support/Published.h"

TForm::TForm(TComponent* AOwner) : TWinControl(AOwner) {}

TForm::~TForm() {
  if (brush_) DeleteObject(brush_);
}

void TForm::AfterConstruction() {
  // ClassName is virtual and names the real form class only once its constructor has run, so this
  // work cannot move into TForm's constructor. A plain TForm has no layout to read.
  std::string resource = UpperCase(ClassName());
  if (resource != "TFORM") ReadLayoutResource(this, resource);
  ScaleForDisplay();
  if (OnCreate) {
    try {
      OnCreate(this);
    } catch (const std::exception& error) {
      // With no application object there is nobody to report to, so the error goes on to the
      // caller.
      if (!Application) throw;
      Application->HandleException(error);
    }
  }
}

void TForm::BeforeDestruction() {
  Destroying();
  if (handle_ && IsWindowVisible(handle_)) {
    ShowWindow(handle_, SW_HIDE);
    if (Application) Application->FormVisibilityChanged();
  }
  DestroyHandle();
  while (!controls_.empty()) {
    TControl* last = controls_.back();
    // Taken out before it is freed, so the loop always moves on and the control's destructor finds
    // no parent to leave.
    RemoveControl(last);
    Free(last);
  }
  DestroyComponents();
}

void TForm::FillCreateParams(CreateParams& params) {
  TWinControl::FillCreateParams(params);
  if (Application && Application->Handle()) params.wndParent = Application->Handle();
  // Replaces the inherited style, so the window starts hidden although visible_ is true at first.
  params.style = WS_OVERLAPPED;
  if (BorderStyle != bsNone) params.style |= WS_CAPTION;
  if (BorderStyle == bsSizeable || BorderStyle == bsSizeToolWin) params.style |= WS_THICKFRAME;
  if (BorderIcons & biSystemMenu) params.style |= WS_SYSMENU;
  if ((BorderIcons & biMinimize) && BorderStyle != bsDialog) params.style |= WS_MINIMIZEBOX;
  if ((BorderIcons & biMaximize) && BorderStyle == bsSizeable) params.style |= WS_MAXIMIZEBOX;
  // The client size stands in for the outer size until HandleCreated can measure the frame.
  params.width = clientWidth_ > 0 ? clientWidth_ : width_;
  params.height = clientHeight_ > 0 ? clientHeight_ : height_;
}

void TForm::HandleCreated() {
  // The outer size follows from the client area and the frame the system draws.
  RECT outer{}, client{};
  GetWindowRect(handle_, &outer);
  GetClientRect(handle_, &client);
  // With a client width of 400 and a frame that takes 16, the outer width becomes 416. The frame
  // is measured afresh on each call, so this can be repeated after a size change.
  int frameW = (outer.right - outer.left) - (client.right - client.left);
  int frameH = (outer.bottom - outer.top) - (client.bottom - client.top);
  if (clientWidth_ > 0) width_ = clientWidth_ + frameW;
  if (clientHeight_ > 0) height_ = clientHeight_ + frameH;
  UpdateWindowBounds();
  SetMainIcon(handle_);
}

void TForm::SetClientWidth(int w) {
  clientWidth_ = w;
  if (handle_) HandleCreated();
}

void TForm::SetClientHeight(int h) {
  clientHeight_ = h;
  if (handle_) HandleCreated();
}

void TForm::ScaleForDisplay() {
  HDC dc = GetDC(0);
  int dpi = GetDeviceCaps(dc, LOGPIXELSY);
  ReleaseDC(0, dc);
  // Scaling ends by setting PixelsPerInch to the display's dpi, so a second call stops here.
  if (dpi <= 0 || dpi == PixelsPerInch || PixelsPerInch <= 0) return;
  // Font height by the ratio of the settings; positions and sizes by the ratio
  // of the resulting text height to the stored one.
  font_.Height = static_cast<int>(static_cast<long long>(font_.Height) * dpi / PixelsPerInch);
  // From 96 to 120 dpi a text height of 13 becomes 16 (16.25 cut), and a client width of 400 then
  // becomes 400 * 16 / 13 = 492.
  int newTextHeight = static_cast<int>(static_cast<long long>(TextHeight) * dpi / PixelsPerInch);
  int oldTextHeight = TextHeight;
  // The windows may exist already (a component created the form's window while
  // the layout was read): they are given the new font as well.
  FontChanged();
  for (TControl* c : controls_) {
    c->Font()->Assign(&font_);
    c->FontChanged();
  }
  for (TControl* c : controls_) c->ChangeScale(newTextHeight, oldTextHeight);
  clientWidth_ =
      static_cast<int>(static_cast<long long>(clientWidth_) * newTextHeight / oldTextHeight);
  clientHeight_ =
      static_cast<int>(static_cast<long long>(clientHeight_) * newTextHeight / oldTextHeight);
  TextHeight = newTextHeight;
  PixelsPerInch = dpi;
  // The client size has changed, so the outer size of an existing window is worked out again.
  if (handle_) HandleCreated();
}

void TForm::Show() {
  HWND wnd = Handle();
  if (!IsWindowVisible(wnd)) {
    // Centred on the first showing only; later the form comes back where the user left it.
    if (!shownBefore_ && (Position == poDesktopCenter || Position == poScreenCenter))
      CenterOnDesktop();
    shownBefore_ = true;
    visible_ = true;
    // Controls finish the work they put off before the window can be seen.
    BeforeShow();
    ShowWindow(wnd, SW_SHOWNORMAL);
    if (Application) Application->FormVisibilityChanged();
    FocusFirstControl();
  } else if (IsIconic(wnd)) {
    ShowWindow(wnd, SW_RESTORE);
  }
  SetForegroundWindow(wnd);
}

void TForm::Hide() {
  visible_ = false;
  if (!handle_) return;
  ShowWindow(handle_, SW_HIDE);
  if (Application) Application->FormVisibilityChanged();
}

void TForm::CenterOnDesktop() {
  RECT outer{};
  GetWindowRect(handle_, &outer);
  int w = outer.right - outer.left;
  int h = outer.bottom - outer.top;
  int desktopW = GetSystemMetrics(SM_CXVIRTUALSCREEN);
  int desktopH = GetSystemMetrics(SM_CYVIRTUALSCREEN);
  // Never negative, so a window larger than the desktop still shows its top left corner. A width
  // of 416 on 1920 gives 752.
  int left = std::max(0, (desktopW - w) / 2);
  int top = std::max(0, (desktopH - h) / 2);
  MoveWindow(handle_, left, top, w, h, TRUE);
  left_ = left;
  top_ = top;
}

void TForm::FocusFirstControl() {
  HWND focus = GetFocus();
  // A direct child that already has the focus keeps it.
  for (TControl* c : controls_)
    if (auto* w = dynamic_cast<TWinControl*>(c); w && w->HandleAllocated() && w->Handle() == focus)
      return;
  auto tabs = TabList();
  if (!tabs.empty()) tabs.front()->SetFocus();
}

bool TForm::CloseQuery() { return true; }

void TForm::Close() {
  if (!CloseQuery()) return;
  if (Application && Application->MainForm() == this)
    Application->Terminate();
  else
    Hide();
}

void TForm::Dispatch(TMessage& message) {
  // These two get the message first; when one of them has answered it, nothing else sees it.
  if (ColorMessage(message) || DefaultIdMessage(message)) return;
  switch (message.Msg) {
    case WM_CLOSE:
      Close();
      message.Result = 0;
      return;
    case WM_QUERYENDSESSION:
      // Answering 1 lets the session end, 0 objects to it.
      message.Result = CloseQuery() ? 1 : 0;
      return;
    case WM_ENDSESSION:
      message.Result = 0;
      return;
    // Follows moves made by the user, since UpdateWindowBounds puts the window at left_ and top_
    // and would otherwise move it back.
    case WM_MOVE: {
      RECT outer{};
      GetWindowRect(handle_, &outer);
      left_ = outer.left;
      top_ = outer.top;
      break;
    }
    default:
      break;
  }
  TWinControl::Dispatch(message);
}
