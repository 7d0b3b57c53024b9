// Icons: loaded from the executable's icon resources (shared: one handle per
// name, never destroyed, as LoadIcon's are on Windows), or made from monochrome
// masks by CreateIcon, or copied. A loaded icon carries the drawings of it for
// panel sizes that the executable holds beside the group: RT_ICON resources
// named after the group and the size ("MAINICON_22"), each a picture of that
// size, so a 22-pixel panel gets pixels drawn for 22 instead of 32 scaled down.
#include "icons.h"

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "ascii.h"
#include "handles.h"
#include "icon_text.h"

namespace platform {

namespace {
struct Icon {
  IconImage image;
  bool shared = false;
};

struct IconTable {
  std::map<HICON, Icon> icons;
  std::map<std::string, HICON> loaded;  // shared icons by resource name
};

IconTable& Icons() {
  static IconTable table;
  return table;
}

// MAKEINTRESOURCE(12) and "#12" name the same icon.
std::string LoadKey(LPCSTR name) {
  if (IS_INTRESOURCE(name)) return "#" + std::to_string(reinterpret_cast<std::uintptr_t>(name));
  return AsciiUpper(name);
}

HICON Add(IconImage image, bool shared) {
  const HICON handle = NewHandle<HICON>();
  if (handle == 0) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return 0;
  }
  Icons().icons.emplace(handle, Icon{std::move(image), shared});
  return handle;
}

// The sizes panels draw notification icons at, below the group's own 32.
constexpr int kPanelSizes[] = {16, 18, 22, 24};

// The drawings named after the group that the executable holds; a missing or
// malformed one is left out (the icon is then scaled for that size).
std::vector<IconImage> SmallSizes(HINSTANCE instance, const std::string& groupName) {
  std::vector<IconImage> drawings;
  const DWORD error = GetLastError();  // a missing drawing is no failure of LoadIconA
  for (const int side : kPanelSizes) {
    const std::string name = groupName + "_" + std::to_string(side);
    const HRSRC resource = FindResourceA(instance, name.c_str(), RT_ICON);
    if (!resource) continue;
    const auto* data = static_cast<const char*>(LockResource(LoadResource(instance, resource)));
    if (!data) continue;
    auto image = DecodeIconText(std::string_view(data, SizeofResource(instance, resource)), side);
    if (image) drawings.push_back(std::move(*image));
  }
  SetLastError(error);
  return drawings;
}

bool Bit(const BYTE* bits, int stride, int x, int y) {
  return (bits[y * stride + x / 8] >> (7 - x % 8)) & 1;
}
}  // namespace

const IconImage* IconPixels(HICON icon) {
  const auto& icons = Icons().icons;
  const auto it = icons.find(icon);
  return it == icons.end() ? nullptr : &it->second.image;
}

void ResetIcons() { Icons() = IconTable{}; }

}  // namespace platform

// Only the executable's own icons: this platform carries no system icons, so
// LoadIconA(0, IDI_APPLICATION) finds nothing.
HICON LoadIconA(HINSTANCE hInstance, LPCSTR name) {
  using namespace platform;
  if (hInstance == 0 || !name) {
    SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
    return 0;
  }
  auto& table = Icons();
  const std::string key = LoadKey(name);
  if (const auto it = table.loaded.find(key); it != table.loaded.end()) return it->second;
  const HRSRC resource = FindResourceA(hInstance, name, RT_GROUP_ICON);
  if (!resource) return 0;
  const auto* data = static_cast<const char*>(LockResource(LoadResource(hInstance, resource)));
  if (!data) return 0;
  auto image = DecodeIconText(std::string_view(data, SizeofResource(hInstance, resource)));
  if (!image) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  if (!IS_INTRESOURCE(name)) image->smallSizes = SmallSizes(hInstance, key);
  const HICON icon = Add(std::move(*image), true);
  if (icon) table.loaded.emplace(key, icon);
  return icon;
}

// Windows' mask rules: AND 1 with XOR 0 is transparent, AND 0 gives black (XOR 0)
// or white (XOR 1). AND 1 with XOR 1 inverts the screen, which pixels cannot
// say; it shows as black. Rows are padded to 16 bits, as in monochrome bitmaps.
HICON CreateIcon(HINSTANCE hInstance, int width, int height, BYTE planes, BYTE bitsPixel,
                 const BYTE* andBits, const BYTE* xorBits) {
  (void)hInstance;
  if (width <= 0 || height <= 0 || width > 256 || height > 256 || planes != 1 || bitsPixel != 1 ||
      !andBits || !xorBits) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  const int stride = (width + 15) / 16 * 2;
  platform::IconImage image;
  image.width = width;
  image.height = height;
  image.argb.reserve(static_cast<std::size_t>(width) * height);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const bool andBit = platform::Bit(andBits, stride, x, y);
      const bool xorBit = platform::Bit(xorBits, stride, x, y);
      image.argb.push_back(andBit && !xorBit ? 0x00000000
                                             : (!andBit && xorBit ? 0xFFFFFFFF : 0xFF000000));
    }
  }
  return platform::Add(std::move(image), false);
}

HICON CopyIcon(HICON icon) {
  const platform::IconImage* image = platform::IconPixels(icon);
  if (!image) {
    SetLastError(ERROR_INVALID_ICON_HANDLE);
    return 0;
  }
  return platform::Add(*image, false);
}

BOOL DestroyIcon(HICON icon) {
  auto& icons = platform::Icons().icons;
  const auto it = icons.find(icon);
  if (it == icons.end()) {
    SetLastError(ERROR_INVALID_ICON_HANDLE);
    return FALSE;
  }
  if (!it->second.shared) icons.erase(it);  // a shared icon lives as long as the process
  return TRUE;
}
