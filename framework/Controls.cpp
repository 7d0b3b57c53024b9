/*
 * Ties a tree of control objects to a tree of system windows. Position, text, visibility and font
 * live in the object and are passed to the window while there is one, so a control can be set up
 * before its window is made on demand. Creating a window first makes the parent's, then those of
 * the children. Messages come in through StdWndProc, which finds the object by the pointer stored
 * with the window and runs WndProc, Dispatch and, for what nobody handles, DefaultHandler.
 */
#include "Controls.h"

#include <algorithm>

#include "Forms.h"

TControl::TControl(TComponent* AOwner) : TComponent(AOwner) {}

// A windowed control has already destroyed its window in ~TWinControl: here the object is a plain
// TControl, and the cast in RemoveControl no longer finds a TWinControl.
TControl::~TControl() {
  if (parent_) parent_->RemoveControl(this);
}

void TControl::SetParent(TWinControl* parent) {
  if (parent_ == parent) return;
  // Leaving the old parent destroys the window; InsertControl makes a new one if the new parent
  // has its window.
  if (parent_) parent_->RemoveControl(this);
  if (parent) parent->InsertControl(this);
}

void TControl::SetParentComponent(TComponent* Value) {
  if (auto* parent = dynamic_cast<TWinControl*>(Value)) SetParent(parent);
}

void TControl::SetBounds(int left, int top, int width, int height) {
  left_ = left;
  top_ = top;
  width_ = width;
  height_ = height;
}

void TControl::SetText(const std::string& text) {
  text_ = text;
  TextChanged();
}

void TControl::SetVisible(bool visible) { visible_ = visible; }

void TControl::ChangeScale(int M, int D) {
  // Multiplies in 64 bits before dividing, so large values do not overflow, and drops the
  // fraction: 75 scaled by 16 / 13 gives 92.
  auto scale = [M, D](int v) { return static_cast<int>(static_cast<long long>(v) * M / D); };
  SetBounds(scale(left_), scale(top_), scale(width_), scale(height_));
}

void TControl::Click() {
  // A copy: the handler may free this control, and its OnClick with it.
  if (TNotifyEvent handler = OnClick) handler(this);
}

TWinControl::TWinControl(TComponent* AOwner) : TControl(AOwner) {}

TWinControl::~TWinControl() {
  DestroyHandle();
  // Children are not freed here. Clearing their parent keeps their own destructors from calling
  // RemoveControl on a destroyed object.
  for (TControl* c : controls_) c->parent_ = nullptr;
  if (fontHandle_) DeleteObject(fontHandle_);
}

[[gnu::hot]] HWND TWinControl::Handle() {
  if (!handle_) CreateWnd();
  return handle_;
}

void TWinControl::FillCreateParams(CreateParams& params) {
  params.className = ClassName();
  params.style = parent_ ? WS_CHILD : WS_OVERLAPPED;
  if (parent_ && visible_) params.style |= WS_VISIBLE;
  if (TabStop) params.style |= WS_TABSTOP;
  params.x = left_;
  params.y = top_;
  params.width = width_;
  params.height = height_;
}

