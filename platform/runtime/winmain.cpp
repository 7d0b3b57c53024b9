// The process entry: starts the platform, runs the program's WinMain, ends the
// platform. Linked into the executable only, so tests keep their own main.
#include "startup.h"
#include "windows.h"

int main() {
  platform::Startup();
  int code = WinMain(GetModuleHandleA(nullptr), 0, const_cast<LPSTR>(""), SW_SHOWNORMAL);
  platform::Shutdown();
  return code;
}
