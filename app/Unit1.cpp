#include "Unit1.h"

#include <windows.h>

#include "IniFiles.h"
#include "support/Privileges.h"
#include "support/Published.h"
#include "SettingsEntry.h"

TForm1* Form1 = nullptr;

namespace {
// The journal's MESSAGE_IDs of the window's first request and of a refusal, for
// an administrator's `journalctl MESSAGE_ID=...`.
constexpr TEventId kRestartRequestedId = {0xb6, 0x1a, 0xde, 0x55, 0x0f, 0xcc, 0x40, 0xf4,
                                          0x99, 0xa7, 0x92, 0xa2, 0x23, 0x20, 0x38, 0x7d};
constexpr TEventId kRestartRefusedId = {0xb8, 0xfd, 0xb6, 0x8e, 0x87, 0xe2, 0x49, 0x97,
                                        0xab, 0x84, 0x9e, 0xac, 0x01, 0xb8, 0x6f, 0x39};

// The system refused the restart or the request failed: a warning, as the
// program itself works and asks again on the next tick.
class ERestartFailed : public EOSError {
 public:
  [[gnu::always_inline]] explicit ERestartFailed(std::string message)
      : EOSError(std::move(message)) {}
  const char* ClassName() const override { return "ERestartFailed"; }
  WORD EventType() const override { return EVENTLOG_WARNING_TYPE; }
  const TEventId* EventId() const override { return &kRestartRefusedId; }
};
}  // namespace

[[gnu::hot]] std::string SettingsPath() {
  // Called every tick: only the terminator needs setting, not the whole buffer.
  char path[MAX_PATH];
  path[0] = '\0';
  GetModuleFileNameA(0, path, MAX_PATH);
  std::string s = path;
  s.resize(s.size() >= 3 ? s.size() - 3 : 0);
  s += "INI";
  return s;
}

[[gnu::hot]] std::string ReadRebootTime() {
  TIniFile ini(SettingsPath());
  return ini.ReadString(kSettingsSection, kSettingsKey, kDefaultRebootTime);
}

void WriteRebootTime(const std::string& value) {
  TIniFile ini(SettingsPath());
  ini.WriteString(kSettingsSection, kSettingsKey, value);
}

TDateTimeMs ParseRebootTime(const std::string& text) { return StrToDateTimeMs(text); }

void TForm1::wqTray1DefaultFunction(TObject*) { Show(); }

void TForm1::Button1Click(TObject*) { Hide(); }

[[gnu::hot]] void TForm1::Timer1Timer(TObject*) {
  SYSTEMTIME now{};
  GetLocalTime(&now);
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
  if (!InRebootWindow(T, now, GetTickCount64())) {
    window_.reset();
    return;
  }
  // Every tick of the window asks (an inhibitor may go within the minute); its
  // first request is logged, and its first refusal reported.
  const bool firstRequest = !window_ || window_->moment != T;
  if (firstRequest) {
    window_ = Window{T, false};
    Application->LogEvent(EVENTLOG_INFORMATION_TYPE,
                          Format("Restart requested for the reboot time %s.", text.c_str()),
                          &kRestartRequestedId);
  }
  // Windows refuses the restart of a process without the shutdown privilege
  // enabled; a failure to enable it shows in the request's own result.
  EnableShutdownPrivilege();
  if (ExitWindowsEx(EWX_REBOOT, 0)) return;
  const DWORD error = GetLastError();
  if (window_->refusalReported) return;
  window_->refusalReported = true;
  throw ERestartFailed(
      Format("Unable to restart the computer: %s", SysErrorMessage(error).c_str()));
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

namespace {
constexpr TFormTable::Field kFields[] = {
    PublishedField<&TForm1::wqTray1>("wqTray1"),       PublishedField<&TForm1::Label1>("Label1"),
    PublishedField<&TForm1::Button1>("Button1"),       PublishedField<&TForm1::Edit1>("Edit1"),
    PublishedField<&TForm1::Edit2>("Edit2"),           PublishedField<&TForm1::Edit3>("Edit3"),
    PublishedField<&TForm1::Edit4>("Edit4"),           PublishedField<&TForm1::Timer1>("Timer1"),
    PublishedField<&TForm1::PopupMenu1>("PopupMenu1"), PublishedField<&TForm1::Exit1>("Exit1"),
    PublishedField<&TForm1::Label2>("Label2"),         PublishedField<&TForm1::Label3>("Label3"),
    PublishedField<&TForm1::Button2>("Button2"),       PublishedField<&TForm1::Label4>("Label4"),
    PublishedField<&TForm1::Label5>("Label5"),         PublishedField<&TForm1::Label6>("Label6"),
    PublishedField<&TForm1::Label7>("Label7"),         PublishedField<&TForm1::Label8>("Label8"),
};
constexpr TFormTable::Handler kHandlers[] = {
    PublishedHandler<&TForm1::wqTray1DefaultFunction>("wqTray1DefaultFunction"),
    PublishedHandler<&TForm1::Button1Click>("Button1Click"),
    PublishedHandler<&TForm1::Timer1Timer>("Timer1Timer"),
    PublishedHandler<&TForm1::Exit1Click>("Exit1Click"),
    PublishedHandler<&TForm1::FormCreate>("FormCreate"),
    PublishedHandler<&TForm1::Button2Click>("Button2Click"),
};
}  // namespace

const TFormTable TForm1::Table{kFields, kHandlers};

void Unit1Initialization() {
  // The layout reader writes the main window's own properties as a TForm's.
  RegisterClass("TForm1", "TForm", nullptr);
}
void Unit1Finalization() {}