void TWinControl::CreateWnd() {
  HWND parentWnd = 0;
  if (parent_) {
    parentWnd = parent_->Handle();
    // The parent's handle creation made ours along with its other children.
    if (handle_) return;
  }
  CreateParams params;
  FillCreateParams(params);
  if (!parent_) parentWnd = params.wndParent;
  HINSTANCE instance = GetModuleHandleA(nullptr);
  if (!params.predefinedClass) {
    WNDCLASSA existing{};
    // A window class is registered once per class name; later controls of the same class find it.
    if (!GetClassInfoA(instance, params.className.c_str(), &existing)) {
      WNDCLASSA wc{};
      wc.lpfnWndProc = &TWinControl::StdWndProc;
      wc.hInstance = instance;
      wc.lpszClassName = params.className.c_str();
      RegisterClassA(&wc);
    }
  }
  // Above the dialog command ids (IDOK 1 to IDCONTINUE 11): the dialog keys send
  // WM_COMMAND with IDOK for Enter and IDCANCEL for Escape, which must never
  // pass for a click of a control.
  static int nextControlId = 100;
  HMENU id = parent_ ? (HMENU)(INT_PTR)nextControlId++ : nullptr;
  HWND wnd = CreateWindowExA(params.exStyle, params.className.c_str(), text_.c_str(), params.style,
                             params.x, params.y, params.width, params.height, parentWnd, id,
                             instance, this);
  if (!wnd) throw EOutOfResources(Format("Error creating window %s", params.className.c_str()));
  handle_ = wnd;
  // StdWndProc has stored this already for the framework's own classes. A predefined class has the
  // system's window procedure, so its pointer is set here.
  SetWindowLongPtrA(wnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  // The order matters: handle_ must be set before the font can be sent and before the children ask
  // for their parent's window.
  FontChanged();
  for (TControl* c : controls_)
    if (auto* w = dynamic_cast<TWinControl*>(c); w && !w->handle_) w->CreateWnd();
  HandleCreated();
}

void TWinControl::BeforeShow() {
  for (TControl* c : controls_)
    if (auto* w = dynamic_cast<TWinControl*>(c)) w->BeforeShow();
}

void TWinControl::DestroyWnd() {
  if (!handle_) return;
  // handle_ stays set during DestroyWindow, so the messages it sends still reach DefWindowProcA
  // through DefaultHandler.
  HWND wnd = handle_;
  DestroyWindow(wnd);
  // Children went with the window.
  std::vector<TWinControl*> pending{this};
  // Clears the handle of every windowed descendant, not just the direct children, so that each one
  // makes a new window when next asked.
  while (!pending.empty()) {
    TWinControl* w = pending.back();
    pending.pop_back();
    w->handle_ = 0;
    for (TControl* c : w->controls_)
      if (auto* cw = dynamic_cast<TWinControl*>(c)) pending.push_back(cw);
  }
}

void TWinControl::DestroyHandle() { DestroyWnd(); }

void TWinControl::InsertControl(TControl* control) {
  controls_.push_back(control);
  control->parent_ = this;
  control->Font()->Assign(&font_);  // every control uses its parent's font
  if (handle_)
    if (auto* w = dynamic_cast<TWinControl*>(control)) w->CreateWnd();
}

void TWinControl::RemoveControl(TControl* control) {
  controls_.erase(std::remove(controls_.begin(), controls_.end(), control), controls_.end());
  // Cleared only if it still points here, and before the window goes, so the control is already
  // detached when its DestroyHandle runs.
  if (control->parent_ == this) control->parent_ = nullptr;
  if (auto* w = dynamic_cast<TWinControl*>(control)) w->DestroyHandle();
}

void TWinControl::SetTabOrder(int order) { tabOrder_ = order; }

std::vector<TWinControl*> TWinControl::TabList() const {
  std::vector<TWinControl*> list;
  for (TControl* c : controls_)
    if (auto* w = dynamic_cast<TWinControl*>(c); w && w->TabStop && w->Visible()) list.push_back(w);
  // A stable sort leaves controls of equal order as they were inserted. Those never given an order
  // have -1 and come before 0.
  std::stable_sort(list.begin(), list.end(),
                   [](TWinControl* a, TWinControl* b) { return a->TabOrder() < b->TabOrder(); });
  return list;
}

void TWinControl::SetFocus() { ::SetFocus(Handle()); }

std::string TWinControl::GetText() const {
  if (!handle_) return text_;
  // Once there is a window its own text counts, including what the user typed. The buffer has room
  // for the closing null (6 bytes for 5 characters), and the resize cuts it to what was really
  // copied.
  int length = GetWindowTextLengthA(handle_);
  std::string text(static_cast<std::size_t>(length) + 1, '\0');
  int got = GetWindowTextA(handle_, text.data(), length + 1);
  text.resize(static_cast<std::size_t>(std::max(got, 0)));
  return text;
}

void TWinControl::SetText(const std::string& text) {
  text_ = text;
  if (handle_) SetWindowTextA(handle_, text.c_str());
  TextChanged();
}

void TWinControl::SetBounds(int left, int top, int width, int height) {
  TControl::SetBounds(left, top, width, height);
  UpdateWindowBounds();
}

void TWinControl::UpdateWindowBounds() {
  if (handle_) MoveWindow(handle_, left_, top_, width_, height_, TRUE);
}

void TWinControl::SetVisible(bool visible) {
  TControl::SetVisible(visible);
  if (handle_) ShowWindow(handle_, visible ? SW_SHOW : SW_HIDE);
}

void TWinControl::ChangeScale(int M, int D) {
  TControl::ChangeScale(M, D);
  for (TControl* c : controls_) c->ChangeScale(M, D);
}

void TWinControl::FontChanged() {
  if (!handle_) return;
  LOGFONTA lf = font_.ToLogFont();
  HFONT font = CreateFontIndirectA(&lf);
  // On failure the window keeps its present font, as the old one is deleted only after the new one
  // has been sent.
  if (!font) return;
  SendMessageA(handle_, WM_SETFONT, (WPARAM)font, TRUE);
  // The window no longer uses the one before.
  if (fontHandle_) DeleteObject(fontHandle_);
  fontHandle_ = font;
}

void TWinControl::WndProc(TMessage& message) { Dispatch(message); }

void TWinControl::Dispatch(TMessage& message) {
  // A command from a menu or a dialog key has no window in LParam and is left to the inherited
  // Dispatch.
  if (message.Msg == WM_COMMAND && message.LParam != 0) {
    // A child's notification: a button click reaches the button's OnClick.
    HWND child = (HWND)message.LParam;
    for (TControl* c : controls_)
      if (auto* w = dynamic_cast<TWinControl*>(c); w && w->handle_ == child) {
        // The handler may free the button or this parent, so after Click only the message is
        // touched; it belongs to StdWndProc.
        if (HIWORD(message.WParam) == BN_CLICKED) w->Click();
        message.Result = 0;
        return;
      }
  }
  TControl::Dispatch(message);
}

void TWinControl::DefaultHandler(TMessage& message) {
  message.Result =
      handle_ ? DefWindowProcA(handle_, message.Msg, message.WParam, message.LParam) : 0;
}

LRESULT CALLBACK TWinControl::StdWndProc(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  auto* control = reinterpret_cast<TWinControl*>(GetWindowLongPtrA(hWnd, GWLP_USERDATA));
  // CreateWindowExA passes its last argument along with this message. Messages that come earlier
  // find no control and get the default handling.
  if (!control && msg == WM_NCCREATE) {
    auto* cs = reinterpret_cast<CREATESTRUCTA*>(lParam);
    control = static_cast<TWinControl*>(cs->lpCreateParams);
    SetWindowLongPtrA(hWnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(control));
    // Needed before the message is dispatched: without a handle DefaultHandler answers 0, and 0
    // for WM_NCCREATE stops the creation of the window.
    if (control) control->handle_ = hWnd;
  }
  if (!control) return DefWindowProcA(hWnd, msg, wParam, lParam);
  TMessage message{msg, wParam, lParam, 0};
  try {
    // The control may be gone when this returns, so the lines below use only hWnd and the message.
    control->WndProc(message);
  } catch (const std::exception& error) {
    if (!Application) throw;
    Application->HandleException(error);
  }
  if (msg == WM_NCDESTROY) SetWindowLongPtrA(hWnd, GWLP_USERDATA, 0);
  return message.Result;
}
