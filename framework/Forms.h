// Forms and the application object.
#pragma once

#include <optional>
#include <string>

#include "Controls.h"
#include "support/FormTable.h"
#include "StdCtrls.h"

enum TBorderIcon : unsigned { biSystemMenu = 1, biMinimize = 2, biMaximize = 4, biHelp = 8 };
enum TPosition {
  poDesigned,
  poDefault,
  poDefaultPosOnly,
  poDefaultSizeOnly,
  poScreenCenter,
  poDesktopCenter
};
enum TCloseAction { caNone, caHide, caFree, caMinimize };

class TForm : public TWinControl {
 public:
  explicit TForm(TComponent* AOwner);
  ~TForm() override;
  const char* ClassName() const override { return "TForm"; }

  // Reads the layout stored for the form's class (resource named after the
  // class in upper case), then runs OnCreate; an error in OnCreate goes to the
  // application's error report and creation goes on.
  void AfterConstruction() override;
  // Hides the window, destroys it, then the controls, then the other owned
  // components last-created first.
  void BeforeDestruction() override;

  std::string Caption() const { return GetText(); }
  void SetCaption(const std::string& caption) { SetText(caption); }

  // Visible and in front; an already visible window is only brought to the front.
  void Show();
  void Hide();
  // Closing the main form terminates the application instead of hiding it.
  void Close();
  bool CloseQuery();

  int ClientWidth() const { return clientWidth_; }
  int ClientHeight() const { return clientHeight_; }
  void SetClientWidth(int w);
  void SetClientHeight(int h);

  TBorderStyle BorderStyle = bsSizeable;
  unsigned BorderIcons = biSystemMenu | biMinimize | biMaximize;
  TPosition Position = poDesigned;
  TColor Color = clBtnFace;
  int PixelsPerInch = 96;
  int TextHeight = 13;
  bool OldCreateOrder = false;
  TNotifyEvent OnCreate;

  void Dispatch(TMessage& message) override;

  // The form class's fields and handlers by name; a form class with components
  // or handlers of its own returns its table.
  virtual const TFormTable& Published() const {
    static constexpr TFormTable none;
    return none;
  }
  bool SetFieldByName(const std::string& name, TComponent* component) override {
    return Published().BindField(*this, name, component);
  }
  TNotifyEvent MethodAddress(const std::string& name) override {
    return Published().Method(*this, name);
  }

 protected:
  // Owned by the application window, which alone carries the taskbar button.
  void FillCreateParams(CreateParams& params) override;
  void HandleCreated() override;
  // Scaling for a display whose logical dpi differs from PixelsPerInch.
  void ScaleForDisplay();

 private:
  void CenterOnDesktop();
  void FocusFirstControl();
  // The background and the controls' backgrounds in Color (Forms_Color.cpp).
  bool ColorMessage(TMessage& message);
  HBRUSH ColorBrush();
  // Enter on a focused button clicks it: the dialog keys ask for the default id.
  bool DefaultIdMessage(TMessage& message);
  HBRUSH brush_ = 0;
  TColor brushColor_ = 0;
  int clientWidth_ = 0;
  int clientHeight_ = 0;
  bool shownBefore_ = false;
};

class TApplication : public TComponent {
 public:
  explicit TApplication(TComponent* AOwner);
  ~TApplication() override;
  const char* ClassName() const override { return "TApplication"; }

  void Initialize();
  bool ShowMainForm = true;
  const std::string& Title() const { return title_; }
  void SetTitle(const std::string& title);
  TForm* MainForm() const { return mainForm_; }
  // The hidden application window that carries the taskbar button.
  HWND Handle() const { return handle_; }
  bool Terminated() const { return terminated_; }

  // Creates a form owned by the application; the first becomes MainForm.
  template <class T>
  void CreateForm(T*& reference) {
    T* form = new T(this);
    reference = form;
    try {
      form->AfterConstruction();
    } catch (...) {
      reference = nullptr;
      Free(form);
      throw;
    }
    if (!mainForm_) {
      form->HandleNeeded();
      mainForm_ = form;
    }
  }

  // The loop: dispatches until the terminated flag is set (by the quit message
  // or the end of the session). Errors escaping a handler go to HandleException.
  void Run();
  // Posts the quit message; the loop ends when it takes it.
  void Terminate();
  // Modal error box: caption Title, the message with a full stop added when its
  // last character sorts after '.', stop icon, OK. At most one is open: a
  // report while one is open waits, and when that box is closed the last
  // report that came meanwhile is shown (the ones before it are dropped).
  // Each report is also written to the event log (the error's EventType and
  // EventId); where nobody sees windows (a service), only there.
  void HandleException(const std::exception& error);
  void ShowException(const std::string& message, WORD eventType = EVENTLOG_ERROR_TYPE,
                     const TEventId* eventId = nullptr);
  // One record in the event log under the application's title.
  void LogEvent(WORD eventType, const std::string& text, const TEventId* eventId = nullptr);
  // The form shown or hidden: the taskbar button follows the visible forms.
  void FormVisibilityChanged();
  void EndSession() { terminated_ = true; }

 private:
  bool ProcessMessage(MSG& msg);
  // Tab, mnemonics, Enter and Escape in a form: IsDialogMessageA, which also
  // dispatches every other message of the form and its controls (Forms_DialogKeys.cpp).
  bool IsDialogKeyMessage(MSG& msg);
  std::string title_;
  HWND handle_ = 0;
  TForm* mainForm_ = nullptr;
  bool terminated_ = false;
  bool quitPosted_ = false;  // Terminate was called: the program is ending
  bool showingError_ = false;
  std::optional<std::string> waitingError_;
};

// The program's application object, created by InitApplication before any form
// and freed by DoneApplication after the loop (the exit clean-up).
extern TApplication* Application;
void InitApplication();
void DoneApplication();

// Last resort for an error nobody caught: the "Application Error" box.
void ShowLastResortError(const std::exception& error);
