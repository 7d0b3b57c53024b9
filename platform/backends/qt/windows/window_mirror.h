// Qt widgets mirroring the platform's windows. A captioned top-level window is a
// FormWidget; its EDIT, BUTTON and STATIC children are a line edit, a push button
// and a label at their rect in its client area. Other top-level windows (the
// application window, utility windows) have no widget. Frames count as zero: the
// platform's rect of a top-level window is its client area. A form's children
// get their widgets, and the form its font, when the form is first shown: a
// font's conversion loads the font database, and a line edit or a label lays
// out its text at once; either would load the desktop's fonts at every start
// of a program that starts hidden.
#pragma once

#include <QPointer>
#include <QWidget>
#include <chrono>
#include <functional>
#include <map>
#include <optional>
#include <string>

#include "backend.h"
#include "host_link.h"

namespace platform::qt {

class WindowMirror {
 public:
  explicit WindowMirror(HostLink& host);
  ~WindowMirror();
  WindowMirror(const WindowMirror&) = delete;
  WindowMirror& operator=(const WindowMirror&) = delete;

  void Created(HWND hWnd, const WindowInfo& info);
  void Destroyed(HWND hWnd);
  void Shown(HWND hWnd, int cmdShow);
  void TextSet(HWND hWnd, const std::string& text);
  void RectSet(HWND hWnd, const RECT& rect);
  void FontSet(HWND hWnd, const LOGFONTA& font);
  void IconSet(HWND hWnd, HICON icon);
  void Enabled(HWND hWnd, bool enabled);
  void Foreground(HWND hWnd);
  void Focus(HWND hWnd);

  // The widget of a window, nullptr when it has none.
  QWidget* Widget(HWND hWnd) const;
  // A shown form, the active one first; nullptr when none is shown.
  QWidget* ShownForm() const;
  // The application window's text (the program's title), empty before it exists.
  std::string ApplicationTitle() const;

  // While kept reachable, hiding a form for which keep(hWnd) holds minimises it
  // instead, and it still counts as hidden to the platform; when the user
  // restores it, restored(hWnd) is called. For a desktop with no notification
  // area, where a hidden window could not be opened again.
  void KeepReachable(std::function<bool(HWND)> keep, std::function<void(HWND)> restored);
  // Back to plain hiding: forms minimised in place of a hide are hidden now.
  void StopKeepingReachable();

 private:
  struct Entry {
    WindowInfo info;
    QPointer<QWidget> widget;
    bool form = false;          // a captioned top-level window
    bool iconic = false;        // as last known to the platform
    bool hiddenIconic = false;  // minimised in place of a hide
    std::chrono::steady_clock::time_point minimisedAt;
    bool minimisedBefore = false;  // since its native window was made: see HideForm
    bool childrenMade = false;     // of a form: its children have widgets
    std::optional<LOGFONTA> font;  // as last set, for a widget made later
    bool focusPending = false;     // focused before its widget was made
  };

  QWidget* CreateForm(HWND hWnd, const WindowInfo& info);
  QWidget* CreateChild(HWND hWnd, const Entry& entry, QWidget* parent);
  void MakeChildren(HWND form);
  bool ChildrenMade(HWND parent);
  void ShowForm(HWND hWnd, Entry& entry, int cmdShow);
  static void MinimiseForm(Entry& entry);
  static void HideForm(Entry& entry);
  void FormGeometryChanged(HWND hWnd);
  void FormStateChanged(HWND hWnd);
  void FormActivated(HWND hWnd);
  Entry* Find(HWND hWnd);

  HostLink& host_;
  std::map<HWND, Entry> windows_;
  // While we place a form ourselves, its geometry events are no user's move.
  bool placing_ = false;
  // Per form, the focusable child created last: tab order is creation order.
  std::map<QWidget*, QPointer<QWidget>> lastInTabOrder_;
  std::function<bool(HWND)> keepReachable_;
  std::function<void(HWND)> restored_;
};

}  // namespace platform::qt
