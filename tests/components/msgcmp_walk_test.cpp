// The walk over a window's records when handlers send, free, hook or unhook
// while it runs, and when another party has replaced the window's procedure.
#include "msgcmp_recording.h"

namespace msgcmp_test {
namespace {

// Sends kPing to a recording window hooked by up to three recorders and compares the send's answer
// and the shared log with exact expectations. Two tables feed twin test bodies: one in which
// handlers change the hooks while a message is being delivered, one in which other procedures sit
// in the window's procedure chain. Each log entry holds a name, a message and a result: for a
// component the result the message carried on arrival, for the window its own answer. The separate
// tests at the end look at the records, calling MsgCmpWndProc or MsgCmpList directly where no
// window could do it.
const LRESULT kW = WindowAnswer(kPing);
const LRESULT kWPong = WindowAnswer(kPong);
const LRESULT kWPang = WindowAnswer(kPang);

// The three recorders exist in each case, but one hears messages only after its SetHandle(w).
// Handlers may capture the scene by reference, because it is a local of the test body and outlives
// the send.
struct Scene {
  HWND w;
  TRecorder* a;
  TRecorder* b;
  TRecorder* c;
};

// The expected list is the whole log, compared entry by entry, so an extra, missing or reordered
// delivery fails the case.
struct WalkCase {
  const char* name;
  std::function<void(Scene&)> arrange;  // then the window gets kPing
  Events expected;
};

const WalkCase kWalkCases[] = {
    {"NestedSendOfAnotherMessageReachesEveryone",
     [](Scene& s) {
       // The test on kPing stops the recursion: A also hears the nested kPong and would otherwise
       // send again from inside it without end. The nested send finishes its own walk before A
       // returns, which is why B logs kPong ahead of kPing.
       s.a->onMessage = [w = s.w](TMessage& m) {
         if (m.Msg == kPing) {
           EXPECT_EQ(SendMessageA(w, kPong, 0, 0), WindowAnswer(kPong));
         }
       };
       s.a->SetHandle(s.w);
       s.b->SetHandle(s.w);
     },
     {{"A", kPing, 0},
      {"A", kPong, 0},
      {"B", kPong, 0},
      {"W", kPong, kWPong},
      {"B", kPing, 0},
      {"W", kPing, kW}}},
    {"HandlerFreesALaterComponent",
     [](Scene& s) {
       // A's record precedes B's, so B is freed while the walk has still to come to it. The walk
       // has to skip that record and go on to C.
       s.a->onMessage = [&s](TMessage&) {
         Free(s.b);
         s.b = nullptr;
       };
       s.a->SetHandle(s.w);
       s.b->SetHandle(s.w);
       s.c->SetHandle(s.w);
     },
     {{"A", kPing, 0}, {"C", kPing, 0}, {"W", kPing, kW}}},
    {"HandlerFreesItsOwnComponent",
     [](Scene& s) {
       // The 4 shows that the result travels with the message: B logs 4 on arrival although A is
       // gone by then. The window's procedure then replaces it, so the sender still gets kW.
       s.a->answer = 4;
       s.a->onMessage = [&s](TMessage&) {
         Free(s.a);
         s.a = nullptr;
       };
       s.a->SetHandle(s.w);
       s.b->SetHandle(s.w);
     },
     {{"A", kPing, 0}, {"B", kPing, 4}, {"W", kPing, kW}}},
    {"HandlerHooksAnotherComponentWhichJoinsTheWalk",
     [](Scene& s) {
       // C's record is appended behind B's during the walk, so the walk has to look for the next
       // record as it goes instead of fixing the end beforehand. The Handle() test keeps C from
       // being hooked twice.
       s.a->onMessage = [&s](TMessage& m) {
         if (m.Msg == kPing && s.c->Handle() == 0) s.c->SetHandle(s.w);
       };
       s.a->SetHandle(s.w);
       s.b->SetHandle(s.w);
     },
     {{"A", kPing, 0}, {"B", kPing, 0}, {"C", kPing, 0}, {"W", kPing, kW}}},
    {"HandlerUnhooksALaterComponent",
     [](Scene& s) {
       // Unlike the freed component above, B stays alive here; the cleared hook alone has to keep
       // it out of the rest of the walk.
       s.a->onMessage = [&s](TMessage&) { s.b->SetHandle(0); };
       s.a->SetHandle(s.w);
       s.b->SetHandle(s.w);
     },
     {{"A", kPing, 0}, {"W", kPing, kW}}},
};

// Names the case in failure messages.
void PrintTo(const WalkCase& c, std::ostream* out) { *out << c.name; }

class WalkTest : public MsgCmpFixture, public ::testing::WithParamInterface<WalkCase> {};

TEST_P(WalkTest, DeliversInOrder) {
  const WalkCase& c = GetParam();
  Scene scene{CreateRecordingWindow("W"), NewRecorder("A"), NewRecorder("B"), NewRecorder("C")};
  c.arrange(scene);
  // The answer has to be the window's, whatever the components left in the result.
  EXPECT_EQ(SendMessageA(scene.w, kPing, 0, 0), kW);
  EXPECT_EQ(Log(), c.expected);
}

// The case name becomes part of the test name, so names in the table must be unique and hold
// nothing but letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(MsgCmp, WalkTest, ::testing::ValuesIn(kWalkCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Another party replaces MsgCmpWndProc with its own procedure X (which passes
// on to MsgCmpWndProc) and the window is hooked again. Every message must pass
// X, reach each live component once in hook order and reach the window's own
// procedure once, without looping.
const WalkCase kReplacedCases[] = {
    {"OtherPartyOnTopWithoutAnotherHook",
     [](Scene& s) {
       s.a->SetHandle(s.w);
       // X now stands above MsgCmpWndProc, so it logs before A does.
       InstallOtherParty(s.w, "X");
     },
     {{"X", kPing, 0}, {"A", kPing, 0}, {"W", kPing, kW}}},
    {"HookedAgainOnTopOfTheOtherParty",
     [](Scene& s) {
       s.a->SetHandle(s.w);
       InstallOtherParty(s.w, "X");
       // Hooking B puts MsgCmpWndProc on top again, so the procedure is in the chain twice, above
       // and below X. The upper pass serves A and B; when X passes the message down, the lower
       // pass must go straight to W, or A would hear it twice.
       s.b->SetHandle(s.w);
     },
     {{"A", kPing, 0}, {"B", kPing, 0}, {"X", kPing, 0}, {"W", kPing, kW}}},
    {"AThirdHookJoinsTheTopInstallation",
     [](Scene& s) {
       s.a->SetHandle(s.w);
       InstallOtherParty(s.w, "X");
       s.b->SetHandle(s.w);
       // MsgCmpWndProc is already on top here, so C needs no further installation and is served
       // with A and B before X.
       s.c->SetHandle(s.w);
     },
     {{"A", kPing, 0}, {"B", kPing, 0}, {"C", kPing, 0}, {"X", kPing, 0}, {"W", kPing, kW}}},
    {"TwoOtherPartiesEachHookedOver",
     [](Scene& s) {
       s.a->SetHandle(s.w);
       InstallOtherParty(s.w, "X");
       s.b->SetHandle(s.w);
       InstallOtherParty(s.w, "Y");
       // The chain now runs MsgCmpWndProc, Y, MsgCmpWndProc, X, MsgCmpWndProc, W. Components go in
       // hook order, all in the top pass, while the other procedures go from newest to oldest.
       s.c->SetHandle(s.w);
     },
     {{"A", kPing, 0},
      {"B", kPing, 0},
      {"C", kPing, 0},
      {"Y", kPing, 0},
      {"X", kPing, 0},
      {"W", kPing, kW}}},
    {"ASecondOtherPartyOnTopOfTheStack",
     [](Scene& s) {
       s.a->SetHandle(s.w);
       InstallOtherParty(s.w, "X");
       s.b->SetHandle(s.w);
       // No hook follows Y, so Y comes first, then one pass serves A and B although an X lies
       // between their installations.
       InstallOtherParty(s.w, "Y");
     },
     {{"Y", kPing, 0}, {"A", kPing, 0}, {"B", kPing, 0}, {"X", kPing, 0}, {"W", kPing, kW}}},
    {"NoLiveComponentLeft",
     [](Scene& s) {
       s.a->SetHandle(s.w);
       InstallOtherParty(s.w, "X");
       s.b->SetHandle(s.w);
       // Clearing both hooks leaves the chain as it is, so MsgCmpWndProc must still lead through X
       // to W with no component to serve.
       s.a->SetHandle(0);
       s.b->SetHandle(0);
     },
     {{"X", kPing, 0}, {"W", kPing, kW}}},
    {"NestedSendFromAHandler",
     [](Scene& s) {
       // The nested kPong enters at the top while kPing is halfway through the records. Each
       // message needs its own position: kPong runs through A, B, X and W, then kPing resumes at
       // B.
       s.a->onMessage = [w = s.w](TMessage& m) {
         if (m.Msg == kPing) SendMessageA(w, kPong, 0, 0);
       };
       s.a->SetHandle(s.w);
       InstallOtherParty(s.w, "X");
       s.b->SetHandle(s.w);
     },
     {{"A", kPing, 0},
      {"A", kPong, 0},
      {"B", kPong, 0},
      {"X", kPong, 0},
      {"W", kPong, kWPong},
      {"B", kPing, 0},
      {"X", kPing, 0},
      {"W", kPing, kW}}},
    {"NestedSendFromTheOtherPartysProcedure",
     [](Scene& s) {
       s.a->SetHandle(s.w);
       // X sends kPang before it passes kPing on. MsgCmpWndProc must not mistake this new message
       // for X's pass-on: kPang starts again at A, and W answers it before W sees kPing.
       InstallOtherParty(s.w, "X", [w = s.w](UINT msg) {
         if (msg == kPing) SendMessageA(w, kPang, 0, 0);
       });
       s.b->SetHandle(s.w);
     },
     {{"A", kPing, 0},
      {"B", kPing, 0},
      {"X", kPing, 0},
      {"A", kPang, 0},
      {"B", kPang, 0},
      {"X", kPang, 0},
      {"W", kPang, kWPang},
      {"W", kPing, kW}}},
};

// A class of its own keeps this table apart from the first, since each suite runs its body for the
// cases instantiated under its name.
class ReplacedProcedureTest : public MsgCmpFixture,
                              public ::testing::WithParamInterface<WalkCase> {};

TEST_P(ReplacedProcedureTest, EachProcedureAndComponentOnce) {
  const WalkCase& c = GetParam();
  Scene scene{CreateRecordingWindow("W"), NewRecorder("A"), NewRecorder("B"), NewRecorder("C")};
  c.arrange(scene);
  EXPECT_EQ(SendMessageA(scene.w, kPing, 0, 0), kW);
  EXPECT_EQ(Log(), c.expected);
}

INSTANTIATE_TEST_SUITE_P(MsgCmp, ReplacedProcedureTest, ::testing::ValuesIn(kReplacedCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(MsgCmpFixture, HookOverAnotherPartyRecordsItsProcedure) {
  HWND w = CreateRecordingWindow("W");
  TRecorder* a = NewRecorder("A");
  TRecorder* b = NewRecorder("B");
  a->SetHandle(w);
  InstallOtherParty(w, "X");
  // Read between the two steps: after InstallOtherParty the window runs X, and B's hook is about
  // to replace it.
  WNDPROC other = ProcOf(w);
  b->SetHandle(w);
  EXPECT_EQ(ProcOf(w), &MsgCmpWndProc);
  // The first record keeps the window's own procedure and the second keeps X's. Together they are
  // the way down the chain, so a later hook must not overwrite an earlier record.
  EXPECT_EQ(MsgCmpList->Hook(0)->PrevWndProc, &RecordingWndProc);
  EXPECT_EQ(MsgCmpList->Hook(1)->PrevWndProc, other);
}

TEST_F(MsgCmpFixture, WindowRunningTheHookWithoutARecordGetsNothingAndNeverLoops) {
  HWND w = CreateRecordingWindow("W");
  // Set directly, without SetHandle, so no record says where to pass messages on. The answer is
  // then 0 and W logs nothing.
  SetWindowLongPtrA(w, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&MsgCmpWndProc));
  EXPECT_EQ(SendMessageA(w, kPing, 0, 0), 0);
  EXPECT_EQ(Log(), Events{});

  // Hooking it must not make MsgCmpWndProc pass on to itself.
  TRecorder* a = NewRecorder("A");
  a->SetHandle(w);
  EXPECT_EQ(SendMessageA(w, kPing, 0, 0), 0);  // DefWindowProcA's answer
  EXPECT_EQ(Log(), (Events{{"A", kPing, 0}}));
}

TEST_F(MsgCmpFixture, DestroyedWindowsRecordsSupplyNothing) {
  HWND w = CreateRecordingWindow("W");
  TRecorder* a = NewRecorder("A");
  a->SetHandle(w);
  // The destroy messages are sent during this call and still travel through the hook, so A is told
  // before its window is gone.
  DestroyWindow(w);
  // The component was alive: it heard the window go, as did the window.
  EXPECT_EQ(LogOf({WM_DESTROY, WM_NCDESTROY}), (Events{{"A", WM_DESTROY, 0},
                                                       {"W", WM_DESTROY, 0},
                                                       {"A", WM_NCDESTROY, 0},
                                                       {"W", WM_NCDESTROY, 0}}));
  EXPECT_EQ(RecordsOf(w), std::vector<int>{0});  // records stay

  Log().clear();
  TRecorder* b = NewRecorder("B");
  b->SetHandle(w);
  ASSERT_EQ(RecordsOf(w), (std::vector<int>{0, 1}));
  // B's record must not inherit the procedure from record 0, which belongs to the window that was
  // destroyed.
  EXPECT_NE(MsgCmpList->Hook(1)->PrevWndProc, &RecordingWndProc);
  // A message for that handle value reaches no component and no dead procedure.
  EXPECT_EQ(MsgCmpWndProc(w, kPing, 0, 0), 0);
  EXPECT_EQ(Log(), Events{});
}

// Handles are never reused by the platform, so the case where a later window
// gets a destroyed window's handle value is staged: the end of the earlier life
// is reported as a WM_NCDESTROY passing MsgCmpWndProc would report it, and the
// window then gets the procedure a new window of its class would have.
TEST_F(MsgCmpFixture, LaterWindowWithTheSameHandleIgnoresTheEarlierRecords) {
  HWND w = CreateRecordingWindow("W");
  TRecorder* a = NewRecorder("A");
  TRecorder* b = NewRecorder("B");
  TRecorder* c = NewRecorder("C");
  // Installed before A hooks, so A's record holds it as the previous procedure. If the walk used
  // that record later, "Old" would turn up in the log.
  InstallOtherParty(w, "Old");  // the earlier window's own procedure
  a->SetHandle(w);
  MsgCmpList->WindowGone(w);
  SetWindowLongPtrA(w, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&RecordingWndProc));

  b->SetHandle(w);
  c->SetHandle(w);
  // C hooks while MsgCmpWndProc is already installed, so its previous procedure comes from an
  // existing record. That has to be B's, record 1, and not A's, record 0, which would lead to
  // "Old".
  EXPECT_EQ(MsgCmpList->Hook(2)->PrevWndProc, &RecordingWndProc);
  EXPECT_EQ(SendMessageA(w, kPing, 0, 0), kW);
  EXPECT_EQ(Log(), (Events{{"B", kPing, 0}, {"C", kPing, 0}, {"W", kPing, kW}}));
}

TEST_F(MsgCmpFixture, HookOfAHandleThatNamesNoWindowChangesNothing) {
  TRecorder* a = NewRecorder("A");
  // A record is made even though no procedure can be replaced. The message below is handed to
  // MsgCmpWndProc directly, because there is no window to send it to.
  a->SetHandle((HWND)(INT_PTR)0x7FFF0000);
  ASSERT_EQ(MsgCmpList->Count(), 1);
  EXPECT_EQ(MsgCmpList->Hook(0)->Component, a);
  EXPECT_EQ(MsgCmpWndProc((HWND)(INT_PTR)0x7FFF0000, kPing, 0, 0), 0);
  EXPECT_EQ(Log(), Events{});
}

TEST_F(MsgCmpFixture, ListOperationsFollowTheRecordOrder) {
  HWND w = CreateRecordingWindow("W");
  HWND v = CreateRecordingWindow("V");
  TRecorder* a = NewRecorder("A");
  TRecorder* b = NewRecorder("B");
  EXPECT_EQ(MsgCmpList->AddHook(a, w), 0);
  EXPECT_EQ(MsgCmpList->AddHook(b, v), 1);
  // The same component and window may be added twice; the second call makes record 2 instead of
  // returning record 0.
  EXPECT_EQ(MsgCmpList->AddHook(a, w), 2);
  // The search starts after the given index, so -1 means from the beginning. With the windows
  // stored as w, v, w it gives 0, then 2, then -1, and a start beyond the end, such as 5, also
  // gives -1.
  EXPECT_EQ(MsgCmpList->NextIndexOf(-1, w), 0);
  EXPECT_EQ(MsgCmpList->NextIndexOf(0, w), 2);
  EXPECT_EQ(MsgCmpList->NextIndexOf(2, w), -1);
  EXPECT_EQ(MsgCmpList->NextIndexOf(5, w), -1);
  // Component and window must both match: B has a record, but for v.
  EXPECT_EQ(MsgCmpList->ClearHook(b, w), -1);
  // Each call clears the first match not yet cleared, so the same arguments give 0, then 2, then
  // -1.
  EXPECT_EQ(MsgCmpList->ClearHook(a, w), 0);
  EXPECT_EQ(MsgCmpList->ClearHook(a, w), 2);
  EXPECT_EQ(MsgCmpList->ClearHook(a, w), -1);
  EXPECT_EQ(MsgCmpList->NextIndexOf(-1, w), 0);  // cleared records still count
  EXPECT_EQ(MsgCmpList->Hook(1)->Component, b);
}

}  // namespace
}  // namespace msgcmp_test
