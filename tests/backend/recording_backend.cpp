/*
 * Keeps an in-memory picture of windows, shell icons, message boxes and menus, and turns a test's
 * simulated actions into messages or modal results. Calls from the program fill windows, icons,
 * boxes and menus; the acting methods look up those same records and then call the attached host.
 * Destroyed windows and deleted icons leave their maps, while closed boxes and menus stay in their
 * lists with open cleared, so a test can still read them. Without a host the acting methods
 * deliver nothing, so Attach has to come first.
 */
#include "recording_backend.h"

#include <poll.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <cstdio>
#include <cstdlib>

#include "services.h"

namespace tovik_test {

using platform::CurrentClock;
using platform::MonoClock;

namespace {
// Whole milliseconds, rounded up so the wait never ends before the timer is due.
int TimeoutMs(std::optional<MonoClock::duration> timeout) {
  // poll takes -1 as no limit, so without a timer just the descriptor or a signal ends the wait.
  if (!timeout) return -1;
  // A remaining 1.2 ms becomes 2; truncated to 1, poll could return early and the loop would find
  // nothing due.
  const auto ms = std::chrono::ceil<std::chrono::milliseconds>(*timeout).count();
  // An overdue timer gives a negative count, which poll would read as an endless wait, so it
  // becomes 0.
  return static_cast<int>(std::clamp<long long>(ms, 0, INT_MAX));
}
}  // namespace

RecordingBackend::RecordingBackend() = default;

void RecordingBackend::Wait(std::optional<platform::MonoClock::duration> timeout, int wakeFd) {
  if (onIdle) {
    // Tests drive the test clock: they are given the moment the timer is due.
    std::optional<MonoTime> deadline;
    // The timeout is relative, the hook's deadline absolute: at clock 500 ms with 20 ms left, the
    // hook gets 520 ms. It stays empty when no timer is pending.
    if (timeout) deadline = CurrentClock().Monotonic() + *timeout;
    onIdle(deadline);
    return;
  }
  // With a negative wakeFd the count passed is 0, which turns poll into a plain sleep for the
  // timeout.
  pollfd fd{wakeFd, POLLIN, 0};
  // A signal interrupts the wait as well (EINTR); the loop looks again either way.
  poll(&fd, wakeFd >= 0 ? 1 : 0, TimeoutMs(timeout));
}

void RecordingBackend::WindowCreated(HWND hWnd, const WindowInfo& info) {
  Window& window = windows[hWnd];
  // Starts from defaults, so a handle that already has an entry does not keep its earlier icon,
  // font or show command.
  window = Window{};
  window.info = info;
  // Both flags come from the style bits; shown stays SW_HIDE until WindowShown, even for a window
  // created visible.
  window.visible = info.style & WS_VISIBLE;
  window.enabled = !(info.style & WS_DISABLED);
}

void RecordingBackend::WindowDestroyed(HWND hWnd) {
  windows.erase(hWnd);
  // Neither field may go on naming a window that has left the map.
  if (foreground == hWnd) foreground = 0;
  if (focus == hWnd) focus = 0;
}

void RecordingBackend::WindowShown(HWND hWnd, int cmdShow) {
  // Looks up with find, as the setters below do: operator[] would create an entry for an unknown
  // handle, and FindWindow could then return it.
  if (auto it = windows.find(hWnd); it != windows.end()) {
    it->second.shown = cmdShow;
    it->second.visible = cmdShow != SW_HIDE;
  }
}

void RecordingBackend::WindowTextSet(HWND hWnd, const std::string& text) {
  if (auto it = windows.find(hWnd); it != windows.end()) it->second.info.text = text;
}

void RecordingBackend::WindowRectSet(HWND hWnd, const RECT& rect) {
  if (auto it = windows.find(hWnd); it != windows.end()) it->second.info.rect = rect;
}

void RecordingBackend::WindowFontSet(HWND hWnd, const LOGFONTA& font) {
  if (auto it = windows.find(hWnd); it != windows.end()) it->second.font = font;
}

void RecordingBackend::WindowIconSet(HWND hWnd, HICON icon) {
  if (auto it = windows.find(hWnd); it != windows.end()) it->second.icon = icon;
}

void RecordingBackend::WindowEnabled(HWND hWnd, bool enabled) {
  if (auto it = windows.find(hWnd); it != windows.end()) it->second.enabled = enabled;
}

// Cell height: the character height plus a little leading, as the usual fonts.
SIZE RecordingBackend::TextExtent(const LOGFONTA& font, const std::string& text) {
  // Multiplies before dividing to keep the fraction: 5 characters at 120 dpi give 3600 / 96 = 37,
  // while 120 / 96 taken first would give 30.
  const LONG width = static_cast<LONG>(text.size()) * 6 * dpi / 96;
  // A negative lfHeight is a character height, so -11 yields 13; a positive one is already the
  // cell height. Zero asks for the default, 13 at 96 dpi and 16 at 120.
  LONG height = font.lfHeight < 0 ? -font.lfHeight + 2 : font.lfHeight;
  if (height == 0) height = 13 * dpi / 96;
  return SIZE{width, height};
}

// Left, top (caption included), right, bottom.
RECT RecordingBackend::FrameMargins(DWORD style) {
  // WS_CAPTION consists of two bits, one of them WS_BORDER, so a plain nonzero test would give a
  // bordered window without a caption the full frame.
  if ((style & WS_CAPTION) != WS_CAPTION) return RECT{};
  const LONG border = (style & WS_THICKFRAME) ? 4 : 3;
  // A sizable window gets 4, 23, 4, 4 and a fixed one 3, 22, 3, 3.
  return RECT{border, border + 19, border, border};
}

// Follows the shell: NIM_ADD of an icon that exists and NIM_MODIFY or NIM_DELETE
// of one that does not fail; NIM_MODIFY changes only the fields its flags name.
BOOL RecordingBackend::NotifyIcon(DWORD message, const NOTIFYICONDATAA& data) {
  // Recorded before any check, so a test also sees the calls that were refused.
  shellCalls.push_back(ShellCall{message, data});
  if (!shellAccepts) return FALSE;
  const auto key = std::make_pair(data.hWnd, data.uID);
  const auto it = icons.find(key);
  switch (message) {
    case NIM_ADD:
      if (it != icons.end()) return FALSE;
      icons.emplace(key, data);
      return TRUE;
    case NIM_MODIFY: {
      if (it == icons.end()) return FALSE;
      NOTIFYICONDATAA& shown = it->second;
      if (data.uFlags & NIF_MESSAGE) shown.uCallbackMessage = data.uCallbackMessage;
      if (data.uFlags & NIF_ICON) shown.hIcon = data.hIcon;
      if (data.uFlags & NIF_TIP)
        std::copy(std::begin(data.szTip), std::end(data.szTip), shown.szTip);
      // Flags accumulate: an icon added without NIF_MESSAGE starts to answer TrayMouse once a
      // later modify supplies the callback message.
      shown.uFlags |= data.uFlags;
      return TRUE;
    }
    case NIM_DELETE:
      if (it == icons.end()) return FALSE;
      icons.erase(it);
      return TRUE;
    default:
      return FALSE;
  }
}

void RecordingBackend::OpenMenu(int modalId, HWND owner, const std::vector<MenuEntry>& items,
                                POINT at) {
  menus.push_back(Menu{modalId, owner, items, at, true});
}

void RecordingBackend::OpenMessageBox(int modalId, HWND owner, const std::string& text,
                                      const std::string& caption, UINT type) {
  // The record must be in the list before AnswerBox runs, because that finds the box by its id.
  boxes.push_back(Box{modalId, owner, text, caption, type, true});
  if (holdBoxes) return;
  if (echoBoxes) std::fprintf(stderr, "%s: %s\n", caption.c_str(), text.c_str());
  AnswerBox(modalId, IDOK);
}

void RecordingBackend::CloseModal(int modalId) {
  for (Box& box : boxes) {
    // Clears the flag without calling EndModal: here the program closes the modal, so no answer
    // goes back.
    if (box.modalId == modalId) box.open = false;
  }
  for (Menu& menu : menus) {
    if (menu.modalId == modalId) menu.open = false;
  }
}

void RecordingBackend::TrayMouse(HWND hWnd, UINT uID, UINT mouseMessage) {
  const auto it = icons.find(std::make_pair(hWnd, uID));
  if (it == icons.end() || !(it->second.uFlags & NIF_MESSAGE) || !host_) return;
  // The icon's id travels in wParam and the mouse message in lParam, the classic layout of a tray
  // callback.
  host_->Post(hWnd, it->second.uCallbackMessage, uID, static_cast<LPARAM>(mouseMessage));
}

void RecordingBackend::TrayDoubleClick(HWND hWnd, UINT uID) {
  // The press is posted first, so the program handles a single press before it learns of the
  // double click.
  TrayMouse(hWnd, uID, WM_LBUTTONDOWN);
  TrayMouse(hWnd, uID, WM_LBUTTONDBLCLK);
}

void RecordingBackend::Click(HWND button) {
  const auto it = windows.find(button);
  if (it == windows.end() || !it->second.enabled || !host_) return;  // no one can click it
  const WindowInfo& info = it->second.info;
  // WM_COMMAND goes to the parent, with the control id in the low word and BN_CLICKED in the high
  // word.
  host_->Post(info.parent, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(info.id), BN_CLICKED),
              static_cast<LPARAM>(button));
}

