// Parser of stored layouts (the format is described in Published.h) into a
// tree of object nodes that keep their line numbers for the reader's errors.
#pragma once

#include <string>
#include <vector>

#include "support/Published.h"

struct LayoutProperty {
  std::string path;  // "Caption" or "Font.Name"
  LayoutValue value;
  int line = 0;
};

struct LayoutObject {
  std::string name;
  std::string className;
  int line = 0;
  // An object's properties all come before its children, as the reader writes them.
  std::vector<LayoutProperty> properties;
  std::vector<LayoutObject> children;
};

// Parses a layout holding exactly one (root) object. Raises EReadError
// "Layout line N: ..." on a syntax error.
LayoutObject ParseLayout(const std::string& text);
