/*
 * Keeps popup menus in one process-wide table from handle to item list. Creating, appending and
 * destroying change that table, and MenuItems lets the tracking code read it.
 */
#include "menus.h"

#include <map>

#include "handles.h"

namespace platform {

namespace {
std::map<HMENU, std::vector<MenuEntry>>& Menus() {
  static std::map<HMENU, std::vector<MenuEntry>> menus;
  return menus;
}
}  // namespace

// The pointer dies with DestroyMenu or ResetMenus, and AppendMenuA may move the items it leads to,
// so TrackPopupMenu copies the list before it runs handlers.
const std::vector<MenuEntry>* MenuItems(HMENU menu) {
  const auto& menus = Menus();
  const auto it = menus.find(menu);
  return it == menus.end() ? nullptr : &it->second;
}

void ResetMenus() { Menus().clear(); }

}  // namespace platform

HMENU CreatePopupMenu() {
  const HMENU menu = platform::NewHandle<HMENU>();
  if (menu == 0) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return 0;
  }
  platform::Menus().emplace(menu, std::vector<platform::MenuEntry>{});
  return menu;
}

BOOL DestroyMenu(HMENU menu) {
  if (!platform::Menus().erase(menu)) {
    SetLastError(ERROR_INVALID_MENU_HANDLE);
    return FALSE;
  }
  return TRUE;
}

BOOL AppendMenuA(HMENU menu, UINT flags, UINT_PTR idNewItem, LPCSTR text) {
  auto& menus = platform::Menus();
  const auto it = menus.find(menu);
  if (it == menus.end()) {
    SetLastError(ERROR_INVALID_MENU_HANDLE);
    return FALSE;
  }
  platform::MenuEntry entry;
  entry.flags = flags;
  // A separator keeps only its flags; the id and text passed with it are ignored.
  if (!(flags & MF_SEPARATOR)) {
    entry.id = static_cast<UINT>(idNewItem);
    entry.text = text ? text : "";
  }
  it->second.push_back(std::move(entry));
  return TRUE;
}
