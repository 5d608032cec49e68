// pavik-convert run as a whole, the way scripts use it: arguments, standard input, exit status.
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "core/conversion.h"
#include "core/euro_text.h"
#include "core/parse_amount.h"
#include "core/lire_text.h"
#include "core/math_error.h"
#include "core/regional_settings.h"
#include "cli/conversion.h"
#include "process.h"
#include "product/product.h"

namespace pavik {
namespace {

using namespace std::string_literals;
using pavik::testing::ProcessOptions;
using pavik::testing::ProcessResult;
using pavik::testing::RunProcess;

const std::string kProgram = PAVIK_CONVERT;

// Nothing of the machine's own configuration may leak into the results. (The suppressions
// matter only where the program is built with LeakSanitizer.)
const std::vector<std::string> kNoSystemLocale = {
    "PAVIK_LOCALE_CONFIG=/nonexistent/locale.conf", "LC_ALL=C", "LANG=C",
    "LSAN_OPTIONS=print_suppressions=0:suppressions=" PAVIK_LSAN_SUPPRESSIONS};

// The two sample settings of the converter's worked examples, and the defaults, as flags.
const std::vector<std::string> kSettingsA = {"--decimal-mark=,", "--group-mark=.",
                                             "--currency-symbol=L.", "--currency-pattern=2",
                                             "--neg-currency-pattern=9"};
const std::vector<std::string> kSettingsB = {"--decimal-mark=.", "--group-mark=,",
                                             "--currency-symbol=ITL", "--currency-pattern=3",
                                             "--neg-currency-pattern=15"};
const std::vector<std::string> kDefaults = {};

std::vector<std::string> Join(std::vector<std::string> first,
                              const std::vector<std::string>& rest) {
  first.insert(first.end(), rest.begin(), rest.end());
  return first;
}

ProcessResult Convert(const std::vector<std::string>& args, const std::string& input = "",
                      ProcessOptions options = {}) {
  options.environment = Join(kNoSystemLocale, options.environment);
  return RunProcess(kProgram, args, input, options);
}

std::string Describe(const ProcessResult& result) {
  return "stdout: " + ::testing::PrintToString(result.out) +
         "\nstderr: " + ::testing::PrintToString(result.err) +
         "\nexit: " + (result.exit_status ? std::to_string(*result.exit_status) : "none") +
         " signal: " + (result.signal ? std::to_string(*result.signal) : "none") +
         (result.hung ? " (hung)" : "");
}

// A file of this test process's own, removed at the end of its scope: the suites of several
// build folders (and several checkouts) may run at once on one machine.
class TempFile {
 public:
  TempFile(const std::string& stem, const std::string& bytes) {
    std::string pattern = ::testing::TempDir() + stem + ".XXXXXX";
    const int fd = ::mkstemp(pattern.data());
    EXPECT_GE(fd, 0) << pattern;
    if (fd >= 0) ::close(fd);
    path_ = pattern;
    std::ofstream(path_, std::ios::binary) << bytes;
  }
  ~TempFile() { std::remove(path_.c_str()); }
  TempFile(const TempFile&) = delete;
  TempFile& operator=(const TempFile&) = delete;
  const std::string& Path() const { return path_; }

