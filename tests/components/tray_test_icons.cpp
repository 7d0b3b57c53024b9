// Two small icon resources for the tray's tests, in the embedded icon text
// format: 32 rows of 32 pixels, '#' black, '.' white, ' ' transparent.
#include <string>

#include "resources.h"
#include "tray_fixture.h"

namespace {

std::string IconText(char fill) {
  std::string text = "; test icon\n";
  for (int row = 0; row < 32; ++row) text += std::string(32, row % 2 ? fill : ' ') + "\n";
  return text;
}

const std::string& Text(char fill) {
  static const std::string black = IconText('#');
  static const std::string white = IconText('.');
  return fill == '#' ? black : white;
}

const unsigned char* Bytes(const std::string& text) {
  return reinterpret_cast<const unsigned char*>(text.data());
}

constexpr int kGroupIcon = 14;

const platform::ResourceRegistration testIcon({kGroupIcon, kTestIcon, Bytes(Text('#')),
                                               Text('#').size()});
const platform::ResourceRegistration otherIcon({kGroupIcon, kOtherIcon, Bytes(Text('.')),
                                                Text('.').size()});

}  // namespace
