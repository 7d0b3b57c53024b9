// Resources embedded into the executable at build time, found by
// FindResourceA. The build generates one registration per file in resources/.
#pragma once

#include <cstddef>

namespace platform {

struct EmbeddedResource {
  int type;          // RT_* number
  const char* name;  // upper-case resource name
  const unsigned char* data;
  std::size_t size;
};

// Called from static initialisers of the generated file.
void RegisterResource(const EmbeddedResource& resource);

struct ResourceRegistration {
  explicit ResourceRegistration(const EmbeddedResource& resource) { RegisterResource(resource); }
};

}  // namespace platform