 private:
  std::string path_;
};

struct TextCase {
  std::vector<std::string> settings;
  const char* direction;
  std::string amount;
  std::string text;  // what the window's result field shows
};

TEST(PavikConvertTest, EachArgumentGivesTheWindowsResultText) {
  const TextCase cases[] = {
      // lire to euro: half up to cents, the general layout with the decimal mark
      {kDefaults, "--to-euro", "1000", "0.52"},
      {kSettingsA, "--to-euro", "1000", "0,52"},
      {kSettingsA, "--to-euro", "-1000", "-0,52"},
      {kDefaults, "--to-euro", "1936.27", "1"},
      {kDefaults, "--to-euro", "100000", "51.65"},
      {kDefaults, "--to-euro", "999999999", "516456.9"},
      {kDefaults, "--to-euro", "9.68135", "0.01"},  // a tie rounds up
      {kDefaults, "--to-euro", "-9.68135", "0"},    // ... toward +infinity
      {kDefaults, "--to-euro", "29.04405", "0.02"},
      {kDefaults, "--to-euro", "-29.04405", "-0.01"},
      {kDefaults, "--to-euro", "-0", "0"},
      {kDefaults, "--to-euro", "", "0"},     // the empty field
      {kDefaults, "--to-euro", "1,5", "0"},  // read as 1: "." is the only mark
      {kDefaults, "--to-euro", " 12.5abc", "0.01"},
      {kDefaults, "--to-euro", "-", "0"},
      // euro to lire: half up to whole lire, the money layout
      {kSettingsA, "--to-lire", "1", "L. 1.936"},
      {kSettingsA, "--to-lire", "-1", "-L. 1.936"},
      {kSettingsA, "--to-lire", "0", "L. 0"},
      {kSettingsA, "--to-lire", "-0", "L. 0"},
      {kSettingsA, "--to-lire", "", "L. 0"},
      {kSettingsA, "--to-lire", "0.5", "L. 968"},
      {kSettingsA, "--to-lire", "0.005", "L. 10"},
      {kSettingsA, "--to-lire", "2.5", "L. 4.841"},
      {kSettingsA, "--to-lire", "-2.5", "-L. 4.841"},
      {kSettingsA, "--to-lire", "50", "L. 96.814"},
      {kSettingsA, "--to-lire", "-50", "-L. 96.813"},
      {kSettingsA, "--to-lire", "1000000", "L. 1.936.270.000"},
      {kSettingsA, "--to-lire", "1e15", "1,93627E18"},  // 10^18 lire and more: scientific
      {kSettingsB, "--to-lire", "1", "1,936 ITL"},
      {kSettingsB, "--to-lire", "-1", "(1,936 ITL)"},
      {kSettingsB, "--to-lire", "1000", "1,936,270 ITL"},
      {kSettingsB, "--to-lire", "-1e15", "-1.93627E18"},
      {kDefaults, "--to-lire", "1", "1,936"},
      {kDefaults, "--to-lire", "-1", "(1,936)"},
      // patterns past the system's range act as the last layout
      {Join(kSettingsA, {"--currency-pattern=200"}), "--to-lire", "1", "1.936 L."},
      {Join(kSettingsA, {"--neg-currency-pattern=255"}), "--to-lire", "-1", "(1.936 L.)"},
      // an empty symbol leaves the rest of the layout in place
      {{"--currency-pattern=2", "--neg-currency-pattern=14"}, "--to-lire", "1", " 1,936"},
      {{"--currency-pattern=2", "--neg-currency-pattern=14"}, "--to-lire", "-1", "( 1,936)"},
      // a mark of code 0 is left out of what is printed
      {Join(kSettingsB, {"--group-mark="}), "--to-lire", "1000", "1936270 ITL"},
      {Join(kSettingsA, {"--decimal-mark="}), "--to-euro", "1000", "052"},
      {{"--group-mark", ""}, "--to-lire", "1e15", "1.93627E18"},
      {{"--decimal-mark", ""}, "--to-lire", "1e15", "193627E18"},
  };
  for (const TextCase& c : cases) {
    const std::vector<std::string> args = Join(Join({c.direction}, c.settings), {"--", c.amount});
    SCOPED_TRACE(::testing::PrintToString(args));
    const ProcessResult result = Convert(args);
    EXPECT_EQ(result.out, c.text + "\n") << Describe(result);
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(result.exit_status, 0);
  }
}

struct RunCase {
  const char* why;
  std::vector<std::string> args;
  std::string input;
  std::string out;
  std::string err;
  int status;
};

TEST(PavikConvertTest, FaultsLeaveAnEmptyLineNameTheAmountAndTheRunGoesOn) {
  const RunCase cases[] = {
      {"infinity",
       {"--to-euro", "+INF"},
       "",
       "\n",
       "line 1: Invalid floating point operation.\n",
       1},
      {"not-a-number",
       {"--to-lire", "-NAN"},
       "",
       "\n",
       "line 1: Invalid floating point operation.\n",
       1},
      {"beyond the extended range while reading",
       {"--to-euro", "2e4932"},
       "",
       "\n",
       "line 1: Floating point overflow.\n",
       1},
      {"a product beyond the double range",
       {"--to-lire", "1e305"},
       "",
       "\n",
       "line 1: Floating point overflow.\n",
       1},
      {"arguments are numbered by position",
       {"--to-euro", "1000", "+NAN", "2e4932", "1e309", "-1000"},
       "",
       "0.52\n\n\n\n-0.52\n",
       "line 2: Invalid floating point operation.\n"
       "line 3: Floating point overflow.\n"
       "line 4: Invalid floating point operation.\n",
       1},
      {"options between amounts do not count",
       {"1000", "--to-euro", "--decimal-mark=,", "+INF"},
       "",
       "0,52\n\n",
       "line 2: Invalid floating point operation.\n",
       1},
      {"input lines are numbered from 1",
       {"--to-euro"},
       "1000\n+INF\n2e4932\r\n5",
       "0.52\n\n\n0\n",
       "line 2: Invalid floating point operation.\nline 3: Floating point overflow.\n",
       1},
      {"an empty line is counted",
       {"--to-lire"},
       "\n\n1e305\n",
       "0\n0\n\n",
       "line 3: Floating point overflow.\n",
       1},
  };
  for (const RunCase& c : cases) {
    SCOPED_TRACE(c.why);
    const ProcessResult result = Convert(c.args, c.input);
    EXPECT_EQ(result.out, c.out) << Describe(result);
    EXPECT_EQ(result.err, c.err);
    EXPECT_EQ(result.exit_status, c.status);
  }
}

TEST(PavikConvertTest, StandardInputGivesOneLinePerLine) {
  const RunCase cases[] = {
      {"no input, no output", {"--to-euro"}, "", "", "", 0},
      {"CRLF and a last line without newline",
       {"--to-euro"},
       "1000\r\n-1000\n1936.27",
       "0.52\n-0.52\n1\n",
       "",
       0},
      {"empty lines are empty amounts", {"--to-euro"}, "\n\r\n\n", "0\n0\n0\n", "", 0},
      {"one CR is dropped, a second is text after the number",
       {"--to-euro"},
       "1000\r\r\n",
       "0.52\n",
       "",
       0},
      {"a leading CR is white space", {"--to-euro"}, "\r1000\n", "0.52\n", "", 0},
      {"NUL ends the number like any other byte",
       {"--to-euro"},
       "1000\0"
       "999\n"s,
       "0.52\n",
       "",
       0},
      {"NUL first: no number",
       {"--to-euro"},
       "\0"
       "1000\n"s,
       "0\n",
       "",
       0},
      {"a no-break space is not white space",
       {"--to-euro"},
       "\xA0"
       "1000\n",
       "0\n",
       "",
       0},
      {"the settings apply to every line", Join({"--to-lire"}, kSettingsA), "1\n-1\r\n0",
       "L. 1.936\n-L. 1.936\nL. 0\n", "", 0},
      {"arguments win over standard input", {"--to-euro", "1000"}, "+INF\n", "0.52\n", "", 0},
  };
  for (const RunCase& c : cases) {
    SCOPED_TRACE(c.why);
    const ProcessResult result = Convert(c.args, c.input);
    EXPECT_EQ(result.out, c.out) << Describe(result);
    EXPECT_EQ(result.err, c.err);
    EXPECT_EQ(result.exit_status, c.status);
  }
}

// Amounts of every shape the grammar knows, and some it does not, with CRLF here and there.
std::vector<std::string> ManyAmounts(std::size_t count) {
  std::mt19937_64 random(20010101);
  const char* const odd_amounts[] = {
      "+INF", "-INF", "+NAN", "2e4932", "1e305",  "1e309", "abc",  "-",       "",         " ",
      ".",    "1,5",  "0x1A", "-0",     "1e-400", "12e",   "\t42", "9.68135", "-29.04405"};
  std::vector<std::string> amounts;
  for (std::size_t i = 0; i < count; ++i) {
    std::string amount;
    switch (random() % 6) {
      case 0:
        amount = odd_amounts[random() % std::size(odd_amounts)];
        break;
      case 1:
        amount = std::to_string(random() % 1000000000);
        break;
      case 2:
        amount = std::to_string(random() % 100000) + "." + std::to_string(random() % 100);
        break;
      case 3:
        amount = "-" + std::to_string(random() % 10000000);
        break;
      case 4:
        amount = std::to_string(random() % 1000) + "e" + std::to_string(random() % 40);
        break;
      default:
        amount = std::to_string(random() % 100) + "." + std::to_string(random()) + "x";
        break;
    }
    amounts.push_back(amount);
  }
  return amounts;
}

// What the window's handlers would do with each amount, straight from the core.
std::string ExpectedLine(const std::string& direction, const std::string& amount,
                         const TRegionalSettings& settings, std::string& fault) {
  try {
    const double value = ParseAmount(amount);
    return direction == "--to-euro" ? FormatEuroText(ConvertLireToEuro(value), settings)
                                    : FormatLireText(ConvertEuroToLire(value), settings);
  } catch (const EMathError& error) {
    fault = error.what();
    return "";
  }
}

TEST(PavikConvertTest, ABigInputAgreesWithTheCoreLineByLine) {
  const std::vector<std::string> amounts = ManyAmounts(60000);  // some chunks' worth
  const TRegionalSettings settings{',', '.', "L.", 2, 9};
  for (const std::string direction : {"--to-euro", "--to-lire"}) {
    SCOPED_TRACE(direction);
    std::string input;
    std::string out;
    std::string err;
    for (std::size_t i = 0; i < amounts.size(); ++i) {
      input += amounts[i] + (i % 7 == 3 ? "\r\n" : "\n");
      std::string fault;
      out += ExpectedLine(direction, amounts[i], settings, fault) + "\n";
      if (!fault.empty()) err += "line " + std::to_string(i + 1) + ": " + fault + ".\n";
    }
    ASSERT_NE(err, "");  // the mix holds faults, so their numbering is checked too
    const ProcessResult result = Convert(Join({direction}, kSettingsA), input);
    EXPECT_EQ(result.out.size(), out.size());
    EXPECT_TRUE(result.out == out) << "the output differs from the core's texts";
    EXPECT_TRUE(result.err == err) << "the fault reports differ";
    EXPECT_EQ(result.exit_status, 1);
  }
}

// The counts of workers to try: `counts`, or only the one that the test's environment sets
// (an emulator that cannot run a second thread).
std::vector<std::string> WorkerCounts(std::vector<std::string> counts) {
  const char* fixed = std::getenv("PAVIK_CONVERT_THREADS");
  if (fixed != nullptr && *fixed != '\0') return {fixed};
  return counts;
}

// What the program must write for `lines`: the core's texts, one line each, and a report for
// each fault, numbered from 1.
struct ExpectedRun {
  std::string out;
  std::string err;
};
ExpectedRun ExpectedRunOf(const std::string& direction, const std::vector<std::string>& lines,
                          const TRegionalSettings& settings) {
  ExpectedRun expected;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    std::string fault;
    expected.out += ExpectedLine(direction, lines[i], settings, fault) + "\n";
    if (!fault.empty()) expected.err += "line " + std::to_string(i + 1) + ": " + fault + ".\n";
  }
  return expected;
}

// The program run by the shell's `script`, in which "$0" is the program and "$1" `path`, on
// `workers` and without the machine's locale.
ProcessResult RunInShell(const std::string& script, const std::string& path,
                         const std::string& workers, ProcessOptions options = {}) {
  options.environment = Join(kNoSystemLocale, {"PAVIK_CONVERT_THREADS=" + workers});
  return RunProcess("/bin/sh", {"-c", script, kProgram, path}, "", options);
}

void ExpectTheRun(const ProcessResult& result, const ExpectedRun& expected) {
  EXPECT_EQ(result.out.size(), expected.out.size());
  EXPECT_TRUE(result.out == expected.out) << "the output differs from the core's texts";
  EXPECT_TRUE(result.err == expected.err) << "the fault reports differ";
  EXPECT_EQ(result.exit_status, expected.err.empty() ? 0 : 1);
}

// A file of some megabytes reaches the program in large chunks, which it converts on several
// threads piece by piece: whatever the count of workers, from a file or through a pipe, the
// output and the fault reports are those of the core line by line, in the input's order. Long
// lines (read from their first 32767 characters) and CRLF ends fall here and there, so that
// some straddle the pieces' and the chunks' edges.
TEST(PavikConvertTest, ManyLinesOnAnyCountOfWorkersGiveTheSameBytes) {
  const std::vector<std::string> amounts = ManyAmounts(400000);
  const TRegionalSettings settings{',', '.', "L.", 2, 9};
  const std::string long_exponent = "1e" + std::string(40000, '0') + "5";
  const std::string blanks(70000, ' ');
  std::string input;
  std::vector<std::string> lines;
  for (std::size_t i = 0; i < amounts.size(); ++i) {
    lines.push_back(i % 50021 == 17  ? long_exponent
                    : i % 70001 == 5 ? blanks + amounts[i]
                                     : amounts[i]);
    input += lines.back() + (i % 7 == 3 ? "\r\n" : "\n");
  }
  const TempFile file("pavik_convert_many_lines", input);
  for (const std::string direction : {"--to-euro", "--to-lire"}) {
    const ExpectedRun expected = ExpectedRunOf(direction, lines, settings);
    ASSERT_NE(expected.err, "");
    for (const std::string& workers : WorkerCounts({"1", "2", "3", "8"})) {
      for (const bool from_file : {true, false}) {
        SCOPED_TRACE(direction + ", workers "s + workers + (from_file ? ", a file" : ", a pipe"));
        ProcessOptions options;
        options.environment = {"PAVIK_CONVERT_THREADS=" + workers};
        if (from_file) options.stdin_path = file.Path();
        ExpectTheRun(Convert(Join({direction}, kSettingsA), from_file ? "" : input, options),
                     expected);
      }
    }
  }
}

// A regular file is read in stretches of kParallelChunk bytes, each by the thread that
// converts it, and a line belongs to the stretch it begins in. Lines of every shape are laid
// so that a stretch's edge falls at each place of them: on its first byte, inside it, on its
// CR, on its newline, right after it; the lines past the limit run over several edges.
TEST(PavikConvertTest, AFileIsConvertedTheSameWhereverItsStretchesEnd) {
  const std::string long_exponent = "1e" + std::string(40000, '0') + "5";
  const std::string shapes[] = {
      "1000",
      "1e" + std::string(296, '0') + "5",  // longer than what is read past a stretch
      "-" + std::string(20000, '7'),
      long_exponent,  // read from its first 32767 characters
      std::string(70000, ' ') + "5",
      std::string(300, ' ') + "\r",
      "",
      "+INF",
  };
  constexpr std::size_t kStretch = cli::kParallelChunk;
  std::string input;
  std::vector<std::string> lines;
  const auto add_line = [&](const std::string& line, const char* end) {
    lines.push_back(line.size() > 0 && line.back() == '\r' && std::string(end) == "\n"
                        ? line.substr(0, line.size() - 1)
                        : line);
    input += line + end;
  };
  std::size_t edge = kStretch;
  for (const std::string& shape : shapes) {
    for (const char* end : {"\n", "\r\n"}) {
      const std::size_t length = shape.size() + std::string_view(end).size();
      for (const std::size_t into :
           {std::size_t{0}, std::size_t{1}, shape.size() / 2, shape.size(), length - 1, length}) {
        // The line begins `into` bytes before an edge: short lines fill the input up to it.
        while (edge < input.size() + into + 3) edge += kStretch;
        std::size_t gap = edge - into - input.size();
        if (gap % 2 == 1) {
          add_line("12", "\n");
          gap -= 3;
        }
        for (; gap > 0; gap -= 2) add_line("9", "\n");
        ASSERT_EQ(input.size() + into, edge);
        add_line(shape, end);
      }
    }
  }
  const TRegionalSettings settings{',', '.', "L.", 2, 9};
  const TempFile file("pavik_convert_stretch_edges", input);
  for (const std::string direction : {"--to-euro", "--to-lire"}) {
    const ExpectedRun expected = ExpectedRunOf(direction, lines, settings);
    for (const std::string& workers : WorkerCounts({"2", "3", "8"})) {
      SCOPED_TRACE(direction + ", workers "s + workers);
      ProcessOptions options;
      options.environment = {"PAVIK_CONVERT_THREADS=" + workers};
      options.stdin_path = file.Path();
      ExpectTheRun(Convert(Join({direction}, kSettingsA), "", options), expected);
    }
  }
}

// The end of a file falls anywhere near a stretch's edge, after a newline or inside a last line
// that has none; an empty file has no lines.
TEST(PavikConvertTest, AFileEndsAnywhereNearAStretchsEdge) {
  constexpr std::size_t kStretch = cli::kParallelChunk;
  const std::string last_lines[] = {"1000", "   ", "1e" + std::string(500, '0') + "5"};
  struct Ending {
    const char* why;
    std::size_t size;  // of the file
    bool newline;      // the last line ends with one
  };
  const Ending endings[] = {
      {"an empty file", 0, false},
      {"one stretch, the last line without newline", kStretch, false},
      {"one byte past the stretch", kStretch + 1, false},
      {"one byte before the edge", 2 * kStretch - 1, false},
      {"the newline is the stretch's last byte", 2 * kStretch, true},
      {"the newline is the next stretch's first byte", 2 * kStretch + 1, true},
  };
  const TRegionalSettings settings{',', '.', "L.", 2, 9};
  for (const Ending& ending : endings) {
    for (const std::string& last : last_lines) {
      std::string input;
      std::vector<std::string> lines;
      if (ending.size > 0) {
        const std::size_t tail = last.size() + (ending.newline ? 1 : 0);
        ASSERT_GE(ending.size, tail + 1);
        std::size_t gap = ending.size - tail;
        if (gap % 2 == 1) {
          input += "12\n";
          lines.push_back("12");
          gap -= 3;
        }
        for (; gap > 0; gap -= 2) {
          input += "9\n";
          lines.push_back("9");
        }
        input += last + (ending.newline ? "\n" : "");
        lines.push_back(last);
      }
      ASSERT_EQ(input.size(), ending.size);
      const TempFile file("pavik_convert_file_end", input);
      const ExpectedRun expected = ExpectedRunOf("--to-euro", lines, settings);
      for (const std::string& workers : WorkerCounts({"2", "8"})) {
        SCOPED_TRACE(ending.why + ", last line "s + last.substr(0, 8) + ", workers " + workers);
        ProcessOptions options;
        options.environment = {"PAVIK_CONVERT_THREADS=" + workers};
        options.stdin_path = file.Path();
        ExpectTheRun(Convert(Join({"--to-euro"}, kSettingsA), "", options), expected);
      }
    }
  }
}

// A file is read from where it stands, and left at its end, as a reading in turn would: what
// the shell has read of it before is not converted, and a program after finds nothing left.
TEST(PavikConvertTest, AFileIsReadFromWhereItStandsAndLeftAtItsEnd) {
  std::string input = "skipped by the shell\n";
  std::vector<std::string> lines;
  for (int i = 0; i < 20000; ++i) {
    lines.push_back(i % 1000 == 7 ? "+INF" : std::to_string(1936 + i));
    input += lines.back() + "\n";
  }
  const TempFile file("pavik_convert_file_position", input);
  const ExpectedRun expected = ExpectedRunOf("--to-euro", lines, TRegionalSettings{});
  for (const std::string& workers : WorkerCounts({"1", "4"})) {
    SCOPED_TRACE("workers " + workers);
    const ProcessResult result =
        RunInShell("{ read -r first; \"$0\" --to-euro; echo \"status $?\"; cat; } < \"$1\"",
                   file.Path(), workers);
    EXPECT_TRUE(result.out == expected.out + "status 1\n")
        << "the lines after the first, then nothing left for cat";
    EXPECT_TRUE(result.err == expected.err);
  }
}

// Short lines whose results are long (a long currency symbol) fill a piece's texts before
// its lines are used up; the rest of the piece is converted in its place, numbered on.
TEST(PavikConvertTest, LongResultsOfShortLinesStayInOrder) {
  const std::string symbol(250, 'S');
  std::vector<std::string> lines;
  std::string input;
  for (std::size_t i = 0; i < 30000; ++i) {
    lines.push_back(i % 997 == 0 ? "+INF" : std::to_string(i % 1000));
    input += lines.back() + "\n";
  }
  const ExpectedRun expected =
      ExpectedRunOf("--to-lire", lines, TRegionalSettings{'.', ',', symbol, 0, 1});
  const TempFile file("pavik_convert_long_results", input);
  for (const std::string& workers : WorkerCounts({"1", "4"})) {
    SCOPED_TRACE("workers " + workers);
    ProcessOptions options;
    options.environment = {"PAVIK_CONVERT_THREADS=" + workers};
    options.stdin_path = file.Path();
    ExpectTheRun(Convert({"--to-lire", "--currency-symbol=" + symbol, "--currency-pattern=0",
                          "--neg-currency-pattern=1", "--decimal-mark=.", "--group-mark=,"},
                         "", options),
                 expected);
  }
}

// A line that begins with its amount is read straight out of the lines that follow it: each
// amount here ends at its line's end in another state of the grammar, and the next line holds
// what would carry the number on if the reading ran past the "\n" (more digits, a mark, an
// exponent, the rest of a word), so every line must still read as itself, its faults numbered
// as its own. Lines that begin with white space, lines with "\r\n" and a last line without a
// "\n" fall among them.
TEST(PavikConvertTest, EachLineIsReadUpToItsOwnEnd) {
  const std::string endings[] = {"5",
                                 "12.",
                                 "1e",
                                 "1e+",
                                 "1e-",
                                 "+I",
                                 "+IN",
                                 "-NA",
                                 "+INF",
                                 "-",
                                 "1.2.",
                                 "0",
                                 "00.",
                                 ".",
                                 "2e4932",
                                 "1e-400",
                                 "12345678901234567890123",
                                 " 7",
                                 "\t",
                                 "",
                                 "x",
                                 "1234567.25"};
  const std::string followers[] = {"5", ".5", "e5", "NF", "AN", "9e9", "+INF"};
  std::vector<std::string> lines;
  std::string input;
  for (const std::string& ending : endings) {
    for (const std::string& follower : followers) {
      for (const char* end : {"\n", "\r\n"}) {
        lines.push_back(ending);
        lines.push_back(follower);
        input += ending + end + follower + "\n";
      }
    }
  }
  lines.push_back("1e");
  input += "1e";
  const TRegionalSettings settings{',', '.', "L.", 2, 9};
  for (const std::string direction : {"--to-euro", "--to-lire"}) {
    const ExpectedRun expected = ExpectedRunOf(direction, lines, settings);
    ASSERT_NE(expected.err, "");
    for (const std::string& workers : WorkerCounts({"1", "3"})) {
      SCOPED_TRACE(direction + ", workers "s + workers);
      ProcessOptions options;
      options.environment = {"PAVIK_CONVERT_THREADS=" + workers};
      ExpectTheRun(Convert(Join({direction}, kSettingsA), input, options), expected);
    }
  }
}

TEST(PavikConvertTest, ACountOfWorkersThatIsNoNumberIsAUsageError) {
  ProcessOptions options;
  options.environment = {"PAVIK_CONVERT_THREADS=many"};
  const ProcessResult result = Convert({"--to-euro"}, "1000\n", options);
  EXPECT_EQ(result.exit_status, 2) << Describe(result);
  EXPECT_EQ(result.out, "");
  EXPECT_EQ(result.err,
            "pavik-convert: PAVIK_CONVERT_THREADS must be a whole number from 1 to 256\n");
}

TEST(PavikConvertTest, EachLineIsAnsweredBeforeTheNextIsRead) {
  using std::chrono::seconds;
  pavik::testing::InteractiveProcess convert(kProgram, {"--to-euro"}, kNoSystemLocale);
  convert.Write("1000\n");
  EXPECT_EQ(convert.ReadOutputLines(1, seconds(15)), "0.52\n");
  convert.Write("-10");  // half a line: nothing comes yet, and it is kept
  convert.Write("00\r\n");
  EXPECT_EQ(convert.ReadOutputLines(1, seconds(15)), "-0.52\n");
  convert.Write("+INF\n");
  EXPECT_EQ(convert.ReadOutputLines(1, seconds(15)), "\n");
  EXPECT_EQ(convert.ReadErrorLines(1, seconds(15)), "line 3: Invalid floating point operation.\n");
  convert.Write("1936.27");
  convert.CloseInput();
  EXPECT_EQ(convert.ReadOutputLines(1, seconds(15)), "1\n");
  EXPECT_EQ(convert.Wait(seconds(15)), 1);
}

// Blocks large enough to be converted on the workers are answered as they come, too: the
// program reads ahead only while more input is there at once. A block whose results are short
// stays in the output buffer until it is let out, which happens before the read that waits.
TEST(PavikConvertTest, EachLargeBlockIsAnsweredBeforeTheNextIsRead) {
  using std::chrono::seconds;
  struct Block {
    const char* why;
    std::string lines;
    std::string results;
    int count = 0;
  };
  Block long_results{"results written as they are", "", "", 6000};
  for (int i = 0; i < long_results.count; ++i) {
    long_results.lines += std::to_string(1936270 + i) + "\n";
    std::string fault;
    long_results.results +=
        ExpectedLine("--to-euro", std::to_string(1936270 + i), TRegionalSettings{}, fault) + "\n";
  }
  Block short_results{"results held in the output buffer", "", "", 700};
  for (int i = 0; i < short_results.count; ++i) {
    short_results.lines += "        1000\n";
    short_results.results += "0.52\n";
  }
  ASSERT_GT(short_results.lines.size(), std::size_t{1} << 13) << "a piece, not converted at once";
  ASSERT_LT(short_results.results.size(), std::size_t{1} << 12) << "results that are buffered";
  for (const Block& block : {long_results, short_results}) {
    SCOPED_TRACE(block.why);
    pavik::testing::InteractiveProcess convert(
        kProgram, {"--to-euro"},
        Join(kNoSystemLocale, {"PAVIK_CONVERT_THREADS=" + WorkerCounts({"4"}).front()}));
    // A block that comes at once after the one before, and one that comes once the idle
    // threads have given up waiting for work and sleep: each is answered all the same.
    for (const int pause_ms : {0, 0, 30, 0, 30}) {
      SCOPED_TRACE("after a pause of " + std::to_string(pause_ms) + " ms");
      std::this_thread::sleep_for(std::chrono::milliseconds(pause_ms));
      convert.Write(block.lines);
      EXPECT_TRUE(convert.ReadOutputLines(static_cast<std::size_t>(block.count), seconds(30)) ==
                  block.results);
    }
    convert.CloseInput();
    EXPECT_EQ(convert.Wait(seconds(15)), 0);
  }
}

// Real locales compiled into the build tree for the tests (tests/locales).
std::vector<std::string> WithTestLocales(std::vector<std::string> environment = {}) {
  environment.push_back("LOCPATH=" PAVIK_TEST_LOCPATH);
  environment.push_back("LSAN_OPTIONS=print_suppressions=0:suppressions=" PAVIK_LSAN_SUPPRESSIONS);
  return environment;
}

TEST(PavikConvertTest, SettingsComeFromTheNamedLocaleAndTheFlagsOnTop) {
  const TextCase cases[] = {
      {{"--locale=it_IT.UTF-8"}, "--to-euro", "1000", "0,52"},
      {{"--locale=it_IT.UTF-8"}, "--to-lire", "1", "\u20AC 1.936"},
      {{"--locale=it_IT.UTF-8"}, "--to-lire", "-1", "-\u20AC 1.936"},
      {{"--locale=de_DE.UTF-8"}, "--to-lire", "1", "1.936 \u20AC"},
      {{"--locale=de_DE.UTF-8"}, "--to-lire", "-1", "-1.936 \u20AC"},
      {{"--locale=en_US.UTF-8"}, "--to-lire", "-1000", "-$1,936,270"},
      {{"--locale=en_US.UTF-8"}, "--to-euro", "-1000", "-0.52"},
      // a group mark of three bytes (U+202F) does not fit and leaves the default
      {{"--locale=fr_FR.UTF-8"}, "--to-lire", "1", "1,936 \u20AC"},
      {{"--locale=fr_FR.UTF-8"}, "--to-euro", "1000", "0,52"},
      // an empty group mark is the mark of code 0, left out of what is printed
      {{"--locale=test_nogroup.UTF-8"}, "--to-lire", "1000000", "$1936270000"},
      {{"--locale=C"}, "--to-lire", "-1", "(1,936)"},
      {{"--locale=C"}, "--to-euro", "1000", "0.52"},
      // the flags replace single fields of the locale, wherever they stand
      {{"--currency-symbol=L.", "--locale=it_IT.UTF-8"}, "--to-lire", "1", "L. 1.936"},
      {{"--locale=it_IT.UTF-8", "--neg-currency-pattern=0", "--currency-symbol=L."},
       "--to-lire",
       "-1",
       "(L.1.936)"},
      {{"--locale=it_IT.UTF-8", "--decimal-mark=."}, "--to-euro", "1000", "0.52"},
      {{"--locale=en_US.UTF-8", "--group-mark="}, "--to-lire", "1000", "$1936270"},
      // a later --locale replaces an earlier one, the flags still apply
      {{"--locale=de_DE.UTF-8", "--currency-pattern=0", "--locale=it_IT.UTF-8"},
       "--to-lire",
       "1",
       "\u20AC1.936"},
  };
  for (const TextCase& c : cases) {
    const std::vector<std::string> args = Join(Join({c.direction}, c.settings), {"--", c.amount});
    SCOPED_TRACE(::testing::PrintToString(args));
    ProcessOptions options;
    options.environment = WithTestLocales();
    const ProcessResult result = Convert(args, "", options);
    EXPECT_EQ(result.out, c.text + "\n") << Describe(result);
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(result.exit_status, 0);
  }
}

TEST(PavikConvertTest, ControlCharactersOfALocaleArePrintedEscapedOnTheirLine) {
  // test_control: "\r" for the decimal mark, "\n" for the group mark, "L\n\x1b[2J" for the
  // symbol; the layouts put the symbol first and, negative, after the sign.
  ProcessOptions options;
  options.environment = WithTestLocales();
  const ProcessResult lire =
      Convert({"--to-lire", "--locale=test_control.UTF-8"}, "1234\n-1234\n0\n", options);
  EXPECT_EQ(lire.out,
            "L\\x0a\\x1b[2J2\\x0a389\\x0a357\n"
            "2\\x0a389\\x0a357- L\\x0a\\x1b[2J\n"
            "L\\x0a\\x1b[2J0\n")
      << "three amounts, three lines";
  EXPECT_EQ(lire.exit_status, 0) << Describe(lire);
  const ProcessResult euro =
      Convert({"--to-euro", "--locale=test_control.UTF-8", "1000"}, "", options);
  EXPECT_EQ(euro.out, "0\\x0d52\n");
  // A field set by hand replaces the locale's, and is printed as it is.
  const ProcessResult fixed = Convert(
      {"--to-lire", "--locale=test_control.UTF-8", "--currency-symbol=L.", "--group-mark=."},
      "1234\n", options);
  EXPECT_EQ(fixed.out, "L.2.389.357\n");
}

TEST(PavikConvertTest, ControlCharactersInOptionsAreAUsageError) {
  const std::vector<std::vector<std::string>> cases = {
      {"--to-lire", "--currency-symbol=a\nb", "1"},
      {"--to-lire", "--decimal-mark=\n", "1"},
      {"--to-lire", "--group-mark", "\r", "1"},
      {"--to-lire", "--locale=it_IT.UTF-8\n", "1"},
  };
  for (const std::vector<std::string>& args : cases) {
    SCOPED_TRACE(::testing::PrintToString(args));
    const ProcessResult result = Convert(args);
    EXPECT_EQ(result.exit_status, 2) << Describe(result);
    EXPECT_EQ(result.out, "");
    EXPECT_NE(result.err.find("control characters are not allowed"), std::string::npos);
  }
  // The name of a locale that cannot be loaded reaches the terminal escaped, and cut.
  const ProcessResult named = Convert({"--to-euro",
                                       "--locale=\xc2\x9b"
                                       "2J" +
                                           std::string(300, 'x')});
  EXPECT_EQ(named.exit_status, 2);
  EXPECT_EQ(named.err.rfind("pavik-convert: locale '\\xc2\\x9b2J" + std::string(36, 'x') +
                                "'... cannot be loaded\n",
                            0),
            0u)
      << named.err;
}

TEST(PavikConvertTest, WithoutLocaleTheSystemsConfiguredLocaleCounts) {
  const TempFile config("pavik_convert_locale.conf", "LANG=it_IT.UTF-8\n");
  ProcessOptions options;
  // the user's own locale is not the system's and changes nothing
  options.environment = WithTestLocales(
      {"PAVIK_LOCALE_CONFIG=" + config.Path(), "LC_ALL=de_DE.UTF-8", "LANG=de_DE.UTF-8"});
  const ProcessResult result = RunProcess(kProgram, {"--to-lire", "1", "-1"}, "", options);
  EXPECT_EQ(result.out, "\u20AC 1.936\n-\u20AC 1.936\n") << Describe(result);
  EXPECT_EQ(result.exit_status, 0);

  const ProcessResult overridden =
      RunProcess(kProgram, {"--to-lire", "--currency-pattern=3", "1"}, "", options);
  EXPECT_EQ(overridden.out, "1.936 \u20AC\n") << Describe(overridden);

  const ProcessResult named =
      RunProcess(kProgram, {"--to-lire", "--locale=en_US.UTF-8", "1"}, "", options);
  EXPECT_EQ(named.out, "$1,936\n") << Describe(named);
}

TEST(PavikConvertTest, ALocaleThatCannotBeLoadedIsAUsageError) {
  for (const std::string name : {"xx_YY.UTF-8", "it_IT.NOSUCHCODESET", ""}) {
    SCOPED_TRACE(name);
    ProcessOptions options;
    options.environment = WithTestLocales();
    const ProcessResult result = Convert({"--to-euro", "--locale", name, "1000"}, "", options);
    EXPECT_EQ(result.exit_status, 2) << Describe(result);
    EXPECT_EQ(result.out, "");
    EXPECT_NE(result.err.find("'" + name + "'"), std::string::npos) << result.err;
    EXPECT_NE(result.err.find("Try 'pavik-convert --help'"), std::string::npos);
  }
}

TEST(PavikConvertTest, UsageErrorsExitWith2AndAHint) {
  const std::vector<std::vector<std::string>> cases = {
      {},
      {"1000"},
      {"--to-euro", "--to-lire", "1"},
      {"--to-euro", "--bogus"},
      {"--to", "1"},
      {"--to-euro=yes"},
      {"--to-euro", "--locale"},
      {"--to-euro", "--decimal-mark=ab"},
      {"--to-lire", "--group-mark", "\xE2\x80\x99"},
      {"--to-lire", "--currency-pattern=256"},
      {"--to-lire", "--neg-currency-pattern=-1"},
      {"--to-lire", "--currency-symbol", std::string(256, 'L')},
  };
  for (const std::vector<std::string>& args : cases) {
    SCOPED_TRACE(::testing::PrintToString(args));
    const ProcessResult result = Convert(args, "1000\n");
    EXPECT_EQ(result.exit_status, 2) << Describe(result);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err.rfind("pavik-convert: ", 0), 0u) << result.err;
    EXPECT_NE(result.err.find("\nUsage: pavik-convert --to-euro|--to-lire"), std::string::npos);
    EXPECT_NE(result.err.find("Try 'pavik-convert --help' for more information.\n"),
              std::string::npos);
  }
}

