// pavik-probe: looks at the window program from another process of the same Wine prefix, the
// way the end-to-end test needs it, and tells what it finds on standard output.
//
//   pavik-probe windows            each top-level window of class TApplication, TForm1, TInfo
//                                  or #32770 (a message box): one line
//                                    class|caption|visible|enabled|iconic|active|x,y|WxH|hv
//                                  (its place on the screen, its client area's size, and h, v
//                                  for a horizontal and a vertical scroll bar shown)
//                                  then each of its controls, indented:
//                                    class|text|visible|enabled|focused
//   pavik-probe settingchange      broadcasts WM_SETTINGCHANGE ("intl"), as the system does
//                                  when the regional settings change
//   pavik-probe endsession         sends WM_ENDSESSION (true) to the application window
//   pavik-probe restore            the taskbar's restore: SC_RESTORE to the application window
//   pavik-probe close              the taskbar's Close: WM_CLOSE to the application window
//   pavik-probe minimize CLASS     the system menu's Minimize: SC_MINIMIZE to that window
//   pavik-probe scroll CLASS       scrolls that window to the end of both its scroll bars, as
//                                  dragging their boxes to the end does
//   pavik-probe clipboard          puts standard input, as ANSI text, on the clipboard
//   pavik-probe press ID           a click on the button ID (IDOK 1, IDCANCEL 2, IDRETRY 4) of
//                                  the enabled dialog or message box that has one
//
// Texts are the windows' ANSI texts. Exit status 0, or 1 when the window addressed is missing.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include <windows.h>

