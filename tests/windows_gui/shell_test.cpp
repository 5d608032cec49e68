// The application window and its settings re-read, in-process: what another process cannot
// see of it (its system menu; the re-read, since Wine keeps a process's locale values cached
// until that process itself changes them); the provisional title's lowering; the colours of
// the forms' static controls. Needs a display: run by the end-to-end test.
#include <string>

#include <gtest/gtest.h>
#include <windows.h>

#include "core/regional_settings.h"
#include "platform/settings_source.h"
#include "app/win32/shell/application.h"
#include "app/win32/shell/control_colours.h"
#include "forms/layout.h"

namespace pavik::win32 {
namespace {

// The program file's name lowered by the ANSI code page's rules after its first character,
// also where nothing is left to lower. (Which part of the path is the name is tests/forms'.)
TEST(TitleFromProgramFile, KeepsTheFirstCharacterAndLowersTheRest) {
  struct Case {
    const char* program_file;
    const char* title;
    const char* why;
  };
  const Case cases[] = {
      {"C:\\Programmi\\Pavik\\PAVIK.EXE", "Pavik", "the rest lowered"},
      {"pavik.exe", "pavik", "the first character stays as it is"},
      {"E:\\.hidden", "", "a name that starts with a dot"},
  };
  for (const Case& c : cases) EXPECT_EQ(TitleFromProgramFile(c.program_file), c.title) << c.why;
}

TEST(TitleFromProgramFile, LowersLettersOfTheCodePageBeyondAscii) {
  if (GetACP() != 1252) GTEST_SKIP() << "the ANSI code page is " << GetACP() << ", not 1252";
  EXPECT_EQ(TitleFromProgramFile("C:\\CITT\xC0.EXE"), "Citt\xE0");  // A and a with grave accent
}

// The system's window-text colour set apart from black for the test, and set back after it.
class WindowTextColour {
 public:
  explicit WindowTextColour(COLORREF colour) : saved_(GetSysColor(COLOR_WINDOWTEXT)) {
    set_ = SetSysColors(1, &kElement, &colour) != FALSE;
  }
  ~WindowTextColour() { SetSysColors(1, &kElement, &saved_); }
  WindowTextColour(const WindowTextColour&) = delete;
  WindowTextColour& operator=(const WindowTextColour&) = delete;
  bool Set() const { return set_; }

