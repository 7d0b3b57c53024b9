// The stored-layout reader on arbitrary text, into the main window's class
// (TForm1, owned by the application as in the program) with every class the
// program registers: the framework's controls, timer and menus, and the tray
// icon. Runs on the headless backend.
//
// Properties:
// - the only errors are the reader's (EReadError, EClassNotFound) and a
//   component name refused by the component (EComponentError), which the
//   reader passes on with the line;
// - after a read without error, Loaded has ended csLoading on every component;
// - freeing the window frees all: no memory (LeakSanitizer), no window, timer
//   window or tray icon of the platform stays behind.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <typeinfo>

#include <windows.h>

#include "Forms.h"
#include "support/Published.h"
#include "Unit1.h"
#include "recording_backend.h"
#include "test_hooks.h"
#include "wqMsgCmp.h"
#include "wqTray.h"

namespace {

tovik_test::RecordingBackend* backend = nullptr;
std::size_t baseWindows = 0;

[[noreturn]] void Fail(const char* what, const std::string& text, const std::string& detail) {
  std::fprintf(stderr, "PROPERTY FAILED: %s\n  layout: \"%s\"\n  %s\n", what, text.c_str(),
               detail.c_str());
  std::abort();
}

void DrainQueue() {
  MSG msg;
  while (PeekMessageA(&msg, 0, 0, 0, PM_REMOVE)) {
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  auto headless = std::make_unique<tovik_test::RecordingBackend>();
  headless->echoBoxes = false;
  backend = headless.get();
  platform::SetBackend(std::move(headless));
  InitApplication();
  wqMsgCmpInitialization();
  wqTrayInitialization();
  Unit1Initialization();
  DrainQueue();
  baseWindows = backend->windows.size();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  TForm1* form = new TForm1(Application);
  bool read = false;
  try {
    ReadLayout(form, text);
    read = true;
  } catch (const EReadError&) {
    // The reader's own errors, EClassNotFound among them.
  } catch (const EComponentError&) {
    // A name the component refused: not an identifier, or taken.
  } catch (const Exception& e) {
    Fail("only reading errors", text, std::string(e.ClassName()) + ": " + e.Message());
  } catch (const std::exception& e) {
    Fail("only reading errors", text, std::string(typeid(e).name()) + ": " + e.what());
  }
  if (read) {
    if (form->ComponentState().Contains(csLoading)) Fail("the root is loaded", text, "");
    for (int i = 0; i < form->ComponentCount(); ++i)
      if (form->Components(i)->ComponentState().Contains(csLoading))
        Fail("every component is loaded", text, form->Components(i)->Name());
  }
  Free(form);
  DrainQueue();
  if (backend->windows.size() != baseWindows)
    Fail("freeing the window leaves no window", text,
         std::to_string(backend->windows.size() - baseWindows) + " left");
  if (!backend->icons.empty()) Fail("freeing the window leaves no tray icon", text, "");
  return 0;
}
