/*
 * Owns the one backend in use: SelectBackend only builds a candidate, and SetBackend installs one
 * or, given null, removes it.
 */
#include "backend_select.h"

#include <cstdlib>
#include <memory>
#include <utility>

#include "backend_factory.h"
#include "backend_host.h"
#include "headless/headless_backend.h"
#include "seams.h"

namespace platform {

namespace {
std::unique_ptr<Backend>& Current() {
  static std::unique_ptr<Backend> backend;
  return backend;
}

bool Set(const char* variable) {
  const char* value = std::getenv(variable);
  // An empty value counts as unset, so DISPLAY= alone leads to the headless backend.
  return value && *value;
}
}  // namespace

std::unique_ptr<Backend> SelectBackend() {
  if (Set("DISPLAY") || Set("WAYLAND_DISPLAY")) {
    if (auto desktop = CreateDesktopBackend()) return desktop;
  }
  return std::make_unique<HeadlessBackend>();
}

void SetBackend(std::unique_ptr<Backend> backend) {
  if (backend) backend->Attach(&Host());
  // The new one is in place before the old one goes, in case its destructor asks.
  std::unique_ptr<Backend> old = std::exchange(Current(), std::move(backend));
  old.reset();
}

Backend& CurrentBackend() {
  // This fallback ignores the environment, so a desktop needs SetBackend(SelectBackend()) first;
  // after ReleaseBackend a call here creates a backend again, while HasBackend only looks.
  if (!Current()) SetBackend(std::make_unique<HeadlessBackend>());
  return *Current();
}

bool HasBackend() { return Current() != nullptr; }

void ReleaseBackend() { SetBackend(nullptr); }

}  // namespace platform
