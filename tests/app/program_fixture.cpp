/*
 * Runs the whole program inside a test process, with time moving only when the message loop has
 * nothing to do. SetUp installs the backend, clock, restart recorder and module path before
 * StartProgram can use them, and TearDown stops the program before taking them away.
 */
#include "program_fixture.h"

#include <fstream>
#include <sstream>

#include "tovik.h"

namespace tovik_test {

void ProgramFixture::SetUp() {
  platform::ResetForTest();
  auto headless = std::make_unique<tovik_test::RecordingBackend>();
  // SetBackend takes ownership, so this stays a plain borrowed pointer.
  backend = headless.get();
  backend->echoBoxes = false;
  platform::SetBackend(std::move(headless));
  clock = std::make_unique<TestClock>(2026, 12, 18, 5, 0, 0);
  // Boxes are answered only once runUntil_ is reached; before that, time jumps to the next timer
  // deadline. With no deadline, an empty message wakes the waiting loop, which would otherwise
  // have nothing to end its wait.
  backend->onIdle = [this](std::optional<platform::MonoTime> deadline) {
    if (clock->Monotonic() >= runUntil_)
      if (auto* box = backend->OpenBox()) {
        backend->AnswerBox(box->modalId);
        return;
      }
    if (deadline)
      clock->AdvanceTo(*deadline);
    else
      PostMessageA(0, WM_NULL, 0, 0);
  };
  restarts.clear();
  platform::SetRestartRequest([this](UINT flags, DWORD) {
    restarts.push_back(flags);
    return TRUE;
  });
  char pattern[] = "/tmp/tovik-app-XXXXXX";
  dir_ = mkdtemp(pattern);
  platform::SetModulePath((dir_ / "tovik.bin").string());
}

void ProgramFixture::TearDown() {
  // False when a test has already stopped the program or ran WinMain itself.
  if (started_) StopProgram();
  platform::SetRestartRequest({});
  platform::SetModulePath(std::nullopt);
  platform::ResetForTest();
  clock.reset();
  std::filesystem::remove_all(dir_);
}

void ProgramFixture::StartProgram() {
  TrayIconCount = 0;  // as in a fresh process
  ProgramStartUp();
  started_ = true;
}

void ProgramFixture::StopProgram() {
  started_ = false;
  ProgramShutDown();
}

void ProgramFixture::Pump() {
  MSG msg;
  while (PeekMessageA(&msg, 0, 0, 0, PM_REMOVE)) {
    if (msg.message == WM_QUIT) {
      // Put back so that an outer loop or a later Application->Run still finds it.
      PostQuitMessage(static_cast<int>(msg.wParam));
      return;
    }
    DispatchMessageA(&msg);
  }
}

void ProgramFixture::TypeFields(const char* h, const char* m, const char* s, const char* ampm) {
  backend->Type(Form1->Edit1->Handle(), h);
  backend->Type(Form1->Edit2->Handle(), m);
  backend->Type(Form1->Edit3->Handle(), s);
  backend->Type(Form1->Edit4->Handle(), ampm);
}

void ProgramFixture::ClickSet() {
  backend->Click(Form1->Button2->Handle());
  Pump();
}

void ProgramFixture::RunFor(std::chrono::milliseconds span) {
  platform::MonoTime end = clock->Monotonic() + span;
  // Set before dispatching, because a box opened by a tick keeps this loop inside DispatchMessageA
  // until the idle handler answers it.
  runUntil_ = end;
  while (clock->Monotonic() < end) {
    MSG msg;
    if (PeekMessageA(&msg, 0, 0, 0, PM_REMOVE)) {
      if (msg.message == WM_QUIT) {
        PostQuitMessage(static_cast<int>(msg.wParam));
        return;
      }
      DispatchMessageA(&msg);
    } else {
      WaitMessage();
    }
  }
  Pump();
}

std::string ProgramFixture::ReadFile(const std::string& path) const {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

void ProgramFixture::WriteFile(const std::string& path, const std::string& text) const {
  std::ofstream(path, std::ios::binary) << text;
}

void ProgramFixture::StoreTime(const std::string& text) const {
  WriteFile(SettingsFile(), "[Defaults]\nTime=" + text + "\n");
}

}  // namespace tovik_test
