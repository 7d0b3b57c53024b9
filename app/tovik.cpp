// The main module: module start-up, the application's start-up sequence, the
// loop, and the shutdown in reverse order.
#include "tovik.h"

#include <windows.h>

#include "Forms.h"
#include "Unit1.h"
#include "wqMsgCmp.h"
#include "wqTray.h"

void ProgramStartUp() {
  // The framework's module (the application object) starts before the program's.
  InitApplication();
  wqMsgCmpInitialization();
  wqTrayInitialization();
  Unit1Initialization();

  Application->Initialize();
  Application->ShowMainForm = false;
  Application->SetTitle("Tovik");
  Application->CreateForm(Form1);
  ShowWindow(Application->Handle(), SW_HIDE);
}

void ProgramShutDown() {
  if (Application) Application->DestroyComponents();
  Form1 = nullptr;
  Unit1Finalization();
  wqTrayFinalization();
  wqMsgCmpFinalization();
  DoneApplication();
}

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
  int exitCode = 0;
  try {
    ProgramStartUp();
    Application->Run();
  } catch (const std::exception& error) {
    // Only a failure while the main window is created gets here.
    ShowLastResortError(error);
    exitCode = 1;
  }
  ProgramShutDown();
  return exitCode;
}
