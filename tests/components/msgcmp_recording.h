// What the message hook tests share: a log of who received which message with
// which result, a window class whose procedure records, components that record,
// and a fixture that gives each test an empty platform and hook list.
#pragma once

#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "recording_backend.h"
#include "wqMsgCmp.h"

namespace msgcmp_test {

// One delivery: a component logs the Result it was handed, a window procedure
// the result it returned.
struct Event {
  std::string receiver;
  UINT msg;
  LRESULT result;
  bool operator==(const Event&) const = default;
};
std::ostream& operator<<(std::ostream& out, const Event& event);

using Events = std::vector<Event>;
Events& Log();
// The log restricted to the given messages.
Events LogOf(std::initializer_list<UINT> messages);

// Test messages and what the recording windows answer to them.
constexpr UINT kPing = WM_USER + 1;
constexpr UINT kPong = WM_USER + 2;
constexpr UINT kPang = WM_USER + 3;
constexpr LRESULT WindowAnswer(UINT msg) { return 1000 + static_cast<LRESULT>(msg - WM_USER); }

// A top-level window whose procedure (RecordingWndProc) logs every message it
// gets under the given name and answers WindowAnswer from WM_USER on.
HWND CreateRecordingWindow(const std::string& name);
LRESULT CALLBACK RecordingWndProc(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam);

// Another party's subclassing: its procedure logs (name, msg, 0) on entry, runs
// `before`, then passes on to the procedure it replaced. Up to four per test.
void InstallOtherParty(HWND window, const std::string& name,
                       std::function<void(UINT msg)> before = {});

class TRecorder : public TwqMsgComponent {
 public:
  TRecorder(TComponent* owner, std::string name);
  ~TRecorder() override;

  using TwqMsgComponent::ChangeHandle;
  using TwqMsgComponent::GetOwnerForm;
  using TwqMsgComponent::HookHandle;
  using TwqMsgComponent::SetHandle;
  using TwqMsgComponent::UnhookHandle;
  TForm* Form() const { return FForm; }
  HWND Handle() const { return FHandle; }

  // Logs (name, Msg, incoming Result), leaves `answer` as Result when set, then
  // runs `onMessage`, which may free this component.
  void DefaultHandler(TMessage& message) override;

  std::string name;
  std::optional<LRESULT> answer;
  std::function<void(TMessage& message)> onMessage;
  std::function<void()> onDestroy;  // runs in the destructor, already csDestroying
};

class MsgCmpFixture : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

 public:
  // Owned by a root component that the fixture frees before the list goes.
  TRecorder* NewRecorder(const std::string& name, TComponent* owner = nullptr);
  static WNDPROC ProcOf(HWND window);
  // Indices of the records of the window in list order.
  static std::vector<int> RecordsOf(HWND window);

  TComponent* root = nullptr;
};

}  // namespace msgcmp_test
