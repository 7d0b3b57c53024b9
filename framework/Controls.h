// Controls: every control is a child window of the form (classes EDIT, BUTTON,
// STATIC), created with its parent's window.
#pragma once

#include <string>
#include <vector>

#include "Classes.h"
#include "Graphics.h"

class TWinControl;

class TControl : public TComponent {
 public:
  explicit TControl(TComponent* AOwner);
  ~TControl() override;
  const char* ClassName() const override { return "TControl"; }

  TWinControl* Parent() const { return parent_; }
  virtual void SetParent(TWinControl* parent);
  void SetParentComponent(TComponent* Value) override;

  int Left() const { return left_; }
  int Top() const { return top_; }
  int Width() const { return width_; }
  int Height() const { return height_; }
  virtual void SetBounds(int left, int top, int width, int height);
  void SetLeft(int v) { SetBounds(v, top_, width_, height_); }
  void SetTop(int v) { SetBounds(left_, v, width_, height_); }
  void SetWidth(int v) { SetBounds(left_, top_, v, height_); }
  void SetHeight(int v) { SetBounds(left_, top_, width_, v); }

  // Caption of a label or button, text of an edit, caption of a form.
  virtual std::string GetText() const { return text_; }
  virtual void SetText(const std::string& text);

  TFont* Font() { return &font_; }
  bool Visible() const { return visible_; }
  virtual void SetVisible(bool visible);

  // Scales position and size by M / D (the form's scaling rule).
  virtual void ChangeScale(int M, int D);
  // Font changed in place: a window that exists is given it.
  virtual void FontChanged() {}

  TNotifyEvent OnClick;
  virtual void Click();

 protected:
  virtual void TextChanged() {}
  friend class TWinControl;
  std::string text_;
  TFont font_;
  TWinControl* parent_ = nullptr;
  int left_ = 0, top_ = 0, width_ = 0, height_ = 0;
  bool visible_ = true;
};

class TWinControl : public TControl {
 public:
  explicit TWinControl(TComponent* AOwner);
  ~TWinControl() override;
  const char* ClassName() const override { return "TWinControl"; }

  // The window, created (with the parent's) on first use.
  HWND Handle();
  bool HandleAllocated() const { return handle_ != 0; }
  void HandleNeeded() { Handle(); }
  void DestroyHandle();

  void InsertControl(TControl* control);
  void RemoveControl(TControl* control);

  int TabOrder() const { return tabOrder_; }
  void SetTabOrder(int order);
  bool TabStop = false;
  // Child controls that take the focus, in tab order.
  std::vector<TWinControl*> TabList() const;
  void SetFocus();

  std::string GetText() const override;
  void SetText(const std::string& text) override;
  void SetBounds(int left, int top, int width, int height) override;
  void SetVisible(bool visible) override;
  void ChangeScale(int M, int D) override;
  void FontChanged() override;
  // The font the window draws with (0 before the window exists).
  HFONT FontHandle() const { return fontHandle_; }

  // The message entry of the window: Dispatch, then DefaultHandler, which calls
  // the window's default procedure. Errors go to the application's report.
  virtual void WndProc(TMessage& message);
  void DefaultHandler(TMessage& message) override;
  void Dispatch(TMessage& message) override;

  // The window procedure of every framework window: finds the control.
  static LRESULT CALLBACK StdWndProc(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam);

 protected:
  struct CreateParams {
    std::string className;  // registered with StdWndProc unless predefined
    bool predefinedClass = false;
    DWORD style = 0;
    DWORD exStyle = 0;
    int x = 0, y = 0, width = 0, height = 0;
    HWND wndParent = 0;  // the owner of a top-level window
  };
  virtual void FillCreateParams(CreateParams& params);
  virtual void CreateWnd();
  virtual void DestroyWnd();
  // The control's window was made; children are created after this.
  virtual void HandleCreated() {}
  // Its top-level window is about to be shown: work put off while it was hidden.
  virtual void BeforeShow();
  void UpdateWindowBounds();

  HWND handle_ = 0;
  HFONT fontHandle_ = 0;  // made from font_, owned
  std::vector<TControl*> controls_;
  int tabOrder_ = -1;
};
