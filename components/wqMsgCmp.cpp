#include "wqMsgCmp.h"

#include <memory>

#include "Forms.h"

TMsgCmpList* MsgCmpList = nullptr;

void wqMsgCmpInitialization() {
  if (!MsgCmpList) MsgCmpList = Create<TMsgCmpList>();
}

void wqMsgCmpFinalization() { FreeAndNil(MsgCmpList); }

// --- TMsgCmpList ---

TMsgCmpList::~TMsgCmpList() {
  for (int i = 0; i < Count(); ++i) delete Hook(i);
  Clear();
}

unsigned TMsgCmpList::LifeOf(HWND window) const {
  auto it = lives_.find(window);
  return it == lives_.end() ? 0 : it->second;
}

void TMsgCmpList::WindowGone(HWND window) { ++lives_[window]; }

TMsgCmpHook* TMsgCmpList::LastOf(HWND window, unsigned life) const {
  TMsgCmpHook* last = nullptr;
  for (int i = NextIndexOf(-1, window); i >= 0; i = NextIndexOf(i, window))
    if (Hook(i)->Life == life) last = Hook(i);
  return last;
}

int TMsgCmpList::AddHook(TwqMsgComponent* component, HWND window) {
  const WNDPROC hooked = &MsgCmpWndProc;
  const auto current = reinterpret_cast<WNDPROC>(GetWindowLongPtrA(window, GWLP_WNDPROC));
  auto hook = std::make_unique<TMsgCmpHook>(
      TMsgCmpHook{component, window, current, TMsgCmpHook::kNoWindow, 0});
  bool install = false;
  // A handle that names no window gets a record that takes part in nothing, and
  // records left by a window of that handle value supply nothing to it.
  if (IsWindow(window)) {
    hook->Life = LifeOf(window);
    // The last record, not the first: once another party's procedure sits
    // between two installations, the last one holds the procedure that the
    // topmost MsgCmpWndProc passes on to. Otherwise all records agree.
    const TMsgCmpHook* last = LastOf(window, hook->Life);
    if (last && current == hooked) {
      hook->PrevWndProc = last->PrevWndProc;
      hook->Layer = last->Layer;
    } else {
      install = true;
      if (last) hook->Layer = last->Layer + 1;  // on top of the other party's procedure
      // Running MsgCmpWndProc with no record of its own: passing on to itself
      // would never end.
      if (current == hooked) hook->PrevWndProc = &DefWindowProcA;
    }
  }
  const int index = Add(hook.get());
  hook.release();
  // The record is in the list before the window's procedure changes.
  if (install) SetWindowLongPtrA(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(hooked));
  return index;
}

int TMsgCmpList::ClearHook(TwqMsgComponent* component, HWND window) {
  for (int i = 0; i < Count(); ++i) {
    TMsgCmpHook* hook = Hook(i);
    if (hook->Component == component && hook->Wnd == window) {
      hook->Component = nullptr;
      return i;
    }
  }
  return -1;
}

int TMsgCmpList::ClearComponent(TwqMsgComponent* component) {
  int cleared = 0;
  for (int i = 0; i < Count(); ++i) {
    TMsgCmpHook* hook = Hook(i);
    if (hook->Component == component) {
      hook->Component = nullptr;
      ++cleared;
    }
  }
  return cleared;
}

int TMsgCmpList::NextIndexOf(int after, HWND window) const {
  for (int i = after < -1 ? 0 : after + 1; i < Count(); ++i)
    if (Hook(i)->Wnd == window) return i;
  return -1;
}

// --- MsgCmpWndProc ---
//
// The rule for a window whose procedure another party replaced and which was
// then hooked again. Its procedures then stack as
//   MsgCmpWndProc -> other -> MsgCmpWndProc -> ... -> original,
// each other party's procedure passing on to the MsgCmpWndProc it found. The
// records of one installation share a Layer; that layer's PrevWndProc is the
// procedure below it.
//
// A call walks the window's records, hands the message to every live
// component in hook order, and passes it on to the PrevWndProc of the window's
// last record (the top layer), remembering which layer it is calling. When a
// call for the same window arrives while the innermost call for that window
// is passing on to a layer above 0, with the same message and parameters, it
// is that layer's procedure handing the message back: the components have seen
// it already, so it goes straight to the layer below. Anything else is a new
// message and gets the full walk: a different message sent from a handler or
// from any procedure, and any message sent while components are being called.
// So each message passes every other party's procedure, reaches every live
// component once, and reaches the original procedure once. (A procedure above
// layer 0 that sends the very same message to the window, rather than passing
// it on, cannot be told apart from passing it on, and is treated so.)

