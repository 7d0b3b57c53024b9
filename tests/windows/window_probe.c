/* What the Wine tests ask of another program's windows, from inside Wine:
     window_probe list EXE        its top-level windows, one a line:
                                  HWND<TAB>class<TAB>visible<TAB>big<TAB>small<TAB>caption
                                  (big, small: 1 when WM_GETICON gives an icon)
     window_probe boxes EXE       its visible message boxes: caption<TAB>text
     window_probe layout EXE      its form's client size, then each control:
                                  class<TAB>text<TAB>left top width height (screen)
     window_probe answer EXE      OK on its visible message boxes (IDOK, as Enter gives)
     window_probe close EXE       WM_CLOSE posted to its application window
     window_probe forget-icons EXE  the shell drops the icons of its windows (ids 1 to 4),
                                  as a shell that restarted has none of them
     window_probe taskbar-created the shell's "TaskbarCreated" to every top-level window
     window_probe dpi             the logical pixels per inch this probe is given
     window_probe manifest EXE    the application manifest in EXE's resources
   EXE is the full Windows path of the program's image, so that one test's
   program is told from another's running beside it. */
#include <stdio.h>
#include <string.h>
#include <windows.h>
#include <shellapi.h>

static const char *target;
static int action;
enum { LIST, BOXES, LAYOUT, ANSWER, CLOSE, FORGET };

static int OfTarget(HWND wnd) {
  DWORD pid = 0;
  char image[MAX_PATH] = "";
  DWORD size = sizeof image;
  HANDLE process;
  GetWindowThreadProcessId(wnd, &pid);
  process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, pid);
  if (!process) return 0;
  if (!QueryFullProcessImageNameA(process, 0, image, &size)) image[0] = '\0';
  CloseHandle(process);
  return lstrcmpiA(image, target) == 0;
}

static int HasIcon(HWND wnd, WPARAM kind) {
  DWORD_PTR icon = 0;
  SendMessageTimeoutA(wnd, WM_GETICON, kind, 0, SMTO_ABORTIFHUNG, 2000, &icon);
  return icon != 0;
}

static BOOL CALLBACK StaticText(HWND child, LPARAM out) {
  char cls[64] = "";
  GetClassNameA(child, cls, sizeof cls);
  if (lstrcmpiA(cls, "Static") == 0) {
    char text[1024] = "";
    SendMessageTimeoutA(child, WM_GETTEXT, sizeof text, (LPARAM)text, SMTO_ABORTIFHUNG, 2000, NULL);
    if (text[0]) lstrcpynA((char *)out, text, 1024);
  }
  return TRUE;
}

static BOOL CALLBACK Control(HWND child, LPARAM unused) {
  char cls[64] = "", text[256] = "";
  RECT r;
  (void)unused;
  GetClassNameA(child, cls, sizeof cls);
  SendMessageTimeoutA(child, WM_GETTEXT, sizeof text, (LPARAM)text, SMTO_ABORTIFHUNG, 2000, NULL);
  GetWindowRect(child, &r);
  printf("%s\t%s\t%ld %ld %ld %ld\n", cls, text, r.left, r.top, r.right - r.left, r.bottom - r.top);
  return TRUE;
}

static BOOL CALLBACK EachWindow(HWND wnd, LPARAM unused) {
  char cls[64] = "", caption[256] = "";
  (void)unused;
  if (!OfTarget(wnd)) return TRUE;
  GetClassNameA(wnd, cls, sizeof cls);
  GetWindowTextA(wnd, caption, sizeof caption);
  switch (action) {
    case LIST:
      printf("%p\t%s\t%d\t%d\t%d\t%s\n", (void *)wnd, cls, IsWindowVisible(wnd) ? 1 : 0,
             HasIcon(wnd, ICON_BIG), HasIcon(wnd, ICON_SMALL), caption);
      break;
    case BOXES:
      if (strcmp(cls, "#32770") == 0 && IsWindowVisible(wnd)) {
        char text[1024] = "";
        EnumChildWindows(wnd, StaticText, (LPARAM)text);
        printf("%s\t%s\n", caption, text);
      }
      break;
    case LAYOUT:
      if (strcmp(cls, "TForm1") == 0) {
        RECT client;
        GetClientRect(wnd, &client);
        printf("client\t%ld %ld\n", client.right, client.bottom);
        EnumChildWindows(wnd, Control, 0);
      }
      break;
    case ANSWER:
      if (strcmp(cls, "#32770") == 0 && IsWindowVisible(wnd)) PostMessageA(wnd, WM_COMMAND, IDOK, 0);
      break;
    case CLOSE:
      if (strcmp(cls, "TApplication") == 0) PostMessageA(wnd, WM_CLOSE, 0, 0);
      break;
    case FORGET: {
      UINT id;
      for (id = 1; id <= 4; ++id) {
        NOTIFYICONDATAA data;
        memset(&data, 0, sizeof data);
        data.cbSize = NOTIFYICONDATAA_V1_SIZE;
        data.hWnd = wnd;
        data.uID = id;
        Shell_NotifyIconA(NIM_DELETE, &data);
      }
      break;
    }
  }
  return TRUE;
}

int main(int argc, char **argv) {
  if (argc == 2 && strcmp(argv[1], "taskbar-created") == 0) {
    /* As the shell does when its taskbar comes back. */
    UINT msg = RegisterWindowMessageA("TaskbarCreated");
    return SendNotifyMessageA(HWND_BROADCAST, msg, 0, 0) ? 0 : 1;
  }
  if (argc == 2 && strcmp(argv[1], "dpi") == 0) {
    HDC dc = GetDC(0);
    printf("%d\n", GetDeviceCaps(dc, LOGPIXELSY));
    ReleaseDC(0, dc);
    return 0;
  }
  if (argc == 3 && strcmp(argv[1], "manifest") == 0) {
    HMODULE module = LoadLibraryExA(argv[2], NULL, LOAD_LIBRARY_AS_DATAFILE);
    HRSRC found = module ? FindResourceA(module, MAKEINTRESOURCEA(1), MAKEINTRESOURCEA(24)) : NULL;
    HGLOBAL data = found ? LoadResource(module, found) : NULL;
    if (!data) return 1;
    fwrite(LockResource(data), 1, SizeofResource(module, found), stdout);
    return 0;
  }
  if (argc != 3) {
    fprintf(stderr, "usage: window_probe list|boxes|layout|answer|close|forget-icons EXE | taskbar-created | dpi\n");
    return 2;
  }
  if (strcmp(argv[1], "list") == 0)
    action = LIST;
  else if (strcmp(argv[1], "boxes") == 0)
    action = BOXES;
  else if (strcmp(argv[1], "layout") == 0)
    action = LAYOUT;
  else if (strcmp(argv[1], "answer") == 0)
    action = ANSWER;
  else if (strcmp(argv[1], "close") == 0)
    action = CLOSE;
  else if (strcmp(argv[1], "forget-icons") == 0)
    action = FORGET;
  else
    return 2;
  target = argv[2];
  EnumWindows(EachWindow, 0);
  fflush(stdout);
  return 0;
}
