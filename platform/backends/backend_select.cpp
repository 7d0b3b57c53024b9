#include "backend_select.h"

#include <cstdlib>
#include <memory>
#include <utility>

#include "backend_factory.h"
#include "backend_host.h"
#include "headless/headless_backend.h"
#include "services.h"
#include "test_hooks.h"

namespace platform {

namespace {
// Never destroyed by exit(): Qt's xcb plugin calls exit() from inside its
// event loop when the X server goes away, and tearing the desktop backend down
// there would crash. Shutdown() releases the backend in an orderly end.
[[gnu::hot]] std::unique_ptr<Backend>& Current() {
  static auto* backend = new std::unique_ptr<Backend>();
  return *backend;
}

bool Set(const char* variable) {
  const char* value = std::getenv(variable);
  return value && *value;
}

std::unique_ptr<Backend> SelectBackend() {
  if (Set("DISPLAY") || Set("WAYLAND_DISPLAY")) {
    if (auto desktop = CreateDesktopBackend()) return desktop;
  }
  return std::make_unique<HeadlessBackend>();
}
}  // namespace

void UseSelectedBackend() { SetBackend(SelectBackend()); }

void SetBackend(std::unique_ptr<Backend> backend) {
  if (backend) backend->Attach(&Host());
  // The new one is in place before the old one goes, in case its destructor asks.
  std::unique_ptr<Backend> old = std::exchange(Current(), std::move(backend));
  old.reset();
}

[[gnu::hot]] Backend& CurrentBackend() {
  if (!Current()) SetBackend(std::make_unique<HeadlessBackend>());
  return *Current();
}

bool HasBackend() { return Current() != nullptr; }

void ReleaseBackend() { SetBackend(nullptr); }

}  // namespace platform
