// The main window, its handlers, the settings operations and the reboot check.
#pragma once

#include <optional>
#include <string>

#include "ExtCtrls.h"
#include "Forms.h"
#include "Menus.h"
#include "RebootWindow.h"
#include "StdCtrls.h"
#include "SysUtils.h"
#include "wqTray.h"

class TForm1 : public TForm {
 public:
  explicit TForm1(TComponent* AOwner) : TForm(AOwner) {}
  const char* ClassName() const override { return "TForm1"; }

  TwqTray* wqTray1 = nullptr;
  TLabel* Label1 = nullptr;
  TButton* Button1 = nullptr;
  TEdit* Edit1 = nullptr;
  TEdit* Edit2 = nullptr;
  TEdit* Edit3 = nullptr;
  TEdit* Edit4 = nullptr;
  TTimer* Timer1 = nullptr;
  TPopupMenu* PopupMenu1 = nullptr;
  TMenuItem* Exit1 = nullptr;
  TLabel* Label2 = nullptr;
  TLabel* Label3 = nullptr;
  TButton* Button2 = nullptr;
  TLabel* Label4 = nullptr;
  TLabel* Label5 = nullptr;
  TLabel* Label6 = nullptr;
  TLabel* Label7 = nullptr;
  TLabel* Label8 = nullptr;

  void wqTray1DefaultFunction(TObject* Sender);
  void Button1Click(TObject* Sender);
  void Timer1Timer(TObject* Sender);
  void Exit1Click(TObject* Sender);
  void FormCreate(TObject* Sender);
  void Button2Click(TObject* Sender);

  // The four fields joined as typed: Edit1 ":" Edit2 ":" Edit3 " " Edit4.
  std::string ComposeRebootTime();

  // The components and handlers above by name, as the stored layout names them.
  static const TFormTable Table;
  const TFormTable& Published() const override { return Table; }

 private:
  template <class E>
  void ReportOnce(const E& error);

  // The message of the last report of the check (a time or a file that cannot
  // be read), so that a run of equal failures opens one box, not one a second.
  std::string lastTimeError_;

  // The reboot window the last tick was in: its moment, and whether a refused
  // or failed request was reported in it (once per window).
  struct Window {
    TDateTimeMs moment;
    bool refusalReported;
  };
  std::optional<Window> window_;
};

extern TForm1* Form1;

// The settings file: the executable's path with its last three characters
// replaced by "INI"; section "Defaults", key "Time".
std::string SettingsPath();
std::string ReadRebootTime();
// Raises EIniFileException "Unable to write to %s" when the file cannot be written.
void WriteRebootTime(const std::string& value);
// Milliseconds since midnight for a time of day (outside the day for a text
// with a date); raises EConvertError for a text it cannot read.
TDateTimeMs ParseRebootTime(const std::string& text);

void Unit1Initialization();
void Unit1Finalization();
