#include "Unit1.h"

#include <windows.h>

#include "IniFiles.h"
#include "Published.h"

TForm1* Form1 = nullptr;

namespace {
const char kSection[] = "Defaults";
const char kKey[] = "Time";
const char kDefaultTime[] = "6:00:00 AM";
constexpr long long kWindowMs = 60'000;
}  // namespace

std::string SettingsPath() {
  // Called every tick: only the terminator needs setting, not the whole buffer.
  char path[MAX_PATH];
  path[0] = '\0';
  GetModuleFileNameA(0, path, MAX_PATH);
  std::string s = path;
  s.resize(s.size() >= 3 ? s.size() - 3 : 0);
  return s + "INI";
}

std::string ReadRebootTime() {
  TIniFile ini(SettingsPath());
  return ini.ReadString(kSection, kKey, kDefaultTime);
}

void WriteRebootTime(const std::string& value) {
  TIniFile ini(SettingsPath());
  ini.WriteString(kSection, kKey, value);
}

TDateTimeMs ParseRebootTime(const std::string& text) { return StrToDateTimeMs(text); }

bool InRebootWindow(TDateTimeMs T, long long nowMs, unsigned long long upMs) {
  if (T > nowMs) return false;
  if (nowMs > T + kWindowMs) return false;
  // A machine that booted at or after the window's start was restarted by this
  // window already: asking again would restart it over and over for a minute.
  if (upMs <= static_cast<unsigned long long>(nowMs - T)) return false;
  return true;
}

void TForm1::wqTray1DefaultFunction(TObject*) { Show(); }

void TForm1::Button1Click(TObject*) { Hide(); }

void TForm1::Timer1Timer(TObject*) {
  SYSTEMTIME now{};
  GetLocalTime(&now);
  long long nowMs =
      now.wHour * 3'600'000LL + now.wMinute * 60'000LL + now.wSecond * 1000LL + now.wMilliseconds;
  SetLastError(ERROR_SUCCESS);
  std::string text = ReadRebootTime();
  const DWORD readError = GetLastError();
  // A file that is there but cannot be read gives the default too: no restart
  // on it, and a report, once for each run of equal failures.
  if (readError != ERROR_SUCCESS && readError != ERROR_FILE_NOT_FOUND) {
    ReportOnce(EIniFileException(Format("Unable to read %s", SettingsPath().c_str())));
    return;
  }
  TDateTimeMs T;
  try {
    T = ParseRebootTime(text);
  } catch (const EConvertError& error) {
    ReportOnce(error);
    return;
  }
  lastTimeError_.clear();
  if (InRebootWindow(T, nowMs, GetTickCount64())) ExitWindowsEx(EWX_REBOOT, 0);
}

// Each tick fails the same way while the fault lasts: the first failure of a run
// of equal ones is raised (to the error box), the others are not.
template <class E>
void TForm1::ReportOnce(const E& error) {
  if (error.Message() == lastTimeError_) return;
  lastTimeError_ = error.Message();
  throw error;
}

void TForm1::Exit1Click(TObject*) { Application->Terminate(); }

void TForm1::FormCreate(TObject*) {
  std::string path = SettingsPath();
  if (!FileExists(path)) WriteRebootTime(ComposeRebootTime());
  Label4->SetCaption(ReadRebootTime());
}

void TForm1::Button2Click(TObject*) {
  std::string text = ComposeRebootTime();
  WriteRebootTime(text);
  Label4->SetCaption(ComposeRebootTime());
}

std::string TForm1::ComposeRebootTime() {
  return Edit1->Text() + ":" + Edit2->Text() + ":" + Edit3->Text() + " " + Edit4->Text();
}

TNotifyEvent TForm1::MethodAddress(const std::string& name) {
  using Handler = void (TForm1::*)(TObject*);
  static const std::pair<const char*, Handler> handlers[] = {
      {"wqTray1DefaultFunction", &TForm1::wqTray1DefaultFunction},
      {"Button1Click", &TForm1::Button1Click},
      {"Timer1Timer", &TForm1::Timer1Timer},
      {"Exit1Click", &TForm1::Exit1Click},
      {"FormCreate", &TForm1::FormCreate},
      {"Button2Click", &TForm1::Button2Click},
  };
  // h = handler: clang before 16 cannot capture a structured binding itself.
  for (auto& [handlerName, handler] : handlers)
    if (name == handlerName) return [this, h = handler](TObject* sender) { (this->*h)(sender); };
  return TForm::MethodAddress(name);
}

namespace {
template <class T>
bool Bind(T*& field, TComponent* component) {
  field = dynamic_cast<T*>(component);
  return field != nullptr;
}
}  // namespace

bool TForm1::SetFieldByName(const std::string& name, TComponent* c) {
  if (name == "wqTray1") return Bind(wqTray1, c);
  if (name == "Label1") return Bind(Label1, c);
  if (name == "Button1") return Bind(Button1, c);
  if (name == "Edit1") return Bind(Edit1, c);
  if (name == "Edit2") return Bind(Edit2, c);
  if (name == "Edit3") return Bind(Edit3, c);
  if (name == "Edit4") return Bind(Edit4, c);
  if (name == "Timer1") return Bind(Timer1, c);
  if (name == "PopupMenu1") return Bind(PopupMenu1, c);
  if (name == "Exit1") return Bind(Exit1, c);
  if (name == "Label2") return Bind(Label2, c);
  if (name == "Label3") return Bind(Label3, c);
  if (name == "Button2") return Bind(Button2, c);
  if (name == "Label4") return Bind(Label4, c);
  if (name == "Label5") return Bind(Label5, c);
  if (name == "Label6") return Bind(Label6, c);
  if (name == "Label7") return Bind(Label7, c);
  if (name == "Label8") return Bind(Label8, c);
  return TForm::SetFieldByName(name, c);
}

void Unit1Initialization() {
  // The layout reader writes the main window's own properties as a TForm's.
  RegisterClass("TForm1", "TForm", nullptr);
}
void Unit1Finalization() {}
