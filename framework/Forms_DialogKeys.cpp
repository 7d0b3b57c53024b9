// Keyboard navigation in forms, as in a dialog box: Tab and Shift+Tab move the
// focus among the controls with WS_TABSTOP, Alt with a mnemonic ("&Hide": Alt+H)
// clicks its button, Enter clicks the focused button, Space the button too (the
// button's own handling).
#include "Forms.h"

[[gnu::hot]] bool TApplication::IsDialogKeyMessage(MSG& msg) {
  // Only keys are a dialog's: the tick every second need not look through the forms.
  if (msg.message < WM_KEYFIRST || msg.message > WM_KEYLAST) return false;
  for (int i = 0; i < ComponentCount(); ++i)
    if (auto* form = dynamic_cast<TForm*>(Components(i)); form && form->HandleAllocated())
      if (IsDialogMessageA(form->Handle(), &msg)) return true;
  return false;
}

bool TForm::DefaultIdMessage(TMessage& message) {
  if (message.Msg != DM_GETDEFID) return false;
  message.Result = 0;  // no default button: Enter elsewhere does nothing
  HWND focus = GetFocus();
  for (TControl* c : controls_)
    if (auto* button = dynamic_cast<TButton*>(c);
        button && focus && button->HandleAllocated() && button->Handle() == focus) {
      const auto id = static_cast<WORD>(GetWindowLongPtrA(focus, GWLP_ID));
      message.Result = MAKELRESULT(id, DC_HASDEFID);
    }
  return true;
}
