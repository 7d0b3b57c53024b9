#include "window_mirror.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <utility>

#include "command_button.h"
#include "form_widget.h"
#include "qt_convert.h"

namespace platform::qt {
namespace {

// A top-level window a person sees. The application window is a zero-size popup
// that on Windows carries only the taskbar button; here each shown form has its
// own taskbar entry, so it gets no widget even though it has a caption. A
// top-level window may have an owner (info.parent); it is a form all the same.
bool IsForm(const WindowInfo& info) {
  if ((info.style & WS_CHILD) || (info.style & WS_CAPTION) != WS_CAPTION) return false;
  const bool empty = info.rect.right <= info.rect.left || info.rect.bottom <= info.rect.top;
  return !((info.style & WS_POPUP) && empty);
}

Qt::WindowFlags FormFlags(DWORD style) {
  Qt::WindowFlags flags = Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint;
  if (style & WS_SYSMENU) flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
  if (style & WS_MINIMIZEBOX) flags |= Qt::WindowMinimizeButtonHint;
  if (style & WS_MAXIMIZEBOX) flags |= Qt::WindowMaximizeButtonHint;
  return flags;
}

void PlaceForm(QWidget* form, DWORD style, const RECT& rect) {
  const QRect geometry = ToQt(rect);
  // Without a sizing border the window keeps its size, so it cannot be maximised.
  if (!(style & WS_THICKFRAME)) form->setFixedSize(geometry.size());
  form->setGeometry(geometry);
}

}  // namespace

WindowMirror::WindowMirror(HostLink& host) : host_(host) {}

WindowMirror::~WindowMirror() {
  // Forms own their children; deleting a form nulls the children's pointers.
  for (auto& [hWnd, entry] : windows_)
    if (entry.form) delete entry.widget.data();
}

WindowMirror::Entry* WindowMirror::Find(HWND hWnd) {
  const auto it = windows_.find(hWnd);
  return it == windows_.end() ? nullptr : &it->second;
}

QWidget* WindowMirror::Widget(HWND hWnd) const {
  const auto it = windows_.find(hWnd);
  return it == windows_.end() ? nullptr : it->second.widget.data();
}

void WindowMirror::Created(HWND hWnd, const WindowInfo& info) {
  Entry entry;
  entry.info = info;
  if (IsForm(info)) {
    entry.form = true;
    entry.widget = CreateForm(hWnd, info);
  } else if ((info.style & WS_CHILD) && info.parent != 0 && ChildrenMade(info.parent)) {
    if (QWidget* parent = Widget(info.parent)) entry.widget = CreateChild(hWnd, entry, parent);
  }
  windows_[hWnd] = entry;
  if (entry.form && (info.style & WS_VISIBLE)) Shown(hWnd, SW_SHOW);
}

// True when a new child of parent gets its widget at once: the parent's form
// (its top-level ancestor, which an owner window may stand above) has been shown.
bool WindowMirror::ChildrenMade(HWND parent) {
  for (const Entry* entry = Find(parent); entry; entry = Find(entry->info.parent))
    if (!(entry->info.style & WS_CHILD)) return entry->childrenMade;
  return false;
}

void WindowMirror::MakeChildren(HWND form) {
  Entry* formEntry = Find(form);
  if (formEntry == nullptr || formEntry->childrenMade) return;
  formEntry->childrenMade = true;
  // Its font waited for this showing: converting one loads the font database.
  if (formEntry->font) formEntry->widget->setFont(ToQt(*formEntry->font));
  // Handles grow with creation order, so a parent comes before its children and
  // the tab order stays the creation order.
  QWidget* focus = nullptr;
  for (auto& [hWnd, entry] : windows_) {
    if (entry.widget || !(entry.info.style & WS_CHILD) || !ChildrenMade(entry.info.parent))
      continue;
    QWidget* parent = Widget(entry.info.parent);
    if (parent == nullptr) continue;
    entry.widget = CreateChild(hWnd, entry, parent);
    if (entry.focusPending) focus = entry.widget;
    entry.focusPending = false;
  }
  if (focus) focus->setFocus(Qt::OtherFocusReason);
}

QWidget* WindowMirror::CreateForm(HWND hWnd, const WindowInfo& info) {
  FormWidget::Events events;
  events.closeRequested = [this, hWnd] {
    if (Find(hWnd)) host_.Post(hWnd, WM_SYSCOMMAND, SC_CLOSE, 0);
  };
  events.geometryChanged = [this, hWnd] { FormGeometryChanged(hWnd); };
  events.stateChanged = [this, hWnd] { FormStateChanged(hWnd); };
  events.activated = [this, hWnd] { FormActivated(hWnd); };
  auto* form = new FormWidget(FormFlags(info.style), std::move(events));
  form->setWindowTitle(ToQt(info.text));
  form->setEnabled(!(info.style & WS_DISABLED));
  PlaceForm(form, info.style, info.rect);
  return form;
}

QWidget* WindowMirror::CreateChild(HWND hWnd, const Entry& entry, QWidget* parent) {
  const WindowInfo& info = entry.info;
  QWidget* widget = nullptr;
  if (info.kind == ControlKind::Edit) {
    auto* edit = new QLineEdit(parent);
    edit->setFrame(false);
    edit->setText(ToQt(info.text));
    QObject::connect(edit, &QLineEdit::textEdited, edit, [this, hWnd](const QString& text) {
      if (Find(hWnd)) host_.TextEdited(hWnd, FromQt(text));
    });
    widget = edit;
  } else if (info.kind == ControlKind::Button) {
    auto* button = new CommandButton(parent);
    button->setText(ToQt(info.text));
    QObject::connect(button, &QPushButton::clicked, button, [this, hWnd] {
      const Entry* entry = Find(hWnd);
      if (entry == nullptr) return;
      host_.Post(entry->info.parent, WM_COMMAND,
                 MAKEWPARAM(static_cast<WORD>(entry->info.id), BN_CLICKED),
                 static_cast<LPARAM>(hWnd));
    });
    widget = button;
  } else if (info.kind == ControlKind::Static) {
    auto* label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label->setText(ToQt(info.text));
    widget = label;
  } else {
    widget = new QWidget(parent);
  }
  if (entry.font) widget->setFont(ToQt(*entry.font));
  widget->setGeometry(ToQt(info.rect));
  widget->setEnabled(!(info.style & WS_DISABLED));
  widget->setVisible((info.style & WS_VISIBLE) != 0);

  if (widget->focusPolicy() & Qt::TabFocus) {
    QPointer<QWidget>& last = lastInTabOrder_[widget->window()];
    if (last) QWidget::setTabOrder(last, widget);
    last = widget;
  }
  return widget;
}

void WindowMirror::Destroyed(HWND hWnd) {
  const auto it = windows_.find(hWnd);
  if (it == windows_.end()) return;
  // Forget it first, so nothing Qt sends while it goes reaches the host.
  QPointer<QWidget> widget = it->second.widget;
  windows_.erase(it);
  if (widget) {
    lastInTabOrder_.erase(widget.data());
    delete widget.data();
  }
}

void WindowMirror::Shown(HWND hWnd, int cmdShow) {
  Entry* entry = Find(hWnd);
  if (entry == nullptr) return;
  if (!entry->form) {
    if (cmdShow == SW_HIDE)
      entry->info.style &= ~WS_VISIBLE;
    else
      entry->info.style |= WS_VISIBLE;
  }
  if (!entry->widget) return;
  if (entry->form) {
    if (cmdShow != SW_HIDE) MakeChildren(hWnd);
    ShowForm(hWnd, *entry, cmdShow);
  } else {
    entry->widget->setVisible(cmdShow != SW_HIDE);
  }
}

void WindowMirror::ShowForm(HWND hWnd, Entry& entry, int cmdShow) {
  QWidget* form = entry.widget;
  if (cmdShow == SW_HIDE && keepReachable_ && keepReachable_(hWnd)) {
    entry.hiddenIconic = true;
    entry.minimisedAt = std::chrono::steady_clock::now();
    MinimiseForm(entry);
    return;
  }
  if (entry.hiddenIconic && cmdShow != SW_HIDE) {
    // Shown again after a hide that only minimised it: it comes back whole.
    entry.hiddenIconic = false;
    if (cmdShow != SW_MINIMIZE && cmdShow != SW_SHOWMINIMIZED) {
      entry.iconic = false;
      form->showNormal();
      form->raise();
      form->activateWindow();
      return;
    }
  }
  switch (cmdShow) {
    case SW_HIDE:
      entry.hiddenIconic = false;
      HideForm(entry);
      return;
    case SW_MINIMIZE:
    case SW_SHOWMINIMIZED:
      entry.iconic = true;
      MinimiseForm(entry);
      return;
    case SW_SHOWNA:
      form->setAttribute(Qt::WA_ShowWithoutActivating, true);
      form->show();
      form->setAttribute(Qt::WA_ShowWithoutActivating, false);
      return;
    case SW_RESTORE:
    case SW_SHOWNORMAL:
      if (form->isMinimized()) {
        entry.iconic = false;
        form->showNormal();
      } else {
        form->show();
      }
      break;
    default:
      form->show();
      break;
  }
  form->raise();
  form->activateWindow();
}

void WindowMirror::MinimiseForm(Entry& entry) {
  entry.minimisedBefore = true;
  entry.widget->showMinimized();
}

// A form that was minimised since its native window was made is shown again
// from a fresh one: a restore by the window manager leaves the old one to be
// mapped minimised (see FormWidget::Withdraw).
void WindowMirror::HideForm(Entry& entry) {
  if (!entry.minimisedBefore) return entry.widget->hide();
  entry.minimisedBefore = false;
  static_cast<FormWidget*>(entry.widget.data())->Withdraw();
}

void WindowMirror::FormGeometryChanged(HWND hWnd) {
  Entry* entry = Find(hWnd);
  if (placing_ || entry == nullptr || !entry->widget || !entry->widget->isVisible()) return;
  const RECT rect = FromQt(entry->widget->geometry());
  if (rect == entry->info.rect) return;  // our own placement coming back
  entry->info.rect = rect;
  host_.WindowMoved(hWnd, rect);
}

void WindowMirror::FormStateChanged(HWND hWnd) {
  Entry* entry = Find(hWnd);
  if (entry == nullptr || !entry->widget) return;
  const bool iconic = entry->widget->isMinimized();
  if (entry->hiddenIconic) {
    // Hidden, as far as the program knows: only its restoring is news.
    if (iconic) return;
    entry->hiddenIconic = false;
    if (restored_) restored_(hWnd);
    return;
  }
  if (iconic == entry->iconic) return;
  entry->iconic = iconic;
  host_.WindowIconic(hWnd, iconic);
}

QWidget* WindowMirror::ShownForm() const {
  QWidget* shown = nullptr;
  for (const auto& [hWnd, entry] : windows_) {
    if (!entry.form || !entry.widget || !entry.widget->isVisible() || entry.hiddenIconic) continue;
    if (entry.widget->isActiveWindow()) return entry.widget;
    if (shown == nullptr) shown = entry.widget;
  }
  return shown;
}

std::string WindowMirror::ApplicationTitle() const {
  for (const auto& [hWnd, entry] : windows_)
    if (!entry.form && entry.info.parent == 0 && (entry.info.style & WS_CAPTION) == WS_CAPTION)
      return entry.info.text;
  return {};
}

void WindowMirror::KeepReachable(std::function<bool(HWND)> keep,
                                 std::function<void(HWND)> restored) {
  keepReachable_ = std::move(keep);
  restored_ = std::move(restored);
}

void WindowMirror::StopKeepingReachable() {
  keepReachable_ = nullptr;
  restored_ = nullptr;
  for (auto& [hWnd, entry] : windows_) {
    if (!entry.hiddenIconic || !entry.widget) continue;
    entry.hiddenIconic = false;
    HideForm(entry);
    // Otherwise the next show would bring it back minimised.
    entry.widget->setWindowState(entry.widget->windowState() & ~Qt::WindowMinimized);
  }
}

// A Wayland compositor restores a minimised window without telling the client;
// its activation is the sign. (One that follows the minimising at once is the
// window still taking its place in the minimising.)
void WindowMirror::FormActivated(HWND hWnd) {
  Entry* entry = Find(hWnd);
  if (entry == nullptr || !entry->widget || !entry->hiddenIconic) return;
  if (std::chrono::steady_clock::now() - entry->minimisedAt < std::chrono::milliseconds(500))
    return;
  entry->hiddenIconic = false;
  if (restored_) restored_(hWnd);
}

void WindowMirror::TextSet(HWND hWnd, const std::string& text) {
  Entry* entry = Find(hWnd);
  if (entry == nullptr) return;
  entry->info.text = text;
  QWidget* widget = entry->widget;
  if (widget == nullptr) return;
  const QString value = ToQt(text);
  if (entry->form) {
    widget->setWindowTitle(value);
  } else if (auto* edit = qobject_cast<QLineEdit*>(widget)) {
    // Setting the same text again would move the caret to the end.
    if (edit->text() != value) edit->setText(value);
  } else if (auto* button = qobject_cast<QPushButton*>(widget)) {
    button->setText(value);
  } else if (auto* label = qobject_cast<QLabel*>(widget)) {
    label->setText(value);
  }
}

void WindowMirror::RectSet(HWND hWnd, const RECT& rect) {
  Entry* entry = Find(hWnd);
  if (entry == nullptr) return;
  entry->info.rect = rect;
  if (!entry->widget) return;
  if (entry->form) {
    placing_ = true;
    PlaceForm(entry->widget, entry->info.style, rect);
    placing_ = false;
  } else
    entry->widget->setGeometry(ToQt(rect));
}

void WindowMirror::FontSet(HWND hWnd, const LOGFONTA& font) {
  Entry* entry = Find(hWnd);
  if (entry == nullptr) return;
  entry->font = font;
  if (entry->widget && (!entry->form || entry->childrenMade)) entry->widget->setFont(ToQt(font));
}

void WindowMirror::IconSet(HWND hWnd, HICON icon) {
  Entry* entry = Find(hWnd);
  if (entry == nullptr) return;
  const QIcon qicon = ToQt(host_.Icon(icon));
  if (entry->widget)
    entry->widget->setWindowIcon(qicon);
  else if (entry->info.parent == 0)
    // The application window carries the program's icon: every window shows it.
    QApplication::setWindowIcon(qicon);
}

void WindowMirror::Enabled(HWND hWnd, bool enabled) {
  Entry* entry = Find(hWnd);
  if (entry == nullptr) return;
  if (enabled)
    entry->info.style &= ~WS_DISABLED;
  else
    entry->info.style |= WS_DISABLED;
  if (entry->widget) entry->widget->setEnabled(enabled);
}

void WindowMirror::Foreground(HWND hWnd) {
  QWidget* widget = Widget(hWnd);
  if (widget == nullptr) return;
  QWidget* window = widget->window();
  if (!window->isVisible()) return;
  window->raise();
  window->activateWindow();
}

void WindowMirror::Focus(HWND hWnd) {
  Entry* entry = Find(hWnd);
  if (entry == nullptr) return;
  if (!entry->widget) {
    // A child of a form not yet shown: it takes the focus once it has a widget.
    for (auto& [other, e] : windows_) e.focusPending = false;
    entry->focusPending = entry->info.parent != 0;
    return;
  }
  QWidget* widget = entry->widget;
  if (widget->isWindow())
    widget->activateWindow();
  else
    widget->setFocus(Qt::OtherFocusReason);
}

}  // namespace platform::qt
