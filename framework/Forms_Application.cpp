#include <cstdint>
#include <new>

#include "Forms.h"
#include "support/FrameworkClasses.h"
#include "support/Published.h"

TApplication* Application = nullptr;

namespace {

const char kAppWindowClass[] = "TApplication";

// The journal's MESSAGE_ID of the line that says why the program closed for an
// installer.
constexpr TEventId kClosedForInstallerId = {0xbf, 0x35, 0x66, 0x21, 0x2f, 0x96, 0x4b, 0x83,
                                            0xbe, 0x41, 0xa9, 0x03, 0xde, 0xda, 0x77, 0x48};

std::string ModuleFileName();

LRESULT CALLBACK AppWndProc(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  TApplication* app = Application;
  try {
    switch (msg) {
      case WM_QUERYENDSESSION:
        return 1;  // the program never objects
      case WM_ENDSESSION:
        if (wParam && app) {
          // An installer removes the program's file: without a word, the
          // program would seem to have crashed.
          if (lParam & ENDSESSION_CLOSEAPP) {
            app->LogEvent(EVENTLOG_INFORMATION_TYPE,
                          ModuleFileName() + " has been removed: the program ends.",
                          &kClosedForInstallerId);
          }
          app->EndSession();
        }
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

// Whether a person can see the program's windows: not in a service, nor here
// without a display, where the event log is what is read.
bool Interactive() {
  USEROBJECTFLAGS flags{};
  DWORD needed = 0;
  if (!GetUserObjectInformationA(GetProcessWindowStation(), UOI_FLAGS, &flags, sizeof flags,
                                 &needed)) {
    return true;
  }
  return (flags.dwFlags & WSF_VISIBLE) != 0;
}

std::string BaseName(const std::string& path) {
  auto slash = path.find_last_of("/\\");
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The message with a full stop added when its last character sorts after '.'.
std::string WithFullStop(std::string text) {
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
  DestroyComponents();
  if (handle_) DestroyWindow(handle_);
}

void TApplication::Initialize() {}

void TApplication::SetTitle(const std::string& title) {
  title_ = title;
  if (handle_) SetWindowTextA(handle_, title.c_str());
}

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
    ShowException(e->Message(), e->EventType(), e->EventId());
  else if (dynamic_cast<const std::bad_alloc*>(&error))
    ShowException("Out of memory");
  else
    ShowException(error.what());
}

void TApplication::LogEvent(WORD eventType, const std::string& text, const TEventId* eventId) {
  HANDLE source = RegisterEventSourceA(nullptr, title_.c_str());
  if (!source) return;
  LPCSTR strings[] = {text.c_str()};
  ReportEventA(source, eventType, 0, 0, nullptr, 1, eventId ? 16 : 0, strings,
               eventId ? const_cast<unsigned char*>(eventId->data()) : nullptr);
  DeregisterEventSource(source);
}

void TApplication::ShowException(const std::string& message, WORD eventType,
                                 const TEventId* eventId) {
  LogEvent(eventType, WithFullStop(message), eventId);
  if (!Interactive()) return;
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
  if (message.empty() || message.back() != '.') message += '.';
  std::string text = Format(
      "Exception %s in module %s at %08llX.\n%s", className, BaseName(ModuleFileName()).c_str(),
      static_cast<unsigned long long>(reinterpret_cast<std::uintptr_t>(address)), message.c_str());
  // Where nobody sees a box (a service), the event log is what is read.
  if (!Interactive()) {
    if (HANDLE source = RegisterEventSourceA(nullptr, "Application Error")) {
      LPCSTR strings[] = {text.c_str()};
      ReportEventA(source, EVENTLOG_ERROR_TYPE, 0, 0, nullptr, 1, 0, strings, nullptr);
      DeregisterEventSource(source);
      return;
    }
  }
  MessageBoxA(0, text.c_str(), "Application Error", MB_OK | MB_ICONSTOP | MB_TASKMODAL);
}
