// System colours: those of the standard Windows scheme, since the backend's
// toolkit draws with its own palette and the framework only asks for a few.
#include <map>

#include "handles.h"
#include "windows.h"

namespace {

bool Known(int index) {
  return index == COLOR_WINDOW || index == COLOR_WINDOWTEXT || index == COLOR_BTNFACE ||
         index == COLOR_BTNTEXT;
}

}  // namespace

DWORD GetSysColor(int index) {
  switch (index) {
    case COLOR_WINDOW:
      return RGB(255, 255, 255);
    case COLOR_BTNFACE:
      return RGB(240, 240, 240);
    default:
      return RGB(0, 0, 0);  // the text colours, and what the scheme leaves black
  }
}

// The system's brushes live as long as the process; deleting one does nothing.
HBRUSH GetSysColorBrush(int index) {
  static std::map<int, HBRUSH> brushes;
  if (!Known(index)) return 0;
  HBRUSH& brush = brushes[index];
  if (brush == 0) brush = platform::NewHandle<HBRUSH>();
  return brush;
}
