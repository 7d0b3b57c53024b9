// The resources embedded at build time, found as FindResourceA finds them:
// names without regard to case, integer ids (MAKEINTRESOURCE or "#12") as the
// decimal text the build registers them under ("12").
#include "resources.h"

#include <optional>
#include <string>
#include <vector>

#include "ascii.h"
#include "handles.h"
#include "windows.h"

namespace platform {

namespace {
struct Registered {
  EmbeddedResource resource;
  std::string key;  // upper-case name
  HRSRC hrsrc;
  HGLOBAL hglobal;
};

// A function's static: registrations run from other files' static initialisers.
std::vector<Registered>& Registry() {
  static std::vector<Registered> registry;
  return registry;
}

std::optional<std::string> NameKey(LPCSTR name) {
  if (!name) return std::nullopt;
  if (IS_INTRESOURCE(name)) {
    const auto id = reinterpret_cast<std::uintptr_t>(name);
    if (id == 0) return std::nullopt;
    return std::to_string(id);
  }
  if (name[0] == '#') {
    // "#12" is the integer id 12; ids are 16-bit, as MAKEINTRESOURCE's.
    const std::string digits = name + 1;
    if (digits.empty() || digits.size() > 5 ||
        digits.find_first_not_of("0123456789") != std::string::npos) {
      return std::nullopt;
    }
    const unsigned long id = std::stoul(digits);
    if (id == 0 || id > 0xFFFF) return std::nullopt;
    return std::to_string(id);
  }
  return AsciiUpper(name);
}

std::optional<int> TypeNumber(LPCSTR type) {
  if (!type) return std::nullopt;
  if (IS_INTRESOURCE(type)) return static_cast<int>(reinterpret_cast<std::uintptr_t>(type));
  if (const auto key = NameKey(type); key && type[0] == '#') return std::stoi(*key);
  return std::nullopt;  // named types: the build registers none
}

bool OurModule(HMODULE module) { return module == 0 || module == GetModuleHandleA(nullptr); }

const Registered* ByResource(HRSRC hrsrc) {
  for (const auto& r : Registry()) {
    if (r.hrsrc == hrsrc) return &r;
  }
  return nullptr;
}
}  // namespace

void RegisterResource(const EmbeddedResource& resource) {
  Registry().push_back(Registered{resource, AsciiUpper(resource.name ? resource.name : ""),
                                  NewHandle<HRSRC>(), NewHandle<HGLOBAL>()});
}

}  // namespace platform

HRSRC FindResourceA(HMODULE module, LPCSTR name, LPCSTR type) {
  using namespace platform;
  const auto key = NameKey(name);
  const auto typeNumber = TypeNumber(type);
  if (!OurModule(module) || !key || !typeNumber) {
    SetLastError(OurModule(module) ? ERROR_INVALID_PARAMETER : ERROR_INVALID_HANDLE);
    return 0;
  }
  bool typeSeen = false;
  for (const auto& r : Registry()) {
    if (r.resource.type != *typeNumber) continue;
    typeSeen = true;
    if (r.key == *key) return r.hrsrc;
  }
  SetLastError(typeSeen ? ERROR_RESOURCE_NAME_NOT_FOUND : ERROR_RESOURCE_TYPE_NOT_FOUND);
  return 0;
}

namespace {
// The registered resource of our module behind a handle, or nullptr with the error set.
const platform::Registered* Found(HMODULE module, HRSRC resource) {
  const platform::Registered* r =
      platform::OurModule(module) ? platform::ByResource(resource) : nullptr;
  if (!r) SetLastError(ERROR_INVALID_HANDLE);
  return r;
}
}  // namespace

HGLOBAL LoadResource(HMODULE module, HRSRC resource) {
  const platform::Registered* r = Found(module, resource);
  return r ? r->hglobal : 0;
}

LPVOID LockResource(HGLOBAL data) {
  for (const auto& r : platform::Registry()) {
    // Resources are read-only, as on Windows; the pointer type is the API's.
    if (r.hglobal == data) return const_cast<unsigned char*>(r.resource.data);
  }
  return nullptr;
}

DWORD SizeofResource(HMODULE module, HRSRC resource) {
  const platform::Registered* r = Found(module, resource);
  return r ? static_cast<DWORD>(r->resource.size) : 0;
}
