#include "window_table.h"

#include "services.h"

namespace platform {

namespace {
struct WindowTable {
  std::map<HWND, WindowEntry> windows;
  HWND focus = 0;
  HWND foreground = 0;
  // The entry found last: a tick asks for the timer's window again and again,
  // and a walk of the tree touches a node on a page of its own at each step.
  // A map's entries stay where they are until erased.
  HWND lastHandle = 0;
  WindowEntry* last = nullptr;
};

[[gnu::hot]] WindowTable& Table() {
  static WindowTable table;
  return table;
}
}  // namespace

[[gnu::hot]] WindowEntry* FindWindowEntry(HWND hWnd) {
  auto& table = Table();
  if (table.last && table.lastHandle == hWnd) return table.last;
  const auto it = table.windows.find(hWnd);
  if (it == table.windows.end()) return nullptr;
  table.lastHandle = hWnd;
  table.last = &it->second;
  return table.last;
}

WindowEntry& AddWindowEntry(HWND hWnd, WindowEntry entry) {
  return Table().windows.insert_or_assign(hWnd, std::move(entry)).first->second;
}

void RemoveWindowEntry(HWND hWnd) {
  auto& table = Table();
  if (table.lastHandle == hWnd) table.last = nullptr;
  table.windows.erase(hWnd);
  if (table.focus == hWnd) table.focus = 0;
  if (table.foreground == hWnd) table.foreground = 0;
}

std::vector<HWND> WindowsOwnedBy(HWND parent) {
  std::vector<HWND> result;
  for (const auto& [hWnd, entry] : Table().windows) {
    if (entry.parent == parent) result.push_back(hWnd);
  }
  return result;
}

std::vector<HWND> TopLevelWindows() {
  std::vector<HWND> result;
  for (const auto& [hWnd, entry] : Table().windows) {
    if (!(entry.style & WS_CHILD)) result.push_back(hWnd);
  }
  return result;
}

HWND& FocusWindow() { return Table().focus; }

HWND& ForegroundWindowHandle() { return Table().foreground; }

void ResetWindowTable() {
  auto& table = Table();
  // Newest first, so children go before their parents.
  for (auto it = table.windows.rbegin(); it != table.windows.rend(); ++it) {
    CurrentBackend().WindowDestroyed(it->first);
  }
  table.windows.clear();
  table.last = nullptr;
  table.focus = 0;
  table.foreground = 0;
}

}  // namespace platform
