// The message record handed to message handlers.
#pragma once

#include <windows.h>

// Four fields as in the framework; pointer-sized here like WPARAM and LPARAM.
struct TMessage {
  UINT Msg;
  WPARAM WParam;
  LPARAM LParam;
  LRESULT Result;
};
