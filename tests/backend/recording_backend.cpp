/*
 * Keeps a record of each window, shell call, message box and menu reported to it, and turns
 * simulated input back into messages or results for the host. The two directions meet in the
 * records: a click looks up the window's parent and id, a tray event looks up the icon's callback
 * message, and an answer looks up an open box by its modal id. Destroyed windows leave their map,
 * while closed boxes and menus stay listed with their open flag cleared, so a test can still read
 * them. Without a host, simulated input is dropped.
 */
#include "recording_backend.h"

#include "services.h"

namespace tovik_test {

using platform::CurrentClock;

RecordingBackend::RecordingBackend() = default;

// With a hook set, nothing blocks and wakeFd is not watched, so the hook itself has to move things
// on, by advancing the clock or posting input.
void RecordingBackend::Wait(std::optional<platform::MonoClock::duration> timeout, int wakeFd) {
  if (onIdle) {
    // Tests drive the test clock: they are given the moment the timer is due.
    std::optional<MonoTime> deadline;
    // The timeout is relative, the hook's deadline absolute: at 10 s on the current clock, a
    // timeout of 250 ms gives 10.25 s. No timeout leaves the deadline empty.
    if (timeout) deadline = CurrentClock().Monotonic() + *timeout;
    onIdle(deadline);
    return;
  }
  HeadlessBackend::Wait(timeout, wakeFd);
}

void RecordingBackend::WindowCreated(HWND hWnd, const WindowInfo& info) {
  Window& window = windows[hWnd];
  // Resets the whole entry, so a handle seen before keeps no old icon, font or show command.
  window = Window{};
  window.info = info;
  window.visible = info.style & WS_VISIBLE;
  window.enabled = !(info.style & WS_DISABLED);
}

void RecordingBackend::WindowDestroyed(HWND hWnd) {
  windows.erase(hWnd);
  if (foreground == hWnd) foreground = 0;
  if (focus == hWnd) focus = 0;
}

void RecordingBackend::WindowShown(HWND hWnd, int cmdShow) {
  // Uses find, not operator[], so a call for an unknown or destroyed handle adds no entry; the
  // setters below do the same.
  if (auto it = windows.find(hWnd); it != windows.end()) {
    it->second.shown = cmdShow;
    // Any command but SW_HIDE counts as visible, SW_MINIMIZE included.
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

// Every call, and the shell's answer unless a test makes it refuse.
BOOL RecordingBackend::NotifyIcon(DWORD message, const NOTIFYICONDATAA& data) {
  shellCalls.push_back(ShellCall{message, data});
  // A refused call is already in shellCalls but never reaches the headless backend.
  if (!shellAccepts) return FALSE;
  return HeadlessBackend::NotifyIcon(message, data);
}

void RecordingBackend::OpenMenu(int modalId, HWND owner, const std::vector<MenuEntry>& items,
                                POINT at) {
  menus.push_back(Menu{modalId, owner, items, at, true});
}

void RecordingBackend::OpenMessageBox(int modalId, HWND owner, const std::string& text,
                                      const std::string& caption, UINT type) {
  // Recorded as open first, because AnswerBox below only ends a box it finds open in this list.
  boxes.push_back(Box{modalId, owner, text, caption, type, true});
  if (holdBoxes) return;
  if (echoBoxes) {
    // As without a display: written to standard error and answered OK.
    boxes.back().open = false;
    HeadlessBackend::OpenMessageBox(modalId, owner, text, caption, type);
  } else {
    AnswerBox(modalId, IDOK);
  }
}

void RecordingBackend::CloseModal(int modalId) {
  for (Box& box : boxes) {
    if (box.modalId == modalId) box.open = false;
  }
  for (Menu& menu : menus) {
    if (menu.modalId == modalId) menu.open = false;
  }
}

void RecordingBackend::TrayMouse(HWND hWnd, UINT uID, UINT mouseMessage) {
  const auto it = icons.find(std::make_pair(hWnd, uID));
  // uCallbackMessage holds a value only when NIF_MESSAGE is set; an icon without it gets no mouse
  // messages.
  if (it == icons.end() || !(it->second.uFlags & NIF_MESSAGE) || !Host()) return;
  Host()->Post(hWnd, it->second.uCallbackMessage, uID, static_cast<LPARAM>(mouseMessage));
}

void RecordingBackend::TrayDoubleClick(HWND hWnd, UINT uID) {
  TrayMouse(hWnd, uID, WM_LBUTTONDOWN);
  TrayMouse(hWnd, uID, WM_LBUTTONDBLCLK);
}

void RecordingBackend::Click(HWND button) {
  const auto it = windows.find(button);
  if (it == windows.end() || !it->second.enabled || !Host()) return;  // no one can click it
  const WindowInfo& info = it->second.info;
  // The control id goes in the low word and the notification in the high word: id 5 with
  // BN_CLICKED, which is 0, gives a wParam of 5.
  Host()->Post(info.parent, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(info.id), BN_CLICKED),
               static_cast<LPARAM>(button));
}

void RecordingBackend::Type(HWND edit, const std::string& text) {
  const auto it = windows.find(edit);
  if (it == windows.end() || !Host()) return;
  // Stored before the host is told, so code that runs from TextEdited already finds the new text
  // here.
  it->second.info.text = text;
  Host()->TextEdited(edit, text);
}

void RecordingBackend::CloseWindow(HWND hWnd) {
  if (Host()) Host()->Post(hWnd, WM_SYSCOMMAND, SC_CLOSE, 0);
}

void RecordingBackend::Minimize(HWND hWnd) {
  if (Host()) Host()->Post(hWnd, WM_SYSCOMMAND, SC_MINIMIZE, 0);
}

void RecordingBackend::AnswerBox(int modalId, int result) {
  for (Box& box : boxes) {
    if (box.modalId == modalId && box.open) {
      // Cleared before EndModal, so a second answer to the same box does nothing.
      box.open = false;
      if (Host()) Host()->EndModal(modalId, result);
    }
  }
}

void RecordingBackend::ChooseMenuItem(int modalId, UINT itemId) {
  for (Menu& menu : menus) {
    if (menu.modalId == modalId && menu.open) {
      menu.open = false;
      if (Host()) Host()->EndModal(modalId, static_cast<int>(itemId));
    }
  }
}

void RecordingBackend::EndSession() {
  if (Host()) Host()->SessionEnding();
}

// Searches from the newest: with three boxes of which the last is answered, the second is
// returned. The pointer leads into the vector, so don't keep it once another box may open.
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

// The text must match exactly, and hidden windows count too. If several match, the lowest handle
// wins, since the map is ordered by handle; 0 means no match.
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
  return Host() ? Host()->Icon(icon) : nullptr;
}

}  // namespace tovik_test