namespace {

std::string TextOf(HWND window) {
  char text[512] = {};
  SendMessageTimeoutA(window, WM_GETTEXT, sizeof text, reinterpret_cast<LPARAM>(text),
                      SMTO_ABORTIFHUNG, 2000, nullptr);
  return text;
}

std::string ClassOf(HWND window) {
  char name[128] = {};
  GetClassNameA(window, name, sizeof name);
  return name;
}

struct Focus {
  HWND active = nullptr;
  HWND focus = nullptr;
};

Focus FocusOf(HWND window) {
  GUITHREADINFO info{};
  info.cbSize = sizeof info;
  Focus focus;
  if (GetGUIThreadInfo(GetWindowThreadProcessId(window, nullptr), &info) != FALSE) {
    focus.active = info.hwndActive;
    focus.focus = info.hwndFocus;
  }
  return focus;
}

struct Search {
  std::string class_name;
  HWND found = nullptr;
};

BOOL CALLBACK MatchClass(HWND window, LPARAM search) {
  auto* wanted = reinterpret_cast<Search*>(search);
  if (ClassOf(window) != wanted->class_name) return TRUE;
  wanted->found = window;
  return FALSE;
}

struct Press {
  int id;
  bool done = false;
};

BOOL CALLBACK PressButton(HWND window, LPARAM press) {
  auto* wanted = reinterpret_cast<Press*>(press);
  if (ClassOf(window) != "#32770" || !IsWindowEnabled(window)) return TRUE;
  HWND button = GetDlgItem(window, wanted->id);
  if (button == nullptr || !IsWindowEnabled(button)) return TRUE;
  PostMessageA(window, WM_COMMAND, MAKEWPARAM(wanted->id, BN_CLICKED),
               reinterpret_cast<LPARAM>(button));
  wanted->done = true;
  return FALSE;
}

// The top-level window of that class (FindWindowA does not find every one of another process).
HWND FindByClass(const std::string& class_name) {
  Search search{class_name};
  EnumWindows(MatchClass, reinterpret_cast<LPARAM>(&search));
  return search.found;
}

BOOL CALLBACK PrintControl(HWND control, LPARAM focus) {
  std::printf("  %s|%s|%d|%d|%d\n", ClassOf(control).c_str(), TextOf(control).c_str(),
              IsWindowVisible(control) ? 1 : 0, IsWindowEnabled(control) ? 1 : 0,
              control == reinterpret_cast<HWND>(focus) ? 1 : 0);
  return TRUE;
}

BOOL CALLBACK PrintWindow(HWND window, LPARAM) {
  const std::string name = ClassOf(window);
  if (name != "TApplication" && name != "TForm1" && name != "TInfo" && name != "#32770")
    return TRUE;
  const Focus focus = FocusOf(window);
  RECT place{};
  GetWindowRect(window, &place);
  RECT client{};
  GetClientRect(window, &client);
  const auto style = static_cast<DWORD>(GetWindowLongPtrA(window, GWL_STYLE));
  std::printf("%s|%s|%d|%d|%d|%d|%ld,%ld|%ldx%ld|%s%s\n", name.c_str(), TextOf(window).c_str(),
              IsWindowVisible(window) ? 1 : 0, IsWindowEnabled(window) ? 1 : 0,
              IsIconic(window) ? 1 : 0, focus.active == window ? 1 : 0, place.left, place.top,
              client.right, client.bottom, (style & WS_HSCROLL) != 0 ? "h" : "",
              (style & WS_VSCROLL) != 0 ? "v" : "");
  EnumChildWindows(window, PrintControl, reinterpret_cast<LPARAM>(focus.focus));
  return TRUE;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string command = argc > 1 ? argv[1] : "";
  if (command == "windows") {
    EnumWindows(PrintWindow, 0);
    return 0;
  }
  if (command == "settingchange") {
    DWORD_PTR result = 0;
    SendMessageTimeoutA(HWND_BROADCAST, WM_SETTINGCHANGE, 0, reinterpret_cast<LPARAM>("intl"),
                        SMTO_ABORTIFHUNG, 5000, &result);
    return 0;
  }
  if (command == "minimize" && argc > 2) {
    HWND window = FindByClass(argv[2]);
    if (window == nullptr) return 1;
    PostMessageA(window, WM_SYSCOMMAND, SC_MINIMIZE, 0);
    return 0;
  }
  if (command == "scroll" && argc > 2) {
    HWND window = FindByClass(argv[2]);
    if (window == nullptr) return 1;
    PostMessageA(window, WM_HSCROLL, SB_BOTTOM, 0);
    PostMessageA(window, WM_VSCROLL, SB_BOTTOM, 0);
    return 0;
  }
  if (command == "clipboard") {
    std::string text;
    char chunk[4096];
    std::size_t read = 0;
    while ((read = std::fread(chunk, 1, sizeof chunk, stdin)) > 0) text.append(chunk, read);
    HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, text.size() + 1);
    if (memory == nullptr) return 1;
    std::memcpy(GlobalLock(memory), text.c_str(), text.size() + 1);
    GlobalUnlock(memory);
    if (OpenClipboard(nullptr) == FALSE) return 1;
    EmptyClipboard();
    const bool set = SetClipboardData(CF_TEXT, memory) != nullptr;
    CloseClipboard();
    return set ? 0 : 1;
  }
  if (command == "press" && argc > 2) {
    Press press{std::atoi(argv[2])};
    EnumWindows(PressButton, reinterpret_cast<LPARAM>(&press));
    return press.done ? 0 : 1;
  }
  HWND application = FindByClass("TApplication");
  if (application == nullptr) {
    std::fputs("pavik-probe: no application window\n", stderr);
    return 1;
  }
  if (command == "endsession") {
    PostMessageA(application, WM_ENDSESSION, TRUE, 0);
    return 0;
  }
  if (command == "close") {
    PostMessageA(application, WM_CLOSE, 0, 0);
    return 0;
  }
  if (command == "restore") {
    PostMessageA(application, WM_SYSCOMMAND, SC_RESTORE, 0);
    return 0;
  }
  std::fputs(
      "usage: pavik-probe windows|settingchange|endsession|restore|close|minimize CLASS|"
      "scroll CLASS|clipboard|press ID\n",
      stderr);
  return 2;
}
