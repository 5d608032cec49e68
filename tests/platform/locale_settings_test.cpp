/*
 * Checks how the configured system locale becomes the five regional settings: decimal mark, group
 * mark, currency symbol, and a positive and a negative currency layout number. The pure steps come
 * first. SettingsOfFields turns raw numeric and monetary fields into a TRegionalSettings record.
 * CurrencyPatternOf and NegCurrencyPatternOf map POSIX cs_precedes, sep_by_space and sign_posn
 * values onto layout numbers. ConfiguredLocaleOf reads the first config file that opens. The
 * RealLocale fixture then runs the whole path from a written config file to the record, including
 * ReadRegionalSettings, which writes the global RegionalSettings. Tests that change that global
 * reset it to the default before they end.
 */
#include "platform/locale_settings.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <clocale>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "test_support.h"

namespace pavik {
namespace {

using test::ScopedEnv;
using test::ScratchDir;
using test::TestLocales;
using test::WriteFile;

// The layouts the two numbers select, as the lire text lays them out: "$" the symbol, "*" the
// number.
constexpr std::array<const char*, 4> kPositiveLayouts = {"$*", "*$", "$ *", "* $"};
// The layout number is the index into this table. Each test asserts that a returned number is
// below the table's size before indexing, and checks that every entry is reached by some POSIX
// combination.
constexpr std::array<const char*, 16> kNegativeLayouts = {
    "($*)", "-$*",  "$-*",  "$*-",  "(*$)", "-*$",  "*-$",   "*$-",
    "-* $", "-$ *", "* $-", "$ *-", "$ -*", "*- $", "($ *)", "(* $)"};

// Only the first '*' is replaced, and every entry in both tables holds exactly one. For example,
// "($ *)" renders as "($ 1.10)".
std::string Render(std::string layout) {
  const auto at = layout.find('*');
  return layout.replace(at, 1, "1.10");
}

// Gives the form to compare against when glibc's text has a blank that no layout reproduces. For
// example, "1.10$ -" becomes "1.10$-", which is entry 7.
std::string WithoutBlank(std::string text) {
  std::erase(text, ' ');
  return text;
}

// The braced list follows the record's field order. The arguments, in order, are the decimal mark,
// group mark, symbol, positive layout and negative layout, as the tests read them back through
// DecimalMark, GroupMark and CurrencySymbol.
TRegionalSettings Settings(char decimal, char group, std::string symbol, std::uint8_t positive,
                           std::uint8_t negative) {
  return {decimal, group, std::move(symbol), positive, negative};
}

// The arguments take the POSIX triple for positive amounts, then the one for negative amounts. In
// the record, the symbol is stored before them and defaults to "$".
MonetaryFields Monetary(char p_cs, char p_sep, char p_posn, char n_cs, char n_sep, char n_posn,
                        std::string symbol = "$") {
  return {std::move(symbol), p_cs, p_sep, p_posn, n_cs, n_sep, n_posn};
}

// ---- From the raw fields to the record -------------------------------------------------

TEST(SettingsOfFields, MarksKeepOneByteTakeDefaultWhenLongerAndZeroWhenEmpty) {
  struct Case {
    std::string text;
    char decimal;  // with the default "."
    char group;    // with the default ","
    const char* why;
  };
  // The rule these cases pin down is as follows. A mark of exactly one byte is kept, even a byte
  // above 127. An empty mark becomes the byte 0. A mark of two or more bytes falls back to the
  // default, which is '.' for the decimal mark and ',' for the group mark. That is why the two
  // columns agree except on the longer marks.
  const std::vector<Case> cases = {
      {",", ',', ',', "one byte passes"},
      {".", '.', '.', "one byte passes, even the other mark's default"},
      {"'", '\'', '\'', "an apostrophe is one byte in UTF-8"},
      {"", '\0', '\0', "an empty mark is the byte 0"},
      {"\xc2\xb7", '.', ',', "U+00B7 is two bytes in UTF-8: not its first byte"},
      {"\xe2\x80\xaf", '.', ',', "U+202F (fr_FR's group mark) is three bytes"},
      {"\xe2\x80\x99", '.', ',', "U+2019 (de_CH's group mark) is three bytes"},
      {"..", '.', ',', "two characters do not fit"},
      {",.", '.', ',', "two characters do not fit, not even as the first"},
      {"\xb7", '\xb7', '\xb7', "a byte above 127 is one byte in a single-byte encoding"},
  };
  for (const auto& c : cases) {
    // The same text feeds both marks. Monetary fields are absent, so only the marks are under test
    // here.
    const auto settings = SettingsOfFields(NumericFields{c.text, c.text}, std::nullopt);
    EXPECT_EQ(settings.DecimalMark, c.decimal) << c.why;
    EXPECT_EQ(settings.GroupMark, c.group) << c.why;
  }
}

TEST(SettingsOfFields, SymbolIsKeptWholeUpTo255Bytes) {
  struct Case {
    std::string symbol;
    std::string kept;
    const char* why;
  };
  // A symbol over 255 bytes is not truncated to 255 bytes: it is replaced whole by the empty
  // default.
  const std::vector<Case> cases = {
      {"\xe2\x82\xac", "\xe2\x82\xac", "a UTF-8 euro sign is three bytes and stays whole"},
      {"CHF", "CHF", "several characters"},
      {"", "", "an empty symbol"},
      {std::string(255, 'L'), std::string(255, 'L'), "255 bytes fit"},
      {std::string(256, 'L'), "", "256 bytes do not fit and give the empty default"},
  };
  for (const auto& c : cases) {
    // Only the symbol is set here. The layout numbers this default-built MonetaryFields produces
    // are not checked.
    MonetaryFields fields;
    fields.currency_symbol = c.symbol;
    EXPECT_EQ(SettingsOfFields(std::nullopt, fields).CurrencySymbol, c.kept) << c.why;
  }
}

// The default record has '.', ',', an empty symbol and layouts 0 and 0, as the numeric-only and
// monetary-only results show. For example, Monetary(1,1,1,1,1,1) is a symbol first, separated by a
// blank, with the sign before everything. That gives positive 2 ("$ *") and negative 9 ("-$ *"),
// matching the case {1,1,1,"-$ 1.10",9} below.
TEST(SettingsOfFields, AbsentCategoryLeavesItsFieldsAtTheDefaults) {
  const NumericFields numeric{",", "."};
  const MonetaryFields monetary = Monetary(1, 1, 1, 1, 1, 1, "L.");
  EXPECT_EQ(SettingsOfFields(std::nullopt, std::nullopt), TRegionalSettings{});
  EXPECT_EQ(SettingsOfFields(numeric, std::nullopt), Settings(',', '.', "", 0, 0));
  EXPECT_EQ(SettingsOfFields(std::nullopt, monetary), Settings('.', ',', "L.", 2, 9));
  EXPECT_EQ(SettingsOfFields(numeric, monetary), Settings(',', '.', "L.", 2, 9));
}

// glibc's positive texts for 1.10 with the symbol "$" and the empty positive sign. With
// sep_by_space 2 the blank goes between symbol and sign, so it shows only where the sign stands
// between them and the number; elsewhere glibc leaves a stray blank outside the text, which
// carries no meaning and is not shown here.
TEST(CurrencyPatternOf, EveryPosixCombinationGivesTheLayoutOfGlibcsText) {
  struct Case {
    int cs, sep, posn;
    const char* text;
    std::uint8_t layout;
  };
  // With sep_by_space 0 or 1, the layout depends only on cs_precedes and the blank, for every sign
  // position including CHAR_MAX.
  std::vector<Case> cases;
  for (const int posn : {0, 1, 2, 3, 4, CHAR_MAX}) {
    cases.push_back({1, 0, posn, "$1.10", 0});
    cases.push_back({1, 1, posn, "$ 1.10", 2});
    cases.push_back({0, 0, posn, "1.10$", 1});
    cases.push_back({0, 1, posn, "1.10 $", 3});
  }
  // With sep_by_space 2 and the symbol in front, the blank shows only for posn 4, where the empty
  // sign sits right after the symbol. That gives layout 2; every other sign position gives layout
  // 0.
  for (const int posn : {0, 1, 2, 3, CHAR_MAX}) cases.push_back({1, 2, posn, "$1.10", 0});
  cases.push_back({1, 2, 4, "$ 1.10", 2});
  // With the symbol after the number, the blank shows only for posn 3, where the sign sits just
  // before the symbol. That gives layout 3; every other sign position gives layout 1.
  for (const int posn : {0, 1, 2, 4, CHAR_MAX}) cases.push_back({0, 2, posn, "1.10$", 1});
  cases.push_back({0, 2, 3, "1.10 $", 3});

  // Records the layouts the cases hit, so the loop at the end fails for any layout that no
  // combination produces.
  std::array<bool, 4> reached{};
  for (const auto& c : cases) {
    // The cases are stored as int so that << prints the numbers in failure messages. They are
    // narrowed to char only for the call.
    const auto layout = CurrencyPatternOf(static_cast<char>(c.cs), static_cast<char>(c.sep),
                                          static_cast<char>(c.posn));
    EXPECT_EQ(layout, c.layout) << "cs " << c.cs << " sep " << c.sep << " posn " << c.posn;
    // This is an ASSERT and not an EXPECT because an out-of-range number would index past the
    // array on the next lines.
    ASSERT_LT(layout, kPositiveLayouts.size());
    reached[layout] = true;
    EXPECT_EQ(Render(kPositiveLayouts[layout]), c.text) << "layout " << int{layout};
  }
  for (std::size_t layout = 0; layout < reached.size(); ++layout)
    EXPECT_TRUE(reached[layout]) << "positive layout " << layout << " is reachable";
}

// glibc's negative texts for -1.10 with the symbol "$" and the sign "-", measured with
// strfmon_l. Where no layout writes glibc's text, the one that writes it without its blank.
TEST(NegCurrencyPatternOf, EveryPosixCombinationGivesTheLayoutOfGlibcsText) {
  struct Case {
    char posn, cs, sep;
    const char* text;
    std::uint8_t layout;
  };
  // Traced case {2,0,2,"1.10$ -"}. The sign follows everything, the symbol follows the number, and
  // the blank goes between symbol and sign. No entry renders "1.10$ -", and "* $-" renders "1.10
  // $-". The expected text therefore drops its blank, "1.10$-", which entry 7 "*$-" writes.
  const std::vector<Case> cases = {
      {0, 1, 0, "($1.10)", 0}, {0, 1, 1, "($ 1.10)", 14}, {0, 1, 2, "($1.10)", 0},
      {0, 0, 0, "(1.10$)", 4}, {0, 0, 1, "(1.10 $)", 15}, {0, 0, 2, "(1.10$)", 4},
      {1, 1, 0, "-$1.10", 1},  {1, 1, 1, "-$ 1.10", 9},   {1, 1, 2, "- $1.10", 1},
      {1, 0, 0, "-1.10$", 5},  {1, 0, 1, "-1.10 $", 8},   {1, 0, 2, "-1.10$", 5},
      {2, 1, 0, "$1.10-", 3},  {2, 1, 1, "$ 1.10-", 11},  {2, 1, 2, "$1.10-", 3},
      {2, 0, 0, "1.10$-", 7},  {2, 0, 1, "1.10 $-", 10},  {2, 0, 2, "1.10$ -", 7},
      {3, 1, 0, "-$1.10", 1},  {3, 1, 1, "-$ 1.10", 9},   {3, 1, 2, "- $1.10", 1},
      {3, 0, 0, "1.10-$", 6},  {3, 0, 1, "1.10 -$", 6},   {3, 0, 2, "1.10- $", 13},
      {4, 1, 0, "$-1.10", 2},  {4, 1, 1, "$- 1.10", 2},   {4, 1, 2, "$ -1.10", 12},
      {4, 0, 0, "1.10$-", 7},  {4, 0, 1, "1.10 $-", 10},  {4, 0, 2, "1.10$ -", 7},
  };
  std::array<bool, 16> reached{};
  for (const auto& c : cases) {
    // The struct lists posn first, but the call takes cs, sep, posn in the same order as
    // CurrencyPatternOf.
    const auto layout = NegCurrencyPatternOf(c.cs, c.sep, c.posn);
    EXPECT_EQ(layout, c.layout) << c.text;
    ASSERT_LT(layout, kNegativeLayouts.size());
    reached[layout] = true;
    // If any entry renders glibc's text exactly, the chosen layout must render it too. Only when
    // none does is the blank-free form accepted.
    bool some_layout_writes_it = false;
    for (const char* entry : kNegativeLayouts) some_layout_writes_it |= Render(entry) == c.text;
    const std::string wanted = some_layout_writes_it ? c.text : WithoutBlank(c.text);
    EXPECT_EQ(Render(kNegativeLayouts[layout]), wanted) << c.text;
  }
  for (std::size_t layout = 0; layout < reached.size(); ++layout)
    EXPECT_TRUE(reached[layout]) << "negative layout " << layout << " is reachable";
}

TEST(CurrencyPatterns, UnsetOrOutOfRangeValuesGiveTheDefault) {
  struct Case {
    char cs, sep, posn;
    const char* why;
  };
  // The byte 0xFF: -1 where char is signed, CHAR_MAX where it is not (AArch64, s390x).
  const char minus_one = static_cast<char>(-1);
  // Each case has at least one value that is CHAR_MAX, out of range, or the byte 0xFF. Both
  // functions must then return layout 0 rather than guess from the remaining values.
  const std::vector<Case> cases = {
      {CHAR_MAX, 0, 1, "symbol place unset"},
      {1, CHAR_MAX, 1, "separation unset"},
      {CHAR_MAX, CHAR_MAX, CHAR_MAX, "all unset, as in the C locale"},
      {2, 0, 1, "a symbol place other than 0 and 1"},
      {1, 3, 1, "a separation above 2"},
      {minus_one, 0, 1, "a negative symbol place"},
      {0, minus_one, 1, "a negative separation"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(CurrencyPatternOf(c.cs, c.sep, c.posn), 0) << c.why;
    EXPECT_EQ(NegCurrencyPatternOf(c.cs, c.sep, c.posn), 0) << c.why;
  }
  // A sign place only matters to the negative layout; here it is what is wrong.
  for (const char posn : {char{5}, minus_one, char{CHAR_MAX}}) {
    // An out-of-range sign position sends the negative layout to 0. The positive layout ignores
    // sign position, so cs 0 with sep 1 still gives 3, "* $".
    EXPECT_EQ(NegCurrencyPatternOf(0, 1, posn), 0) << "sign place " << int{posn};
    EXPECT_EQ(CurrencyPatternOf(0, 1, posn), 3) << "sign place " << int{posn};
  }
}

// ---- Which locale the system is configured with ------------------------------------------

TEST(SystemLocaleConfigPaths, SystemFilesUnlessTheEnvironmentNamesOthers) {
  {
    // With the variable unset, the two system files are listed in this order, and the first one
    // that opens wins.
    const ScopedEnv unset("PAVIK_LOCALE_CONFIG", std::nullopt);
    EXPECT_EQ(SystemLocaleConfigPaths().files,
              (std::vector<std::string>{"/etc/locale.conf", "/etc/default/locale"}));
  }
  struct Case {
    const char* value;
    std::vector<std::string> files;
  };
  // The value is split on ':' and empty pieces are dropped. A variable that is set but empty gives
  // no files at all, unlike an unset variable, which gives the system files.
  const std::vector<Case> cases = {
      {"/tmp/a.conf", {"/tmp/a.conf"}},
      {"/tmp/a.conf:/tmp/b", {"/tmp/a.conf", "/tmp/b"}},
      {":/tmp/a.conf::/tmp/b:", {"/tmp/a.conf", "/tmp/b"}},
      {"", {}},
  };
  for (const auto& c : cases) {
    const ScopedEnv set("PAVIK_LOCALE_CONFIG", c.value);
    EXPECT_EQ(SystemLocaleConfigPaths().files, c.files) << '"' << c.value << '"';
  }
}

TEST(ConfiguredLocaleOf, PrecedenceAndSyntaxOfTheAssignments) {
  struct Case {
    const char* file;
    ConfiguredLocale expected;
    const char* why;
  };
  // A ConfiguredLocale holds the numeric locale first and the monetary locale second. For each
  // category, LC_ALL comes first, then LC_NUMERIC or LC_MONETARY, then LANG. An empty value counts
  // as unset, the last assignment of a name wins, and only the exact names count, with an optional
  // export, quotes and a trailing comment.
  const std::vector<Case> cases = {
      {"LANG=it_IT.UTF-8\n", {"it_IT.UTF-8", "it_IT.UTF-8"}, "LANG alone gives both"},
      {"LANG=en_US.UTF-8\nLC_NUMERIC=de_DE.UTF-8\n",
       {"de_DE.UTF-8", "en_US.UTF-8"},
       "LC_NUMERIC before LANG for the marks"},
      {"LC_MONETARY=nl_NL.UTF-8\nLANG=en_US.UTF-8\n",
       {"en_US.UTF-8", "nl_NL.UTF-8"},
       "LC_MONETARY before LANG for the currency, whatever the order of the lines"},
      {"LANG=en_US.UTF-8\nLC_NUMERIC=de_DE.UTF-8\nLC_MONETARY=nl_NL.UTF-8\nLC_ALL=fr_FR.UTF-8\n",
       {"fr_FR.UTF-8", "fr_FR.UTF-8"},
       "LC_ALL before everything"},
      {"LC_ALL=\nLANG=it_IT.UTF-8\n", {"it_IT.UTF-8", "it_IT.UTF-8"}, "an empty value is unset"},
      {"LC_NUMERIC=de_DE.UTF-8\n", {"de_DE.UTF-8", ""}, "nothing for the currency"},
      {"LC_TIME=de_DE.UTF-8\nLANGUAGE=de\nLC_MESSAGES=de_DE.UTF-8\n",
       {"", ""},
       "other variables do not count"},
      {"LANG=\"it_IT.UTF-8\"\n", {"it_IT.UTF-8", "it_IT.UTF-8"}, "double quotes"},
      {"LANG='it_IT.UTF-8'\n", {"it_IT.UTF-8", "it_IT.UTF-8"}, "single quotes"},
      {"export LANG=it_IT.UTF-8\n", {"it_IT.UTF-8", "it_IT.UTF-8"}, "an exported assignment"},
      {"  LANG=it_IT.UTF-8   # Italian\n",
       {"it_IT.UTF-8", "it_IT.UTF-8"},
       "blanks and a trailing comment"},
      {"#  File generated by update-locale\n# LANG=de_DE.UTF-8\nLANG=it_IT.UTF-8\n",
       {"it_IT.UTF-8", "it_IT.UTF-8"},
       "comment lines"},
      {"LANG=de_DE.UTF-8\nLANG=it_IT.UTF-8\n",
       {"it_IT.UTF-8", "it_IT.UTF-8"},
       "the last assignment wins"},
      {"LANG=it_IT.UTF-8", {"it_IT.UTF-8", "it_IT.UTF-8"}, "no final newline"},
      {"LANG=it_IT.UTF-8\r\nLC_NUMERIC=de_DE.UTF-8\r\n",
       {"de_DE.UTF-8", "it_IT.UTF-8"},
       "CR LF line ends"},
      {"LANG\nexportLANG=de_DE.UTF-8\nLANGX=de_DE.UTF-8\n",
       {"", ""},
       "neither a line without '=' nor a longer name is LANG"},
      {"", {"", ""}, "an empty file"},
  };
  const ScratchDir dir;
  const std::string file = dir / "locale.conf";
  // The same file is rewritten for each case and passed as the only path.
  for (const auto& c : cases) {
    WriteFile(file, c.file);
    EXPECT_EQ(ConfiguredLocaleOf({{file}}), c.expected) << c.why;
  }
}

TEST(ConfiguredLocaleOf, FirstFileThatOpensIsTheWholeConfiguration) {
  const ScratchDir dir;
  const std::string first = dir / "locale.conf", second = dir / "locale";
  WriteFile(second, "LANG=it_IT.UTF-8\nLC_NUMERIC=de_DE.UTF-8\n");
  // The first file does not exist yet, so the second one is read.
  EXPECT_EQ(ConfiguredLocaleOf({{first, second}}), (ConfiguredLocale{"de_DE.UTF-8", "it_IT.UTF-8"}))
      << "a missing first file falls back to the second";

  WriteFile(first, "LANG=nl_NL.UTF-8\n");
  EXPECT_EQ(ConfiguredLocaleOf({{first, second}}), (ConfiguredLocale{"nl_NL.UTF-8", "nl_NL.UTF-8"}))
      << "the second file's LC_NUMERIC does not mix in";

  // An empty first file still opens, so it is the whole configuration and yields nothing, while
  // the second file still exists unread.
  WriteFile(first, "");
  EXPECT_EQ(ConfiguredLocaleOf({{first, second}}), (ConfiguredLocale{}))
      << "an empty first file still hides the second";

  EXPECT_EQ(ConfiguredLocaleOf({{dir / "none", dir / "neither"}}), (ConfiguredLocale{}));
  EXPECT_EQ(ConfiguredLocaleOf({}), (ConfiguredLocale{}));
}

// A read that blocks or runs away ends the test process instead of hanging the run.
class AlarmGuard {
 public:
  // alarm delivers SIGALRM after the given seconds, and by default that ends the process. The
  // destructor cancels the alarm with alarm(0). Only one alarm is pending per process, so a second
  // guard would replace the first.
  explicit AlarmGuard(unsigned seconds) { alarm(seconds); }
  ~AlarmGuard() { alarm(0); }
  AlarmGuard(const AlarmGuard&) = delete;
  AlarmGuard& operator=(const AlarmGuard&) = delete;
};

TEST(ConfiguredLocaleOf, OnlyARegularFileOfAtMost64KiBOpens) {
  const AlarmGuard guard(20);
  const ScratchDir dir;
  const std::string good = dir / "good";
  WriteFile(good, "LANG=it_IT.UTF-8\n");
  const ConfiguredLocale italian{"it_IT.UTF-8", "it_IT.UTF-8"};

  const std::string fifo = dir / "fifo", folder = dir / "folder", dangling = dir / "dangling";
  const std::string linked = dir / "linked", big = dir / "big", full = dir / "full";
  // This FIFO has no writer, so opening it for reading would wait until some process opens it for
  // writing.
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  std::filesystem::create_directory(folder);
  std::filesystem::create_symlink(dir / "nowhere", dangling);
  std::filesystem::create_symlink(good, linked);
  // The limit itself still opens; one byte more does not, wherever the assignment stands.
  const std::string assignment = "LANG=nl_NL.UTF-8\n";
  // full is exactly kMaxLocaleConfigBytes long and big is one byte longer, each with the
  // assignment first. A reader that kept only the first limit bytes of big would still find nl_NL.
  // The fallback expected below therefore shows that the whole file is refused.
  WriteFile(full, assignment + std::string(kMaxLocaleConfigBytes - assignment.size(), '#'));
  WriteFile(big, assignment + std::string(kMaxLocaleConfigBytes - assignment.size() + 1, '#'));

  // The link is followed to a regular file, and the second path is never read.
  EXPECT_EQ(ConfiguredLocaleOf({{linked, full}}), italian) << "a link to a regular file is read";
  EXPECT_EQ(ConfiguredLocaleOf({{full, good}}), (ConfiguredLocale{"nl_NL.UTF-8", "nl_NL.UTF-8"}))
      << "a file of exactly 64 KiB";
  struct Case {
    std::string path;
    const char* why;
  };
  const std::vector<Case> cases = {
      {fifo, "a FIFO without a writer would block the open"},
      {folder, "a directory"},
      {dangling, "a dangling symbolic link"},
      {"/dev/zero", "a device that never ends"},
      {"/dev/null", "a device that is empty"},
      {big, "a file over 64 KiB"},
      {dir / "missing", "a file that does not exist"},
  };
  // ReadConfigFile refuses each of these paths outright, and ConfiguredLocaleOf then moves on to
  // the next path as it would for a missing file.
  for (const Case& c : cases) {
    EXPECT_EQ(ReadConfigFile(c.path), std::nullopt) << c.why;
    EXPECT_EQ(ConfiguredLocaleOf({{c.path, good}}), italian)
        << c.why << " counts as a file that does not open: the fallback is read";
  }
}

TEST(ConfiguredLocaleOf, AFifoWithAWriterIsNotReadEither) {
  const AlarmGuard guard(20);
  const ScratchDir dir;
  const std::string fifo = dir / "fifo";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  // A writer that keeps the FIFO open and never writes: a read would wait for ever.
  const int writer_side = open(fifo.c_str(), O_RDWR | O_NONBLOCK);
  ASSERT_GE(writer_side, 0);
  EXPECT_EQ(ReadConfigFile(fifo), std::nullopt);
  close(writer_side);
}

// ---- Real locales ---------------------------------------------------------------------------

class RealLocale : public ::testing::Test {
 protected:
  TestLocales locales_;
  ScratchDir dir_;

  // Writes the text as the only config file and runs the whole path from the file to the record.
  TRegionalSettings SettingsOfConfig(const std::string& text) {
    const std::string file = dir_ / "locale.conf";
    WriteFile(file, text);
    return ReadSystemSettings({{file}});
  }
};

TEST_F(RealLocale, AllFiveFieldsOfEachLocale) {
  const std::string euro = "\xe2\x82\xac";
  struct Case {
    const char* locale;
    TRegionalSettings expected;
    const char* why;
  };
  // Each locale is checked twice: by name directly, and through a config file that sets LANG to
  // it. For example, it_IT gives positive 2 ("$ *") and negative 9 ("-$ *"), so the results read
  // "€ 1.936" and "-€ 1.936".
  const std::vector<Case> cases = {
      {"it_IT.UTF-8", Settings(',', '.', euro, 2, 9), "\"€ 1.936\", \"-€ 1.936\""},
      {"de_DE.UTF-8", Settings(',', '.', euro, 3, 8), "\"1.936 €\", \"-1.936 €\""},
      {"fr_FR.UTF-8", Settings(',', ',', euro, 3, 8), "its U+202F group mark takes the default"},
      {"en_US.UTF-8", Settings('.', ',', "$", 0, 1), "\"$1,936\", \"-$1,936\""},
      {"nl_NL.UTF-8", Settings(',', '.', euro, 2, 12), "\"€ 1.936\", \"€ -1.936\""},
      {"de_CH.UTF-8", Settings('.', ',', "CHF", 2, 2),
       "its U+2019 group mark takes the default; \"CHF- 1936\" has the nearest layout"},
      {"it_IT.utf8", Settings(',', '.', euro, 2, 9), "the normalized codeset names it too"},
      {"test_nogroup.UTF-8", Settings('.', '\0', "$", 0, 1), "an empty group mark is the byte 0"},
      {"test_middot.UTF-8", Settings('.', '\'', "\xc2\xa3", 0, 13),
       "U+00B7 is two bytes in UTF-8: the default, not its first byte; the pound sign whole"},
      {"test_middot.ISO-8859-1", Settings('\xb7', '\'', "\xa3", 0, 13),
       "the same source in Latin-1: U+00B7 and the pound sign are one byte each"},
      {"test_unset.UTF-8", Settings(',', '.', euro, 0, 0),
       "unset monetary numbers give the default patterns"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(SettingsOfLocale(c.locale, c.locale), c.expected) << c.locale << ": " << c.why;
    EXPECT_EQ(SettingsOfConfig(std::string("LANG=") + c.locale + "\n"), c.expected)
        << c.locale << " configured";
  }
}

// Reads the raw fields to confirm that the fallbacks above come from marks longer than one byte,
// and that the unset numbers really are CHAR_MAX in test_unset.
TEST_F(RealLocale, LongMarksAreReallyLongInTheLocale) {
  // The defaults above come from the one-byte rule, not from marks missing in the data.
  const auto fr = NumericFieldsOf("fr_FR.UTF-8");
  ASSERT_TRUE(fr);
  EXPECT_EQ(fr->thousands_sep, "\xe2\x80\xaf");
  const auto ch = NumericFieldsOf("de_CH.UTF-8");
  ASSERT_TRUE(ch);
  EXPECT_EQ(ch->thousands_sep, "\xe2\x80\x99");
  const auto unset = MonetaryFieldsOf("test_unset.UTF-8");
  ASSERT_TRUE(unset);
  EXPECT_EQ(unset->p_cs_precedes, CHAR_MAX);
  EXPECT_EQ(unset->n_sign_posn, CHAR_MAX);
}

TEST_F(RealLocale, NoSettingsGiveEveryDefault) {
  struct Case {
    const char* config;
    const char* why;
  };
  const std::vector<Case> cases = {
      {"", "nothing configured"},
      {"LC_TIME=it_IT.UTF-8\n", "only other categories configured"},
      {"LANG=C\n", "the C locale"},
      {"LANG=POSIX\n", "the POSIX locale"},
      {"LANG=C.UTF-8\n", "the C locale in UTF-8"},
      {"LANG=xx_XX.UTF-8\n", "a locale that was never generated"},
      {"LANG=it_IT.ISO-8859-15\n", "a real locale in an encoding not generated"},
      {"LANG=/nonexistent/it_IT\n", "a path that holds no locale"},
      {"LC_ALL=C\nLANG=it_IT.UTF-8\n", "LC_ALL's C hides LANG"},
  };
  // Each of these configurations yields no usable locale for either category, so every field stays
  // at its default.
  for (const auto& c : cases) EXPECT_EQ(SettingsOfConfig(c.config), TRegionalSettings{}) << c.why;

  EXPECT_EQ(ReadSystemSettings({{dir_ / "missing"}}), TRegionalSettings{}) << "no file";
  EXPECT_EQ(ReadSystemSettings({}), TRegionalSettings{}) << "no files at all";
  // The C locales yield no fields at all, and neither does an empty name.
  EXPECT_FALSE(NumericFieldsOf("C.UTF-8"));
  EXPECT_FALSE(MonetaryFieldsOf(""));
}

TEST_F(RealLocale, EachCategoryIsDecidedByItself) {
  const std::string euro = "\xe2\x82\xac";
  EXPECT_EQ(SettingsOfConfig("LANG=en_US.UTF-8\nLC_NUMERIC=de_DE.UTF-8\n"),
            Settings(',', '.', "$", 0, 1));
  EXPECT_EQ(SettingsOfConfig("LANG=en_US.UTF-8\nLC_MONETARY=nl_NL.UTF-8\n"),
            Settings('.', ',', euro, 2, 12));
  // LC_NUMERIC=C overrides LANG for the marks only, so the defaults replace it_IT's while its euro
  // and layouts remain.
  EXPECT_EQ(SettingsOfConfig("LANG=it_IT.UTF-8\nLC_NUMERIC=C\n"), Settings('.', ',', euro, 2, 9))
      << "a C numeric part gives default marks, the currency still comes through";
  // The monetary locale cannot be loaded, so the symbol and both layouts stay at their defaults
  // while the numeric part still follows LANG.
  EXPECT_EQ(SettingsOfConfig("LANG=it_IT.UTF-8\nLC_MONETARY=xx_XX.UTF-8\n"),
            Settings(',', '.', "", 0, 0))
      << "a monetary locale that cannot be loaded leaves the marks alone";
  // LANG=C is overridden for both categories. de_CH gives '.' with its group mark falling to ',',
  // and fr_FR gives the euro with layouts 3 and 8.
  EXPECT_EQ(SettingsOfConfig("LC_NUMERIC=de_CH.UTF-8\nLC_MONETARY=fr_FR.UTF-8\nLANG=C\n"),
            Settings('.', ',', euro, 3, 8));
}

TEST_F(RealLocale, ReadRegionalSettingsFollowsTheSystemNotTheUser) {
  const std::string file = dir_ / "locale";
  const ScopedEnv config("PAVIK_LOCALE_CONFIG", file);
  // The user's own environment and the process's locale say something else, and stay as
  // they were.
  const ScopedEnv lc_all("LC_ALL", "de_CH.UTF-8");
  const ScopedEnv lang("LANG", "en_US.UTF-8");
  // Captured before any read, so the comparison at the end shows that ReadRegionalSettings leaves
  // the process locale unchanged.
  const std::string process_locale = std::setlocale(LC_ALL, nullptr);

  // Every field is filled with junk, so a read that skips any field leaves a visible difference.
  RegionalSettings = Settings('x', 'y', "junk", 7, 77);
  ReadRegionalSettings();
  EXPECT_EQ(RegionalSettings, TRegionalSettings{}) << "no file: every field back to its default";

  WriteFile(file, "LANG=it_IT.UTF-8\n");
  ReadRegionalSettings();
  EXPECT_EQ(RegionalSettings, Settings(',', '.', "\xe2\x82\xac", 2, 9));

  WriteFile(file, "LANG=en_US.UTF-8\n");
  ReadRegionalSettings();
  EXPECT_EQ(RegionalSettings, Settings('.', ',', "$", 0, 1)) << "a re-read overwrites all five";

  EXPECT_EQ(std::setlocale(LC_ALL, nullptr), process_locale);
  // Puts the global back to the default, so tests that run afterwards start from it.
  RegionalSettings = {};
}

TEST_F(RealLocale, TheSettingsSourceGivesValuesAndNamedLocales) {
  const std::string file = dir_ / "locale";
  const ScopedEnv config("PAVIK_LOCALE_CONFIG", file);
  WriteFile(file, "LANG=de_DE.UTF-8\n");
  RegionalSettings = Settings('x', 'y', "junk", 7, 77);
  // SystemRegionalSettings returns the configured values without writing them to the global,
  // unlike ReadRegionalSettings.
  EXPECT_EQ(SystemRegionalSettings(), SettingsOfLocale("de_DE.UTF-8", "de_DE.UTF-8"));
  EXPECT_EQ(RegionalSettings, Settings('x', 'y', "junk", 7, 77)) << "the global is left alone";
  RegionalSettings = {};

  EXPECT_EQ(SettingsOfNamedLocale("nl_NL.UTF-8"), Settings(',', '.', "\xe2\x82\xac", 2, 12));
  // "C" loads and gives the default record rather than nullopt. Only a name that cannot be loaded
  // gives nullopt, as the cases below show.
  EXPECT_EQ(SettingsOfNamedLocale("C"), TRegionalSettings{}) << "C loads, and says nothing";
  struct Case {
    const char* name;
    const char* why;
  };
  for (const Case& c : {Case{"", "an empty name would mean the environment's locale"},
                        Case{"xx_XX.UTF-8", "never generated"},
                        Case{"it_IT.ISO-8859-15", "not generated in that encoding"},
                        Case{"/nonexistent/it_IT", "a path that holds no locale"}}) {
    EXPECT_EQ(SettingsOfNamedLocale(c.name), std::nullopt) << c.why;
  }
}

}  // namespace
}  // namespace pavik