namespace {

struct Walk {
  HWND wnd;
  UINT msg;
  WPARAM wParam;
  LPARAM lParam;
  unsigned life;
  int layer;  // layer whose procedure this call is in; -1 while components run
  Walk* outer;
};

Walk* innermost = nullptr;

class WalkScope {
 public:
  explicit WalkScope(Walk& walk) : walk_(walk) {
    walk_.outer = innermost;
    innermost = &walk_;
  }
  ~WalkScope() { innermost = walk_.outer; }
  WalkScope(const WalkScope&) = delete;
  WalkScope& operator=(const WalkScope&) = delete;

 private:
  Walk& walk_;
};

const Walk* InnermostWalkOf(HWND wnd) {
  for (const Walk* w = innermost; w; w = w->outer)
    if (w->wnd == wnd) return w;
  return nullptr;
}

WNDPROC LayerProc(const TMsgCmpList& list, HWND wnd, unsigned life, int layer) {
  for (int i = list.NextIndexOf(-1, wnd); i >= 0; i = list.NextIndexOf(i, wnd)) {
    const TMsgCmpHook* hook = list.Hook(i);
    if (hook->Life == life && hook->Layer == layer) return hook->PrevWndProc;
  }
  return nullptr;
}

}  // namespace

LRESULT CALLBACK MsgCmpWndProc(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam) {
  TMsgCmpList* list = MsgCmpList;
  if (!list) return 0;  // after the unit ended: no records

  if (const Walk* running = InnermostWalkOf(hWnd);
      running && running->layer > 0 && running->msg == Msg && running->wParam == wParam &&
      running->lParam == lParam) {
    const int below = running->layer - 1;
    if (WNDPROC proc = LayerProc(*list, hWnd, running->life, below)) {
      Walk walk{hWnd, Msg, wParam, lParam, running->life, below, nullptr};
      WalkScope scope(walk);
      return CallWindowProcA(proc, hWnd, Msg, wParam, lParam);
    }
  }

  Walk walk{hWnd, Msg, wParam, lParam, list->LifeOf(hWnd), -1, nullptr};
  WalkScope scope(walk);
  LRESULT result = 0;
  const TMsgCmpHook* last = nullptr;
  // The length is read again at every step: records appended by a handler take
  // part in this walk.
  for (int i = list->NextIndexOf(-1, hWnd); i >= 0; i = list->NextIndexOf(i, hWnd)) {
    const TMsgCmpHook* hook = list->Hook(i);
    if (hook->Life != walk.life) continue;
    last = hook;
    TwqMsgComponent* component = hook->Component;
    if (!component || component->ComponentState().Contains(csDestroying)) continue;
    // Every component gets the sender's parameters, whatever an earlier one did
    // to its copy; only Result carries over.
    TMessage message{Msg, wParam, lParam, result};
    component->Dispatch(message);  // may free the component: not touched after
    result = message.Result;
  }
  if (last && last->PrevWndProc) {
    walk.layer = last->Layer;
    result = CallWindowProcA(last->PrevWndProc, hWnd, Msg, wParam, lParam);
  }
  if (Msg == WM_NCDESTROY) list->WindowGone(hWnd);
  return result;
}

// --- TwqMsgComponent ---

TwqMsgComponent::TwqMsgComponent(TComponent* AOwner) : TComponent(AOwner) {
  FForm = GetOwnerForm(AOwner);
}

TwqMsgComponent::~TwqMsgComponent() {
  // Free marked it already; a plain delete has not yet.
  Destroying();
  if (MsgCmpList) MsgCmpList->ClearComponent(this);
}

void TwqMsgComponent::Loaded() {
  TComponent::Loaded();
  ChangeHandle(FHandle);
}

void TwqMsgComponent::SetHandle(HWND window) {
  if (window == FHandle) return;
  if (ComponentState().Contains(csLoading)) {
    FHandle = window;  // Loaded hooks it
    return;
  }
  ChangeHandle(window);
}

void TwqMsgComponent::ChangeHandle(HWND window) {
  if (FHandle != 0) MsgCmpList->ClearHook(this, FHandle);
  FHandle = window;
  if (window != 0) MsgCmpList->AddHook(this, window);
}

void TwqMsgComponent::HookHandle(HWND window) { MsgCmpList->AddHook(this, window); }

void TwqMsgComponent::UnhookHandle(HWND window) { MsgCmpList->ClearHook(this, window); }

TForm* TwqMsgComponent::GetOwnerForm(TComponent* component) {
  for (; component; component = component->Owner())
    if (auto* form = dynamic_cast<TForm*>(component)) return form;
  return nullptr;
}