void RecordingBackend::Type(HWND edit, const std::string& text) {
  const auto it = windows.find(edit);
  if (it == windows.end() || !host_) return;
  it->second.info.text = text;
  host_->TextEdited(edit, text);
}

void RecordingBackend::CloseWindow(HWND hWnd) {
  if (host_) host_->Post(hWnd, WM_SYSCOMMAND, SC_CLOSE, 0);
}

void RecordingBackend::Minimize(HWND hWnd) {
  if (host_) host_->Post(hWnd, WM_SYSCOMMAND, SC_MINIMIZE, 0);
}

void RecordingBackend::AnswerBox(int modalId, int result) {
  for (Box& box : boxes) {
    if (box.modalId == modalId && box.open) {
      // Cleared before the host hears of it, so a second answer for the same id finds nothing
      // open.
      box.open = false;
      if (host_) host_->EndModal(modalId, result);
    }
  }
}

void RecordingBackend::ChooseMenuItem(int modalId, UINT itemId) {
  for (Menu& menu : menus) {
    if (menu.modalId == modalId && menu.open) {
      menu.open = false;
      if (host_) host_->EndModal(modalId, static_cast<int>(itemId));
    }
  }
}

void RecordingBackend::EndSession() {
  if (host_) host_->SessionEnding();
}

// Searches from the newest box back. The pointer refers into the vector, so do not keep it across
// a call that may open another box.
RecordingBackend::Box* RecordingBackend::OpenBox() {
  for (auto it = boxes.rbegin(); it != boxes.rend(); ++it) {
    if (it->open) return &*it;
  }
  return nullptr;
}

RecordingBackend::Menu* RecordingBackend::OpenMenuShown() {
  for (auto it = menus.rbegin(); it != menus.rend(); ++it) {
    if (it->open) return &*it;
  }
  return nullptr;
}

// When several windows match, the one with the lowest handle wins, since the map is ordered by
// handle; 0 means no match.
HWND RecordingBackend::FindWindow(const std::string& text,
                                  std::optional<platform::ControlKind> kind) const {
  for (const auto& [hWnd, window] : windows) {
    if (window.info.text == text && (!kind || window.info.kind == *kind)) {
      return hWnd;
    }
  }
  return 0;
}

const IconImage* RecordingBackend::IconImageOf(HICON icon) const {
  return host_ ? host_->Icon(icon) : nullptr;
}

}  // namespace tovik_test