 private:
  static constexpr INT kElement = COLOR_WINDOWTEXT;
  COLORREF saved_;
  bool set_ = false;
};

// A caption's colour follows its role in the layout, never its font: a bold caption takes the
// system's window-text colour unless the design fixes black, which a plain one can fix too.
// The result field keeps the window colour for its ground, every caption has the face colour.
TEST(StaticControlColours, FollowTheRoleNotTheFont) {
  const COLORREF navy = RGB(0, 0, 128);
  const WindowTextColour window_text(navy);
  ASSERT_TRUE(window_text.Set());
  ASSERT_EQ(GetSysColor(COLOR_WINDOWTEXT), navy);
  const auto label = [](ControlFlag flags) {
    return LayoutControl{"Label", ControlKind::kLabel, -1, {0, 0, 10, 10}, "x", flags, -1};
  };
  struct Case {
    LayoutControl design;
    COLORREF text;
    const char* why;
  };
  const Case cases[] = {
      {label(ControlFlag::kBold), navy, "bold, no fixed colour"},
      {label(ControlFlag::kNone), navy, "plain, no fixed colour"},
      {label(ControlFlag::kBold | ControlFlag::kBlackText), RGB(0, 0, 0), "bold, fixed black"},
      {label(ControlFlag::kBlackText), RGB(0, 0, 0), "plain, fixed black"},
  };
  HDC dc = CreateCompatibleDC(nullptr);
  ASSERT_NE(dc, nullptr);
  for (const Case& c : cases) {
    SetTextColor(dc, RGB(1, 2, 3));
    SetBkColor(dc, RGB(1, 2, 3));
    EXPECT_EQ(StaticControlColours(dc, &c.design), GetSysColorBrush(COLOR_BTNFACE)) << c.why;
    EXPECT_EQ(GetTextColor(dc), c.text) << c.why;
    EXPECT_EQ(GetBkColor(dc), GetSysColor(COLOR_BTNFACE)) << c.why;
  }
  // A window that is not one of the form's controls is drawn as a caption without a fixed
  // colour.
  EXPECT_EQ(StaticControlColours(dc, nullptr), GetSysColorBrush(COLOR_BTNFACE));
  EXPECT_EQ(GetTextColor(dc), navy);
  const LayoutControl result{
      "Edit2", ControlKind::kEdit,
      -1,      {0, 0, 10, 10},
      "0",     ControlFlag::kBold | ControlFlag::kBlackText | ControlFlag::kDisabled,
      -1};
  EXPECT_EQ(StaticControlColours(dc, &result), GetSysColorBrush(COLOR_WINDOW));
  EXPECT_EQ(GetBkColor(dc), GetSysColor(COLOR_WINDOW));
  DeleteDC(dc);
}

class ApplicationWindow : public testing::Test {
 protected:
  TApplication application{GetModuleHandleA(nullptr)};
};

TEST_F(ApplicationWindow, IsAZeroSizeVisibleUnownedCaptionedWindow) {
  HWND window = application.Handle();
  char name[32] = {};
  GetClassNameA(window, name, sizeof name);
  EXPECT_STREQ(name, "TApplication");
  const auto style = static_cast<DWORD>(GetWindowLongPtrA(window, GWL_STYLE));
  const DWORD wanted = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_VISIBLE;
  EXPECT_EQ(style & wanted, wanted);
  EXPECT_EQ(style & (WS_MAXIMIZEBOX | WS_THICKFRAME), 0u);
  RECT place{};
  GetWindowRect(window, &place);
  EXPECT_EQ(place.right - place.left, 0);
  EXPECT_EQ(place.bottom - place.top, 0);
  EXPECT_EQ(GetWindow(window, GW_OWNER), nullptr);
}

TEST_F(ApplicationWindow, CaptionIsTheProvisionalTitleThenTheTitle) {
  char caption[64] = {};
  GetWindowTextA(application.Handle(), caption, sizeof caption);
  EXPECT_STREQ(caption, "pavik-shell-test");
  application.SetTitle(PAVIK_APPLICATION_TITLE);
  GetWindowTextA(application.Handle(), caption, sizeof caption);
  EXPECT_STREQ(caption, PAVIK_APPLICATION_TITLE);
}

TEST_F(ApplicationWindow, SystemMenuHasNoMaximizeSizeOrMove) {
  HMENU menu = GetSystemMenu(application.Handle(), FALSE);
  ASSERT_NE(menu, nullptr);
  for (UINT gone : {UINT{SC_MAXIMIZE}, UINT{SC_SIZE}, UINT{SC_MOVE}}) {
    EXPECT_EQ(GetMenuState(menu, gone, MF_BYCOMMAND), 0xFFFFFFFFu) << gone;
  }
  for (UINT kept : {UINT{SC_MINIMIZE}, UINT{SC_CLOSE}}) {
    EXPECT_NE(GetMenuState(menu, kept, MF_BYCOMMAND), 0xFFFFFFFFu) << kept;
  }
}

// The settings-change message, whatever its parameters, makes the next text use the new
// settings.
TEST_F(ApplicationWindow, RereadsTheSettingsOnEverySettingsChangeMessage) {
  ReadRegionalSettings();
  const char original = RegionalSettings.DecimalMark;
  struct Message {
    WPARAM wparam;
    const char* lparam;
  };
  const Message messages[] = {{0, "intl"}, {0, nullptr}, {SPI_SETDESKWALLPAPER, "Wallpaper"}};
  char mark = original == ',' ? ';' : ',';
  for (const Message& message : messages) {
    const char text[2] = {mark, '\0'};
    ASSERT_NE(SetLocaleInfoA(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, text), FALSE);
    ASSERT_NE(RegionalSettings.DecimalMark, mark);
    SendMessageA(application.Handle(), WM_SETTINGCHANGE, message.wparam,
                 reinterpret_cast<LPARAM>(message.lparam));
    EXPECT_EQ(RegionalSettings.DecimalMark, mark) << (message.lparam ? message.lparam : "(null)");
    mark = mark == ',' ? ';' : ',';
  }
  const char text[2] = {original, '\0'};
  SetLocaleInfoA(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, text);
  ReadRegionalSettings();
}

}  // namespace
}  // namespace pavik::win32
