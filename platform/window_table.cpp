/*
 * Keeps one process-wide map from window handle to entry, beside the focus and foreground handles.
 * Lookups give out pointers into the map, whose nodes stay put while other windows come and go, so
 * a pointer lasts until its own window is removed or the table is reset.
 */
#include "window_table.h"

#include "services.h"

namespace platform {

namespace {
struct WindowTable {
  std::map<HWND, WindowEntry> windows;
  HWND focus = 0;
  HWND foreground = 0;
};

[[gnu::hot]] WindowTable& Table() {
  static WindowTable table;
  return table;
}
}  // namespace

[[gnu::hot]] WindowEntry* FindWindowEntry(HWND hWnd) {
  auto& windows = Table().windows;
  const auto it = windows.find(hWnd);
  return it == windows.end() ? nullptr : &it->second;
}

WindowEntry& AddWindowEntry(HWND hWnd, WindowEntry entry) {
  return Table().windows.insert_or_assign(hWnd, std::move(entry)).first->second;
}

void RemoveWindowEntry(HWND hWnd) {
  auto& table = Table();
  table.windows.erase(hWnd);
  // Neither handle may go on naming a window that has left the map.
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
  // Cleared only after the loop, so each entry is still in the map while the backend is told of
  // its window.
  table.windows.clear();
  table.focus = 0;
  table.foreground = 0;
}

}  // namespace platform
