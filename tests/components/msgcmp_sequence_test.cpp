// Message sequences through the hook: who receives a message, in which order,
// with which Result, and what the sender gets, for each way of setting a
// component's window.
#include "msgcmp_recording.h"

namespace msgcmp_test {
namespace {

// Two recording windows and three components owned by the fixture's root,
// none of them hooked yet.
struct Scene {
  MsgCmpFixture& f;
  HWND w;
  HWND v;
  // A case that frees a recorder sets its pointer to null, so that a later check cannot follow it.
  TRecorder* a;
  TRecorder* b;
  TRecorder* c;
};

struct SequenceCase {
  const char* name;
  // Sets the scene up; returns the window that then gets kPing.
  std::function<HWND(Scene&)> arrange;
  // Everything logged from the arrangement on.
  Events expected;
  // Compared with what SendMessageA returns, separately from the results in the log.
  LRESULT senderGets;
  // Optional; runs after the message and the log comparison, to look at the hook list or the
  // installed procedure.
  std::function<void(Scene&)> check = {};
};

// kPing is answered with 1001 and kPong with 1002. The answer depends on the message alone, so kW
// is also what window V returns.
const LRESULT kW = WindowAnswer(kPing);
const LRESULT kWPong = WindowAnswer(kPong);

const SequenceCase kCases[] = {
    {"FirstHookPassesOnToTheEarlierProcedure",
     [](Scene& s) {
       s.a->SetHandle(s.w);
       return s.w;
     },
     {{"A", kPing, 0}, {"W", kPing, kW}},
     kW,
     [](Scene& s) {
       EXPECT_EQ(MsgCmpFixture::ProcOf(s.w), &MsgCmpWndProc);
       EXPECT_EQ(MsgCmpList->Hook(0)->PrevWndProc, &RecordingWndProc);
     }},
    {"TwoComponentsInHookOrderWithTheResultChain",
     [](Scene& s) {
       // B is handed A's 7, while B's own 9 is replaced by the window's 1001 and so appears
       // nowhere in the log.
       s.a->answer = 7;
       s.b->answer = 9;
       s.a->SetHandle(s.w);
       s.b->SetHandle(s.w);
       return s.w;
     },
     {{"A", kPing, 0}, {"B", kPing, 7}, {"W", kPing, kW}},
     kW},
    {"HandlerResultDoesNotReachTheSender",
     [](Scene& s) {
       s.a->answer = 1;
       s.a->SetHandle(s.w);
       return s.w;
     },
     {{"A", kPing, 0}, {"W", kPing, kW}},
     kW},
    {"HandlerChangesToTheMessageReachNobody",
     [](Scene& s) {
       // The handler works on its own copy of the message: B still sees kPing with the 1 and 2 the
       // test body sends, and W still logs kPing.
       s.a->onMessage = [](TMessage& m) {
         m.Msg = kPang;
         m.WParam = 5;
         m.LParam = 6;
       };
       s.b->onMessage = [](TMessage& m) {
         EXPECT_EQ(m.WParam, 1u);
         EXPECT_EQ(m.LParam, 2);
       };
       s.a->SetHandle(s.w);
       s.b->SetHandle(s.w);
       return s.w;
     },
     {{"A", kPing, 0}, {"B", kPing, 0}, {"W", kPing, kW}},
     kW},
    {"SetHandleWithTheSameHandleDoesNothing",
     [](Scene& s) {
       s.a->SetHandle(s.w);
       s.a->SetHandle(s.w);
       return s.w;
     },
     {{"A", kPing, 0}, {"W", kPing, kW}},
     kW,
     [](Scene&) { EXPECT_EQ(MsgCmpList->Count(), 1); }},
    {"SetHandleZeroAndBackCopiesTheEarlierProcedure",
     [](Scene& s) {
       s.a->SetHandle(s.w);
       // Setting 0 empties record 0 but leaves it in place along with the installed procedure.
       // Hooking again appends record 1, which takes the window's earlier procedure from the
       // existing record.
       s.a->SetHandle(0);
       s.a->SetHandle(s.w);
       return s.w;
     },
     {{"A", kPing, 0}, {"W", kPing, kW}},
     kW,
     [](Scene& s) {
       ASSERT_EQ(MsgCmpFixture::RecordsOf(s.w), (std::vector<int>{0, 1}));
       EXPECT_EQ(MsgCmpList->Hook(0)->Component, nullptr);
       EXPECT_EQ(MsgCmpList->Hook(1)->Component, s.a);
       // Not installed a second time: that would have recorded MsgCmpWndProc
       // itself as the procedure to pass on to.
       EXPECT_EQ(MsgCmpList->Hook(1)->PrevWndProc, &RecordingWndProc);
       EXPECT_EQ(MsgCmpFixture::ProcOf(s.w), &MsgCmpWndProc);
     }},
    {"ChangeHandleWithTheSameHandleLeavesOneLiveRecord",
     [](Scene& s) {
       s.a->SetHandle(s.w);
       // Unlike SetHandle, ChangeHandle does not stop at an equal handle: it empties the old
       // record and appends a new one, hence a count of 2 but one delivery.
       s.a->ChangeHandle(s.w);
       return s.w;
     },
     {{"A", kPing, 0}, {"W", kPing, kW}},
     kW,
     [](Scene&) {
       ASSERT_EQ(MsgCmpList->Count(), 2);
       EXPECT_EQ(MsgCmpList->Hook(0)->Component, nullptr);
     }},
    {"SecondWindowTheFirstStillPassesOn",
     [](Scene& s) {
       s.a->SetHandle(s.w);
       // Moving to V leaves W subclassed. W's emptied record is still needed, since it holds the
       // procedure to pass on to.
       s.a->SetHandle(s.v);
       return s.w;
     },
     {{"W", kPing, kW}},
     kW,
     [](Scene& s) { EXPECT_EQ(MsgCmpFixture::ProcOf(s.w), &MsgCmpWndProc); }},
    {"SecondWindowTheComponentHearsIt",
     [](Scene& s) {
       s.a->SetHandle(s.w);
       s.a->SetHandle(s.v);
       return s.v;
     },
     {{"A", kPing, 0}, {"V", kPing, kW}},
     kW},
    {"HookHandleTwiceDeliversTwice",
     [](Scene& s) {
       s.a->answer = 3;
       // HookHandle does not look for an existing record, so two calls mean two deliveries. The
       // second is handed the 3 that the first left as Result.
       s.a->HookHandle(s.w);
       s.a->HookHandle(s.w);
       return s.w;
     },
     {{"A", kPing, 0}, {"A", kPing, 3}, {"W", kPing, kW}},
     kW},
    {"OneUnhookHandleClearsOnlyTheFirstRecord",
     [](Scene& s) {
       s.a->HookHandle(s.w);
       s.a->HookHandle(s.w);
       // Removes one record per call, the earliest match, and the later one keeps its index and
       // goes on delivering.
       s.a->UnhookHandle(s.w);
       return s.w;
     },
     {{"A", kPing, 0}, {"W", kPing, kW}},
     kW,
     [](Scene& s) {
       EXPECT_EQ(MsgCmpList->Hook(0)->Component, nullptr);
       EXPECT_EQ(MsgCmpList->Hook(1)->Component, s.a);
     }},
    {"ComponentFreedWhileItsWindowLives",
     [](Scene& s) {
       s.a->SetHandle(s.w);
       s.b->SetHandle(s.w);
       // Its own teardown sends to the window (as the tray's removal of its
       // icon may): it is already being destroyed and hears nothing.
       HWND w = s.w;
       // The window handle is captured by value, so the callback does not depend on the scene. The
       // kPong it sends reaches B and W, and A must be absent from the log.
       s.a->onDestroy = [w] { SendMessageA(w, kPong, 0, 0); };
       Free(s.a);
       s.a = nullptr;
       return s.w;
     },
     {{"B", kPong, 0}, {"W", kPong, kWPong}, {"B", kPing, 0}, {"W", kPing, kW}},
     kW,
     [](Scene&) { EXPECT_EQ(MsgCmpList->Hook(0)->Component, nullptr); }},
    {"DestroyClearsEveryRecordOfTheComponent",
     [](Scene& s) {
       // Leaves A with three hooks, one on V and two on W. Freeing it has to clear them across
       // both windows, not just the one last set as its handle.
       s.a->HookHandle(s.v);
       s.a->SetHandle(s.w);
       s.a->HookHandle(s.w);
       s.b->SetHandle(s.w);
       Free(s.a);
       s.a = nullptr;
       // Probes V separately, because the test body sends kPing to W alone; V must answer without
       // A being called.
       SendMessageA(s.v, kPong, 0, 0);
       return s.w;
     },
     {{"V", kPong, kWPong}, {"B", kPing, 0}, {"W", kPing, kW}},
     kW,
     [](Scene& s) {
       for (int i = 0; i < MsgCmpList->Count(); ++i) {
         TwqMsgComponent* c = MsgCmpList->Hook(i)->Component;
         EXPECT_TRUE(c == nullptr || c == s.b) << "record " << i;
       }
     }},
    {"SetHandleWhileLoadingOnlyStoresIt",
     [](Scene& s) {
       // While loading, the handle is merely remembered: no record is added and the window keeps
       // its own procedure.
       s.a->SetLoading(true);
       s.a->SetHandle(s.w);
       return s.w;
     },
     {{"W", kPing, kW}},
     kW,
     [](Scene& s) {
       EXPECT_EQ(s.a->Handle(), s.w);
       EXPECT_EQ(MsgCmpList->Count(), 0);
       EXPECT_EQ(MsgCmpFixture::ProcOf(s.w), &RecordingWndProc);
     }},
    {"LoadedHooksTheStoredHandle",
     [](Scene& s) {
       s.a->SetLoading(true);
       // Overwritten by the next call before Loaded runs, so V must never be subclassed; the check
       // on its procedure confirms that.
       s.a->SetHandle(s.v);
       s.a->SetHandle(s.w);
       s.a->Loaded();
       return s.w;
     },
     {{"A", kPing, 0}, {"W", kPing, kW}},
     kW,
     [](Scene& s) {
       EXPECT_FALSE(s.a->ComponentState().Contains(csLoading));
       EXPECT_EQ(MsgCmpList->Count(), 1);
       EXPECT_EQ(MsgCmpFixture::ProcOf(s.v), &RecordingWndProc);
     }},
    {"LoadedWithoutAHandleHooksNothing",
     [](Scene& s) {
       s.a->SetLoading(true);
       s.a->SetHandle(s.w);
       // Zero replaces the remembered W, so Loaded finds no handle to hook and the list stays
       // empty.
       s.a->SetHandle(0);
       s.a->Loaded();
       return s.w;
     },
     {{"W", kPing, kW}},
     kW,
     [](Scene& s) {
       EXPECT_EQ(MsgCmpList->Count(), 0);
       EXPECT_EQ(MsgCmpFixture::ProcOf(s.w), &RecordingWndProc);
     }},
};

// Names the case in failure messages.
void PrintTo(const SequenceCase& c, std::ostream* out) { *out << c.name; }

// Each case runs as a test of its own with a fresh SetUp, which is why the checks can rely on
// record indices starting at 0.
class SequenceTest : public MsgCmpFixture, public ::testing::WithParamInterface<SequenceCase> {};

TEST_P(SequenceTest, DeliversInOrder) {
  const SequenceCase& c = GetParam();
  Scene scene{*this,
              CreateRecordingWindow("W"),
              CreateRecordingWindow("V"),
              NewRecorder("A"),
              NewRecorder("B"),
              NewRecorder("C")};
  // The log is not cleared after this, so messages sent while arranging, such as kPong, belong in
  // the expected list.
  HWND target = c.arrange(scene);
  // HandlerChangesToTheMessageReachNobody relies on the values 1 and 2 sent here, so change them
  // together.
  EXPECT_EQ(SendMessageA(target, kPing, 1, 2), c.senderGets);
  EXPECT_EQ(Log(), c.expected);
  // Calling an empty std::function throws, so cases without a check are skipped here.
  if (c.check) c.check(scene);
}

// The case name becomes part of the test name, so it must be unique and made of letters and
// digits, as GoogleTest requires.
INSTANTIATE_TEST_SUITE_P(MsgCmp, SequenceTest, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace msgcmp_test