TEST(PavikConvertTest, HelpAndVersionGoToStandardOutput) {
  const ProcessResult help = Convert({"--help"});
  EXPECT_EQ(help.exit_status, 0);
  EXPECT_EQ(help.err, "");
  EXPECT_EQ(help.out.rfind("Usage: pavik-convert --to-euro|--to-lire [OPTION]... [AMOUNT]...\n", 0),
            0u);
  EXPECT_EQ(Convert({"--to-euro", "1", "--help", "--bogus"}).out, help.out);

  const ProcessResult version = Convert({"--version"});
  EXPECT_EQ(version.exit_status, 0);
  EXPECT_EQ(version.err, "");
  EXPECT_EQ(version.out.substr(0, version.out.find('\n')),
            "pavik-convert (" + std::string(product::Name) + ") " + std::string(product::Version));
  // the name and version, LICENSE's copyright line, the licence and the warranty, nothing else
  EXPECT_EQ(std::count(version.out.begin(), version.out.end(), '\n'), 5);
  EXPECT_NE(version.out.find("\nCopyright "), std::string::npos);
  EXPECT_NE(version.out.find("\nLicense MIT "), std::string::npos);
  EXPECT_EQ(version.out.back(), '\n');
}

TEST(PavikConvertTest, WriteFailuresEndTheRunWithStatus1) {
  struct Case {
    const char* why;
    std::vector<std::string> args;
    std::string input;
  };
  const Case cases[] = {
      {"results from arguments", {"--to-euro", "1000"}, ""},
      {"results from standard input", {"--to-lire"}, "1\n2\n"},
      {"help", {"--help"}, ""},
      {"version", {"--version"}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    ProcessOptions options;
    options.stdout_path = "/dev/full";
    const ProcessResult result = Convert(c.args, c.input, options);
    EXPECT_EQ(result.exit_status, 1) << Describe(result);
    EXPECT_EQ(result.err, "pavik-convert: write error: No space left on device\n");
  }
  // Faults met before the failed write are still reported, ahead of it.
  ProcessOptions options;
  options.stdout_path = "/dev/full";
  const ProcessResult result = Convert({"--to-euro", "+INF", "1000"}, "", options);
  EXPECT_EQ(result.exit_status, 1) << Describe(result);
  EXPECT_EQ(result.err,
            "line 1: Invalid floating point operation.\n"
            "pavik-convert: write error: No space left on device\n");
}

TEST(PavikConvertTest, AReaderThatLeavesEndsTheRunQuietly) {
  // As "yes 1000 | pavik-convert --to-euro | head -1": endless input, one line wanted.
  ProcessOptions options;
  options.repeat_input = true;
  options.close_stdout_after = 1;
  const ProcessResult killed = Convert({"--to-euro"}, "1000\n", options);
  EXPECT_FALSE(killed.hung);
  EXPECT_EQ(killed.signal, SIGPIPE) << Describe(killed);
  EXPECT_EQ(killed.err, "");
  EXPECT_EQ(killed.out.substr(0, 5), "0.52\n");

  options.ignore_sigpipe = true;  // then the write fails with EPIPE instead
  const ProcessResult ended = Convert({"--to-euro"}, "1000\n", options);
  EXPECT_FALSE(ended.hung);
  EXPECT_EQ(ended.exit_status, 1) << Describe(ended);
  EXPECT_EQ(ended.err, "");
}

TEST(PavikConvertTest, AShellPipelineIntoHeadEnds) {
  ProcessOptions options;
  options.environment = kNoSystemLocale;
  const ProcessResult result = RunProcess(
      "/bin/sh", {"-c", "yes 1000 | \"$0\" --to-euro | head -n 1", kProgram}, "", options);
  EXPECT_FALSE(result.hung);
  EXPECT_EQ(result.exit_status, 0) << Describe(result);
  EXPECT_EQ(result.out, "0.52\n");
  EXPECT_EQ(result.err, "");
}

// ---- Long lines --------------------------------------------------------------------------------

TEST(PavikConvertTest, TheKeptLengthIsWhatParseAmountExamines) {
  // "1e", zeros, "5": the exponent's last digit counts only when it is examined.
  const auto exponent_text = [](std::size_t length) {
    return "1e" + std::string(length - 3, '0') + "5";
  };
  EXPECT_EQ(ParseAmount("\t  " + exponent_text(kAmountTextExamined)), 1e5)
      << "the limit's last character is still examined";
  EXPECT_EQ(ParseAmount("\t  " + exponent_text(kAmountTextExamined + 1)), 1)
      << "the one after it is not";
}

TEST(PavikConvertTest, ALongAmountIsReadFromItsFirst32767Characters) {
  const std::string long_exponent = "1e" + std::string(40000, '0') + "5";
  const std::string blanks(100000, ' ');
  const std::string expected_1 = Convert({"--to-lire", "1"}).out;
  const std::string expected_5 = Convert({"--to-lire", "5"}).out;
  const std::string expected_7 = Convert({"--to-lire", "7"}).out;
  ASSERT_EQ(expected_1, "1,936\n");

  const ProcessResult lines = Convert(
      {"--to-lire"}, long_exponent + "\n" + blanks + "5\r\n" + blanks + "\n7\n" + long_exponent);
  EXPECT_EQ(lines.out, expected_1 + expected_5 + "0\n" + expected_7 + expected_1)
      << "each line gives its one line; white space before the amount is not counted";
  EXPECT_EQ(lines.exit_status, 0) << Describe(lines);
  const ProcessResult argument = Convert({"--to-lire", long_exponent});
  EXPECT_EQ(argument.out, expected_1) << "an argument is read the same way";
}

// A shell's limit of 64 MiB on the address space, for a script to begin with; none where the
// address sanitizer, or an emulator that runs the program for another processor, reserve far
// more address space than any limit could allow: there the input is only streamed through.
std::string AddressSpaceLimit() {
#if defined(__SANITIZE_ADDRESS__) || defined(PAVIK_CONVERT_EMULATED)
  return "";
#else
  return "ulimit -v 65536 && ";
#endif
}

TEST(PavikConvertTest, AGigabyteLineThroughAPipeNeedsNoMoreMemoryThanAShortOne) {
  ProcessOptions options;
  options.environment = kNoSystemLocale;
  options.deadline = std::chrono::seconds(600);
  const std::string limit = AddressSpaceLimit();
  const ProcessResult result = RunProcess(
      "/bin/sh",
      {"-c", limit + "{ head -c 1000000000 /dev/zero; printf '\\n1000\\n'; } | \"$0\" --to-euro",
       kProgram},
      "", options);
  EXPECT_FALSE(result.hung);
  EXPECT_EQ(result.exit_status, 0) << Describe(result);
  EXPECT_EQ(result.out, "0\n0.52\n") << "the line of NUL bytes is no number, the next converts";
  EXPECT_EQ(result.err, "");
}

// Under a limit on the address space, as many workers as a machine has processors still
// convert: their threads keep small stacks, where the system's default of some megabytes each
// took a 64 MiB limit whole on eight of them, and the conversion then failed for want of
// memory.
TEST(PavikConvertTest, UnderAnAddressSpaceLimitTheWorkersGiveTheSameBytes) {
  const std::string limit = AddressSpaceLimit();
  if (limit.empty()) GTEST_SKIP() << "no limit can be set here";
  // Megabytes of lines with faults among them, and long ones, as a batch of real data has.
  const std::vector<std::string> amounts = ManyAmounts(800000);
  const std::string long_exponent = "1e" + std::string(40000, '0') + "5";
  std::vector<std::string> lines;
  std::string input;
  for (std::size_t i = 0; i < amounts.size(); ++i) {
    lines.push_back(i % 20011 == 17 ? long_exponent : amounts[i]);
    input += lines.back() + (i % 7 == 3 ? "\r\n" : "\n");
  }
  const TempFile file("pavik_convert_address_limit", input);
  const ExpectedRun expected = ExpectedRunOf("--to-euro", lines, TRegionalSettings{});
  for (const std::string& workers : WorkerCounts({"8", "12"})) {
    SCOPED_TRACE("workers " + workers);
    ExpectTheRun(RunInShell(limit + "\"$0\" --to-euro < \"$1\"", file.Path(), workers), expected);
  }
}

// A file's line runs over many stretches, which hold nothing else: it is read through in turn
// by the piece it begins in, and no piece keeps more of it than the limit.
TEST(PavikConvertTest, AGigabyteLineInAFileNeedsNoMoreMemoryThanAShortOne) {
  ProcessOptions options;
  options.deadline = std::chrono::seconds(600);
  const std::string limit = AddressSpaceLimit();
  const TempFile file("pavik_convert_gigabyte_line", "");
  // A file with a hole reads as NUL bytes and takes no room on the disk.
  ASSERT_EQ(::truncate(file.Path().c_str(), 1000000000), 0);
  std::ofstream(file.Path(), std::ios::binary | std::ios::app) << "\n1000\n";
  for (const std::string& workers : WorkerCounts({"2", "8"})) {
    SCOPED_TRACE("workers " + workers);
    const ProcessResult result =
        RunInShell(limit + "\"$0\" --to-euro < \"$1\"", file.Path(), workers, options);
    EXPECT_FALSE(result.hung);
    EXPECT_EQ(result.exit_status, 0) << Describe(result);
    EXPECT_EQ(result.out, "0\n0.52\n") << "the line of NUL bytes is no number, the next converts";
    EXPECT_EQ(result.err, "");
  }
}

TEST(PavikConvertTest, AReadFailureIsNamed) {
  ProcessOptions options;
  options.stdin_path = "/";
  const ProcessResult result = Convert({"--to-euro"}, "", options);
  EXPECT_EQ(result.exit_status, 1) << Describe(result);
  EXPECT_EQ(result.out, "");
  EXPECT_EQ(result.err, "pavik-convert: read error: Is a directory\n");
}

}  // namespace
}  // namespace pavik
