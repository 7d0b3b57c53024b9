// Window message hook: lets a non-visual component receive the messages of a
// window it does not own, without that window's cooperation. The window's
// procedure is replaced by MsgCmpWndProc, shared by every hooked window, which
// hands each message to the components hooked on that window and then passes it
// on, unchanged, to the procedure the window had before.
#pragma once

#include <map>

#include <windows.h>

#include "Classes.h"

class TForm;
class TwqMsgComponent;

// One hook record. Each is allocated by itself and keeps its place in memory
// while the list lives; records are only appended, never moved or removed, so a
// walk may hold one across a handler that hooks or unhooks.
struct TMsgCmpHook {
  // Receives the window's messages; nil once the component unhooked.
  TwqMsgComponent* Component;
  HWND Wnd;
  // Where MsgCmpWndProc passes the window's messages on.
  WNDPROC PrevWndProc;
  // Which window the handle value named when the record was made (see
  // TMsgCmpList::LifeOf); kNoWindow when it named none. Only records of the
  // window's present life take part in its messages.
  unsigned Life;
  // 0 for records whose PrevWndProc is the procedure the window had before its
  // first hook; one more each time MsgCmpWndProc had to be installed again on
  // top of a procedure another party put on the window.
  int Layer;

  static constexpr unsigned kNoWindow = ~0u;
};

// The hook records of all windows and components, in the order they were added.
class TMsgCmpList : public TList {
 public:
  ~TMsgCmpList() override;  // frees the records
  const char* ClassName() const override { return "TMsgCmpList"; }

  // Appends a record for the component on the window and subclasses the window
  // with MsgCmpWndProc unless it already runs it on top; returns the index.
  int AddHook(TwqMsgComponent* component, HWND window);
  // Sets Component to nil in the first record holding both; returns its index or -1.
  int ClearHook(TwqMsgComponent* component, HWND window);
  // The smallest index after `after` (-1: from the start) whose record has the
  // window, whatever its Component or life; -1 when there is none.
  int NextIndexOf(int after, HWND window) const;
  // Sets Component to nil in every record naming the component; returns how many.
  int ClearComponent(TwqMsgComponent* component);

  TMsgCmpHook* Hook(int index) const { return static_cast<TMsgCmpHook*>(Get(index)); }

  // Handles are not reused by the platform, but records must never carry a dead
  // window's procedure over to a later window with the same handle value: each
  // WM_NCDESTROY that passes MsgCmpWndProc ends a life of the handle value.
  unsigned LifeOf(HWND window) const;
  void WindowGone(HWND window);

 private:
  // The last record of the window's given life, or nullptr.
  TMsgCmpHook* LastOf(HWND window, unsigned life) const;
  std::map<HWND, unsigned> lives_;
};

// The shared window procedure; only AddHook installs it.
LRESULT CALLBACK MsgCmpWndProc(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam);

// The program-wide list: created by wqMsgCmpInitialization before any form or
// component exists, freed by wqMsgCmpFinalization after all of them are gone.
// Freeing it unhooks no window.
extern TMsgCmpList* MsgCmpList;
void wqMsgCmpInitialization();
void wqMsgCmpFinalization();

// Base of the non-visual components that receive the messages of a window,
// normally their form's. A derived class declares handlers in its Dispatch (or
// overrides DefaultHandler) and sets the window with SetHandle; a handler's
// Result is seen by the next component on the window but never by the sender.
class TwqMsgComponent : public TComponent {
 public:
  // FForm is the first form in the owner chain.
  explicit TwqMsgComponent(TComponent* AOwner);
  // Clears every record naming the component, so none outlives it.
  ~TwqMsgComponent() override;
  const char* ClassName() const override { return "TwqMsgComponent"; }

  // Ends loading, then hooks the handle stored while loading (none for 0).
  void Loaded() override;

 protected:
  // Nothing for the present handle; only stores it while loading; otherwise
  // ChangeHandle.
  void SetHandle(HWND window);
  // Unhooks FHandle, stores the window, hooks it (nothing for 0). No equality
  // test: with the present handle it leaves one live record, a new one.
  virtual void ChangeHandle(HWND window);
  // One more record on the window / clears the first record for it. ChangeHandle
  // and the destructor do not go through these.
  virtual void HookHandle(HWND window);
  virtual void UnhookHandle(HWND window);
  // The first TForm in the owner chain, starting with the component itself.
  static TForm* GetOwnerForm(TComponent* component);

  TForm* FForm = nullptr;
  HWND FHandle = 0;
};
