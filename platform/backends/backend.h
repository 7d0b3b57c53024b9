// The one interface between the platform and what really shows things: the Qt
// desktop backend or the headless one. The platform keeps the authoritative
// window, timer and queue state; a backend mirrors what is visible and turns user
// input into calls on its BackendHost, which only posts messages or records state,
// so a backend never runs program code directly. Every entry is pure here: the
// headless backend answers each one harmlessly and is the base of a backend that
// has only some of them (the tests' recorder); the desktop backend answers them
// all itself.
#pragma once

#include <chrono>
#include <ctime>
#include <optional>
#include <string>
#include <vector>

#include "windows.h"

namespace platform {

using MonoClock = std::chrono::steady_clock;  // CLOCK_MONOTONIC
using MonoTime = MonoClock::time_point;

// MonoClock::now() read inline: the library's own sits on a code page that
// every tick would touch for it alone.
[[gnu::hot]] inline MonoTime MonoNow() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return MonoTime(std::chrono::duration_cast<MonoClock::duration>(
      std::chrono::seconds(now.tv_sec) + std::chrono::nanoseconds(now.tv_nsec)));
}

// What a backend shows for a window: one of the predefined controls, or a
// window of a class the program registered (a form, the application window).
enum class ControlKind { Window, Edit, Button, Static };

struct WindowInfo {
  ControlKind kind = ControlKind::Window;
  std::string text;
  DWORD style = 0;
  DWORD exStyle = 0;
  HWND parent = 0;
  int id = 0;   // control id of a child window
  RECT rect{};  // outer rect: screen coordinates, or the parent's client area for a child
};

struct MenuEntry {
  UINT id = 0;
  std::string text;  // with its '&' accelerator
  UINT flags = MF_STRING;
};

struct IconImage {
  int width = 0;
  int height = 0;
  std::vector<std::uint32_t> argb;  // width * height pixels, row by row
  // The same icon drawn by hand for the small sizes panels show it at, smallest
  // first; empty for most icons. Only the tray offers them: the window keeps
  // the icon itself.
  std::vector<IconImage> smallSizes;
};

// What a backend may call. Every call is safe from the backend's event handling.
class BackendHost {
 public:
  virtual ~BackendHost() = default;
  // Posts to the thread's queue, as PostMessageA.
  virtual void Post(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam) = 0;
  // Ends a modal box or menu opened with the given id (result: IDOK, or the
  // chosen menu item's id, 0 for none).
  virtual void EndModal(int modalId, int result) = 0;
  // The user changed an edit control's text.
  virtual void TextEdited(HWND hWnd, const std::string& text) = 0;
  // The user or the window manager moved or minimised a top-level window.
  virtual void WindowMoved(HWND hWnd, const RECT& rect) = 0;
  virtual void WindowIconic(HWND hWnd, bool iconic) = 0;
  // The desktop session is ending (session manager request).
  virtual void SessionEnding() = 0;
  // Pixels of an icon handle, nullptr for an unknown handle.
  virtual const IconImage* Icon(HICON icon) = 0;
};

class Backend {
 public:
  virtual ~Backend() = default;
  virtual const char* Name() const = 0;
  // Whether a person sees what it shows (a desktop, or a test standing in for one).
  virtual bool ShowsWindows() const = 0;
  virtual void Attach(BackendHost* host) = 0;

  // Blocks until input was handed to the host, wakeFd is readable, or the
  // timeout (none: no timer) has passed. Never polls. The platform works the
  // timeout out on its own clock, so a backend needs to know none.
  virtual void Wait(std::optional<MonoClock::duration> timeout, int wakeFd) = 0;

  // Windows, as the platform creates and changes them.
  virtual void WindowCreated(HWND hWnd, const WindowInfo& info) = 0;
  virtual void WindowDestroyed(HWND hWnd) = 0;
  virtual void WindowShown(HWND hWnd, int cmdShow) = 0;
  virtual void WindowTextSet(HWND hWnd, const std::string& text) = 0;
  virtual void WindowRectSet(HWND hWnd, const RECT& rect) = 0;
  virtual void WindowFontSet(HWND hWnd, const LOGFONTA& font) = 0;
  virtual void WindowIconSet(HWND hWnd, HICON icon) = 0;
  virtual void WindowEnabled(HWND hWnd, bool enabled) = 0;
  virtual void Foreground(HWND hWnd) = 0;
  virtual void Focus(HWND hWnd) = 0;

  // Measurements.
  virtual SIZE TextExtent(const LOGFONTA& font, const std::string& text) = 0;
  virtual RECT VirtualScreen() = 0;
  virtual int LogicalDpi() = 0;
  // Frame around the client area of a top-level window of this style
  // (left, top, right, bottom thickness).
  virtual RECT FrameMargins(DWORD style) = 0;
  virtual POINT CursorPos() = 0;

  // Shell icons: the record as Shell_NotifyIconA received it.
  virtual BOOL NotifyIcon(DWORD message, const NOTIFYICONDATAA& data) = 0;

  // Modal things: shown until the backend calls host->EndModal(modalId, ...).
  virtual void OpenMenu(int modalId, HWND owner, const std::vector<MenuEntry>& items, POINT at) = 0;
  virtual void OpenMessageBox(int modalId, HWND owner, const std::string& text,
                              const std::string& caption, UINT type) = 0;
  // Takes down a box or menu that the platform ended itself (its loop took
  // WM_QUIT); the backend must not call EndModal for it any more.
  virtual void CloseModal(int modalId) = 0;
};

}  // namespace platform
