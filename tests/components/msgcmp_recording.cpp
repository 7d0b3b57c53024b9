/*
 * Collects deliveries from window procedures, hooked components and foreign subclassing procedures
 * in a single log, in the order they are recorded. The log, the window names and the subclassing
 * slots are shared by the whole process, so the fixture empties them after each test. SetUp resets
 * the platform, installs a backend and creates the hook list before any component exists; TearDown
 * goes the other way, freeing the components while the list is still there.
 */
#include "msgcmp_recording.h"

#include <algorithm>
#include <map>
#include <memory>

#include "test_hooks.h"

namespace msgcmp_test {

std::ostream& operator<<(std::ostream& out, const Event& event) {
  return out << "{" << event.receiver << ", 0x" << std::hex << event.msg << std::dec << ", "
             << event.result << "}";
}

Events& Log() {
  static Events log;
  return log;
}

Events LogOf(std::initializer_list<UINT> messages) {
  Events out;
  for (const Event& e : Log())
    if (std::find(messages.begin(), messages.end(), e.msg) != messages.end()) out.push_back(e);
  return out;
}

namespace {

std::map<HWND, std::string>& WindowNames() {
  static std::map<HWND, std::string> names;
  return names;
}

// Another party's subclassing: each installation has its own procedure (one
// instantiation per slot) and keeps the procedure it replaced, as a real one would.
struct OtherParty {
  HWND window = 0;
  std::string name;
  WNDPROC replaced = nullptr;
  std::function<void(UINT)> before;
};
constexpr int kOtherSlots = 4;
OtherParty otherParties[kOtherSlots];
int otherPartiesUsed = 0;

// A window procedure receives no context pointer, so the slot number is compiled into each
// instantiation, which also gives each its own depth counter.
template <int N>
LRESULT CALLBACK OtherPartyProc(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  OtherParty& self = otherParties[N];
  Log().push_back({self.name, msg, 0});
  // A message that comes round again and again is a fault under test: fail it
  // rather than run out of stack.
  static int depth = 0;
  // Depth counts nested entries, not messages: 65 may be active at once, and the 66th fails the
  // test.
  if (depth > 64) {
    ADD_FAILURE() << self.name << " entered endlessly";
    return 0;
  }
  ++depth;
  if (self.before) self.before(msg);
  LRESULT result = CallWindowProcA(self.replaced, hWnd, msg, wParam, lParam);
  --depth;
  return result;
}

constexpr WNDPROC kOtherProcs[kOtherSlots] = {&OtherPartyProc<0>, &OtherPartyProc<1>,
                                              &OtherPartyProc<2>, &OtherPartyProc<3>};

}  // namespace

LRESULT CALLBACK RecordingWndProc(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  // The answer is computed before logging, so messages that DefWindowProcA itself sends to this
  // window appear ahead of the outer one. From WM_USER on the answer is synthetic: kPing gives
  // 1001.
  LRESULT result = msg >= WM_USER ? WindowAnswer(msg) : DefWindowProcA(hWnd, msg, wParam, lParam);
  auto it = WindowNames().find(hWnd);
  Log().push_back({it == WindowNames().end() ? "?" : it->second, msg, result});
  return result;
}

HWND CreateRecordingWindow(const std::string& name) {
  WNDCLASSA existing{};
  // Registers the class just when the lookup fails, so a second window in the same test reuses it.
  if (!GetClassInfoA(0, "MsgCmpRecording", &existing)) {
    WNDCLASSA wc{};
    wc.lpfnWndProc = &RecordingWndProc;
    wc.lpszClassName = "MsgCmpRecording";
    RegisterClassA(&wc);
  }
  const std::size_t logged = Log().size();
  HWND wnd = CreateWindowExA(0, "MsgCmpRecording", name.c_str(), WS_OVERLAPPED, 0, 0, 100, 100, 0,
                             0, 0, nullptr);
  Log().resize(logged);  // creation's messages are no test's subject
  // The name is known only from here on; a message arriving earlier is logged as "?".
  WindowNames()[wnd] = name;
  return wnd;
}

void InstallOtherParty(HWND window, const std::string& name, std::function<void(UINT)> before) {
  ASSERT_LT(otherPartiesUsed, kOtherSlots);
  const int slot = otherPartiesUsed++;
  // The slot is filled before the swap because the procedure reads it once installed.
  // SetWindowLongA returns the procedure it displaced, which becomes the one to pass on to.
  otherParties[slot] = OtherParty{window, name, nullptr, std::move(before)};
  otherParties[slot].replaced = reinterpret_cast<WNDPROC>(
      SetWindowLongA(window, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(kOtherProcs[slot])));
}

TRecorder::TRecorder(TComponent* owner, std::string name)
    : TwqMsgComponent(owner), name(std::move(name)) {}

TRecorder::~TRecorder() {
  if (onDestroy) onDestroy();
}

void TRecorder::DefaultHandler(TMessage& message) {
  // Logs the incoming Result before answer replaces it, so a component's own answer shows up in
  // the next receiver's entry.
  Log().push_back({name, message.Msg, message.Result});
  if (answer) message.Result = *answer;
  if (onMessage) {
    auto action = onMessage;  // survives the action freeing this component
    action(message);
  }
}

void MsgCmpFixture::SetUp() {
  platform::ResetForTest();
  auto headless = std::make_unique<tovik_test::RecordingBackend>();
  headless->echoBoxes = false;
  platform::SetBackend(std::move(headless));
  wqMsgCmpInitialization();
  root = new TComponent(nullptr);
  Log().clear();
}

void MsgCmpFixture::TearDown() {
  // Components come off the hook list as they are destroyed, so they must go before finalization.
  Free(root);
  wqMsgCmpFinalization();
  platform::ResetForTest();
  // Drops the stored callbacks as well, which may hold captures from the finished test.
  for (OtherParty& party : otherParties) party = OtherParty{};
  otherPartiesUsed = 0;
  WindowNames().clear();
  Log().clear();
}

TRecorder* MsgCmpFixture::NewRecorder(const std::string& name, TComponent* owner) {
  return Create<TRecorder>(owner ? owner : root, name);
}

WNDPROC MsgCmpFixture::ProcOf(HWND window) {
  return reinterpret_cast<WNDPROC>(GetWindowLongA(window, GWL_WNDPROC));
}

std::vector<int> MsgCmpFixture::RecordsOf(HWND window) {
  std::vector<int> indices;
  // The search resumes after the given index, so -1 starts at the first record and a negative
  // result ends the loop.
  for (int i = MsgCmpList->NextIndexOf(-1, window); i >= 0; i = MsgCmpList->NextIndexOf(i, window))
    indices.push_back(i);
  return indices;
}

}  // namespace msgcmp_test
