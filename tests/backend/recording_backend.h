// A backend for tests: records what the program shows (windows, shell icons,
// boxes, menus) and lets a test act as a person would: click, double-click,
// type, close, answer a box. The rest is the headless backend's: its text
// measurement (at the dpi a test sets), frame, the shell's rules for icons,
// and, without an idle hook, its wait on the wake descriptor with a timeout.
#pragma once

#include <functional>
#include <map>
#include <utility>

#include "headless/headless_backend.h"

namespace tovik_test {

using platform::BackendHost;
using platform::IconImage;
using platform::MenuEntry;
using platform::MonoTime;
using platform::WindowInfo;

class RecordingBackend : public platform::HeadlessBackend {
 public:
  struct ShellCall {
    DWORD message;
    NOTIFYICONDATAA data;
  };
  struct Box {
    int modalId;
    HWND owner;
    std::string text;
    std::string caption;
    UINT type;
    bool open;
  };
  struct Menu {
    int modalId;
    HWND owner;
    std::vector<MenuEntry> items;
    POINT at;
    bool open;
  };
  struct Window {
    WindowInfo info;
    int shown = SW_HIDE;  // last ShowWindow command
    bool visible = false;
    bool enabled = true;
    HICON icon = 0;
    LOGFONTA font{};
  };

  RecordingBackend();
  const char* Name() const override { return "recording"; }
  bool ShowsWindows() const override { return true; }  // to the test, as to a person
  void Wait(std::optional<platform::MonoClock::duration> timeout, int wakeFd) override;

  void WindowCreated(HWND hWnd, const WindowInfo& info) override;
  void WindowDestroyed(HWND hWnd) override;
  void WindowShown(HWND hWnd, int cmdShow) override;
  void WindowTextSet(HWND hWnd, const std::string& text) override;
  void WindowRectSet(HWND hWnd, const RECT& rect) override;
  void WindowFontSet(HWND hWnd, const LOGFONTA& font) override;
  void WindowIconSet(HWND hWnd, HICON icon) override;
  void WindowEnabled(HWND hWnd, bool enabled) override;
  void Foreground(HWND hWnd) override { foreground = hWnd; }
  void Focus(HWND hWnd) override { focus = hWnd; }

  // The figures a test sets below.
  RECT VirtualScreen() override { return desktop; }
  int LogicalDpi() override { return dpi; }
  POINT CursorPos() override { return cursor; }

  BOOL NotifyIcon(DWORD message, const NOTIFYICONDATAA& data) override;
  void OpenMenu(int modalId, HWND owner, const std::vector<MenuEntry>& items, POINT at) override;
  void OpenMessageBox(int modalId, HWND owner, const std::string& text, const std::string& caption,
                      UINT type) override;
  void CloseModal(int modalId) override;

  // --- What the program showed (tests read these). ---
  std::vector<ShellCall> shellCalls;
  // Icons present now, by (hWnd, uID).
  const std::map<IconKey, NOTIFYICONDATAA>& icons = Icons();
  std::vector<Box> boxes;
  std::vector<Menu> menus;
  std::map<HWND, Window> windows;
  HWND foreground = 0;
  HWND focus = 0;

  // --- Settings a test may change; at first the headless backend's. ---
  RECT desktop = HeadlessBackend::VirtualScreen();
  int dpi = HeadlessBackend::LogicalDpi();
  POINT cursor = HeadlessBackend::CursorPos();
  bool shellAccepts = true;  // Shell_NotifyIconA's answer
  // Boxes stay open until AnswerBox when true; otherwise they are answered OK at
  // once (and written to standard error when echoBoxes is set).
  bool holdBoxes = false;
  bool echoBoxes = true;
  // Tests: called instead of really waiting, with the deadline the loop waits for.
  // It may act (click, answer, advance a test clock); the loop then goes on.
  std::function<void(std::optional<MonoTime> deadline)> onIdle;

  // --- Acting as a person. Each posts what the desktop would post. ---
  void TrayMouse(HWND hWnd, UINT uID, UINT mouseMessage);  // WM_LBUTTONDOWN, ...
  void TrayDoubleClick(HWND hWnd, UINT uID);               // press, then double click
  void Click(HWND button);                                 // WM_COMMAND BN_CLICKED to its parent
  void Type(HWND edit, const std::string& text);           // replaces the edit's text
  void CloseWindow(HWND hWnd);                             // the close box
  void Minimize(HWND hWnd);
  void AnswerBox(int modalId, int result = IDOK);
  void ChooseMenuItem(int modalId, UINT itemId);  // 0 dismisses the menu
  void EndSession();                              // the session manager's request
  // The open box or menu shown last, or nullptr.
  Box* OpenBox();
  Menu* OpenMenuShown();
  // The window whose text is given, among windows of that kind (none: any).
  HWND FindWindow(const std::string& text, std::optional<platform::ControlKind> kind = {}) const;
  // Pixels of an icon handle as the desktop would get them, nullptr if unknown.
  const IconImage* IconImageOf(HICON icon) const;
};

}  // namespace tovik_test
