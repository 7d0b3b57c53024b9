#include <cstdint>
#include <new>

#include "Forms.h"
#include "FrameworkClasses.h"
#include "Published.h"

TApplication* Application = nullptr;

namespace {

const char kAppWindowClass[] = "TApplication";

LRESULT CALLBACK AppWndProc(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  TApplication* app = Application;
  try {
    switch (msg) {
      case WM_QUERYENDSESSION:
        return 1;  // the program never objects
      case WM_ENDSESSION:
        if (wParam && app) app->EndSession();
        return 0;
      case WM_CLOSE:
        // Before the first form has become the main form (an error box of its
        // creation is open) there is no form to close: the program ends.
        if (app && app->MainForm())
          app->MainForm()->Close();
        else if (app)
          app->Terminate();
        return 0;
      case WM_WININICHANGE:
        GetFormatSettings();
        break;
      default:
        break;
    }
  } catch (const std::exception& error) {
    if (app) app->HandleException(error);
    return 0;
  }
  return DefWindowProcA(hWnd, msg, wParam, lParam);
}

std::string ModuleFileName() {
  char path[MAX_PATH + 1] = {};
  GetModuleFileNameA(0, path, sizeof path);
  return path;
}

std::string BaseName(const std::string& path) {
  auto slash = path.find_last_of("/\\");
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The message with a full stop added when its last character sorts after '.'.
std::string WithFullStop(std::string text) {
  // "Failed" becomes "Failed.", while "Failed!" stays, since '!' (33) sorts before '.' (46). The
  // cast keeps bytes above 127 from counting as negative.
  if (!text.empty() && static_cast<unsigned char>(text.back()) > '.') text += '.';
  return text;
}

}  // namespace

TApplication::TApplication(TComponent* AOwner) : TComponent(AOwner) {
  HINSTANCE instance = GetModuleHandleA(nullptr);
  WNDCLASSA existing{};
  if (!GetClassInfoA(instance, kAppWindowClass, &existing)) {
    WNDCLASSA wc{};
    wc.lpfnWndProc = &AppWndProc;
    wc.hInstance = instance;
    wc.lpszClassName = kAppWindowClass;
    RegisterClassA(&wc);
  }
  std::string name = BaseName(ModuleFileName());
  if (auto dot = name.find_last_of('.'); dot != std::string::npos) name.resize(dot);
  title_ = name;
  handle_ = CreateWindowExA(0, kAppWindowClass, title_.c_str(),
                            WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX, 0, 0, 0, 0, 0, 0,
                            instance, nullptr);
  SetMainIcon(handle_);
}

TApplication::~TApplication() {
  // Owned components go while the window still exists; left to the inherited destructor, they
  // would outlive it.
  DestroyComponents();
  if (handle_) DestroyWindow(handle_);
}

void TApplication::Initialize() {}

void TApplication::SetTitle(const std::string& title) {
  title_ = title;
  if (handle_) SetWindowTextA(handle_, title.c_str());
}

// False means only that the queue was empty; WM_QUIT and keys taken by IsDialogKeyMessage also
// return true, so Run looks for the next message before it waits.
[[gnu::hot]] bool TApplication::ProcessMessage(MSG& msg) {
  if (!PeekMessageA(&msg, 0, 0, 0, PM_REMOVE)) return false;
  if (msg.message == WM_QUIT) {
    terminated_ = true;
  } else if (!IsDialogKeyMessage(msg)) {
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
  return true;
}

[[gnu::hot]] void TApplication::Run() {
  if (ShowMainForm && mainForm_) mainForm_->Show();
  while (!terminated_) {
    // Inside the loop, so a failing handler costs one message and not the whole run.
    try {
      MSG msg;
      if (!ProcessMessage(msg)) WaitMessage();
    } catch (const std::exception& error) {
      HandleException(error);
    }
  }
}

void TApplication::Terminate() {
  quitPosted_ = true;
  PostQuitMessage(0);
}

void TApplication::HandleException(const std::exception& error) {
  if (auto* e = dynamic_cast<const Exception*>(&error))
    ShowException(e->Message());
  else if (dynamic_cast<const std::bad_alloc*>(&error))
    ShowException("Out of memory");
  else
    ShowException(error.what());
}

void TApplication::ShowException(const std::string& message) {
  // The open box's loop keeps dispatching ticks: a handler that fails on every
  // tick with a new message would open each box inside the one before.
  if (showingError_) {
    waitingError_ = WithFullStop(message);
    return;
  }
  struct Showing {
    TApplication* app;
    ~Showing() {
      app->waitingError_.reset();
      app->showingError_ = false;
    }
  } showing{this};
  showingError_ = true;
  std::string text = WithFullStop(message);
  for (;;) {
    MessageBoxA(handle_, text.c_str(), title_.c_str(), MB_OK | MB_ICONSTOP);
    // The box's own loop ends on the quit message and takes it: post it again
    // for the loop that is to end, and show nothing that waits.
    if (quitPosted_) PostQuitMessage(0);
    if (!waitingError_ || terminated_ || quitPosted_) break;
    text = std::move(*waitingError_);
    waitingError_.reset();
  }
}

// Shows the application window while at least one directly owned form is visible. HandleAllocated
// is tested first because reading Handle would create the window of a form that has none.
void TApplication::FormVisibilityChanged() {
  bool anyVisible = false;
  for (int i = 0; i < ComponentCount(); ++i)
    if (auto* form = dynamic_cast<TForm*>(Components(i));
        form && form->HandleAllocated() && IsWindowVisible(form->Handle()))
      anyVisible = true;
  if (handle_) ShowWindow(handle_, anyVisible ? SW_SHOWNA : SW_HIDE);
}

void InitApplication() {
  if (Application) return;
  RegisterFrameworkClasses();
  GetFormatSettings();
  Application = new TApplication(nullptr);
}

void DoneApplication() { FreeAndNil(Application); }

void ShowLastResortError(const std::exception& error) {
  const char* className = "Exception";
  const void* address = nullptr;
  std::string message = error.what();
  if (auto* e = dynamic_cast<const Exception*>(&error)) {
    className = e->ClassName();
    address = e->ExceptAddr();
    message = e->Message();
  } else if (dynamic_cast<const std::bad_alloc*>(&error)) {
    className = "EOutOfMemory";
    message = "Out of memory";
  }
  // Stricter than WithFullStop: any ending but '.' gets one, and an empty message becomes ".".
  if (message.empty() || message.back() != '.') message += '.';
  std::string text = Format(
      "Exception %s in module %s at %08llX.\n%s", className, BaseName(ModuleFileName()).c_str(),
      static_cast<unsigned long long>(reinterpret_cast<std::uintptr_t>(address)), message.c_str());
  MessageBoxA(0, text.c_str(), "Application Error", MB_OK | MB_ICONSTOP | MB_TASKMODAL);
}
