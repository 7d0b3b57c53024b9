// A form on the recording backend, with the hook list and the tray unit started,
// for the tray's tests.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Forms.h"
#include "support/FrameworkClasses.h"
#include "recording_backend.h"
#include "test_hooks.h"
#include "wqMsgCmp.h"
#include "wqTray.h"

// Icon resources of the test binary: two distinct 32 x 32 images.
inline constexpr const char* kTestIcon = "TRAYTEST";
inline constexpr const char* kOtherIcon = "TRAYOTHER";

using ShellCall = tovik_test::RecordingBackend::ShellCall;

// A tray that keeps a copy of every WM_TRAYICON record after handling it, so a
// test sees the Result it set (the sender of the message never does).
class RecordingTray : public TwqTray {
 public:
  using TwqTray::TwqTray;
  void Dispatch(TMessage& Message) override {
    TwqTray::Dispatch(Message);
    if (Message.Msg == WM_TRAYICON) seen.push_back(Message);
  }
  std::vector<TMessage> seen;
};

class TrayTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::ResetForTest();
    auto backend = std::make_unique<tovik_test::RecordingBackend>();
    backend_ = backend.get();
    platform::SetBackend(std::move(backend));
    wqMsgCmpInitialization();
    RegisterFrameworkClasses();
    wqTrayInitialization();
    TrayIconCount = 0;
    form_ = new TForm(nullptr);
  }

  void TearDown() override {
    FreeAndNil(form_);
    wqTrayFinalization();
    wqMsgCmpFinalization();
  }

  // A tray on the form that shows kTestIcon once activated.
  template <class T = TwqTray>
  T* NewTray(TComponent* owner = nullptr) {
    T* tray = new T(owner ? owner : form_);
    TStringList names;
    names.Add(kTestIcon);
    tray->SetIconResources(&names);
    return tray;
  }

  static HICON LoadTestIcon(const char* name) { return LoadIconA(GetModuleHandleA(nullptr), name); }

  const std::vector<ShellCall>& Calls() const { return backend_->shellCalls; }
  void ClearCalls() { backend_->shellCalls.clear(); }

  // Runs what the backend posted.
  static void Pump() {
    MSG msg;
    while (PeekMessageA(&msg, 0, 0, 0, PM_REMOVE)) {
      TranslateMessage(&msg);
      DispatchMessageA(&msg);
    }
  }

  tovik_test::RecordingBackend* backend_ = nullptr;
  TForm* form_ = nullptr;
};
