// The scan of an amount text: the record of sign, significand, place of the mark and exponent
// that ScanAmount reads, before any arithmetic on the value.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#if defined(__unix__) && !defined(__EMSCRIPTEN__)
#include <sys/mman.h>
#include <unistd.h>
#endif

#include "core/detail/scan_amount.h"

namespace pavik {
namespace {

using namespace std::string_view_literals;
using detail::AmountForm;

struct ScanCase {
  std::string_view text;
  AmountForm form;
  bool negative;
  std::uint64_t m;
  std::int32_t d, p, e, k;
};

// Every field of the record but where it stopped.
void ExpectSameRecord(const detail::ScannedAmount& got, const detail::ScannedAmount& want,
                      std::string_view what) {
  EXPECT_EQ(got.form, want.form) << what;
  EXPECT_EQ(got.negative, want.negative) << what;
  EXPECT_EQ(got.significand, want.significand) << what;
  EXPECT_EQ(got.digit_count, want.digit_count) << what;
  EXPECT_EQ(got.point, want.point) << what;
  EXPECT_EQ(got.exponent, want.exponent) << what;
}

TEST(ScanAmount, SignificandPlaceAndScale) {
  constexpr ScanCase kCases[] = {
      {"12.5", AmountForm::Digits, false, 125, 3, 2, 0, -1},
      {"0.005", AmountForm::Digits, false, 5, 1, -2, 0, -3},
      {"12345678901234567890123", AmountForm::Digits, false, 1234567890123456789, 23, 23, 0, 4},
      {"-00.0120e+3", AmountForm::Digits, true, 120, 3, -1, 3, -1},
      {"5.", AmountForm::Digits, false, 5, 1, 1, 0, 0},
      {".5", AmountForm::Digits, false, 5, 1, 0, 0, -1},
      {"1.2.3", AmountForm::Digits, false, 12, 2, 1, 0, -1},
      {"100", AmountForm::Digits, false, 100, 3, 3, 0, 0},
      // Dropped digits still move the mark: 20 digits before it, 19 kept.
      {"12345678901234567890.5e-3", AmountForm::Digits, false, 1234567890123456789, 21, 20, -3, -2},
      {"0.000000000000000000000012345678901234567890123", AmountForm::Digits, false,
       1234567890123456789, 23, -22, 0, -41},
      {"9999999999999999999", AmountForm::Digits, false, 9999999999999999999u, 19, 19, 0, 0},
      {"-0.0e7", AmountForm::Zeros, true, 0, 0, 0, 0, 0},
      {"-x", AmountForm::NoNumber, true, 0, 0, 0, 0, 0},
      // Zeros on either side of the mark, or on neither.
      {"0005", AmountForm::Digits, false, 5, 1, 1, 0, 0},
      {"000.000000001", AmountForm::Digits, false, 1, 1, -8, 0, -9},
      {".0", AmountForm::Zeros, false, 0, 0, 0, 0, 0},
      {"00.", AmountForm::Zeros, false, 0, 0, 0, 0, 0},
      {"0.0.5", AmountForm::Zeros, false, 0, 0, 0, 0, 0},
      {"-.000e5", AmountForm::Zeros, true, 0, 0, 0, 0, 0},
      {".", AmountForm::NoNumber, false, 0, 0, 0, 0, 0},
      {"-.e5", AmountForm::NoNumber, true, 0, 0, 0, 0, 0},
      {"+INF", AmountForm::Infinity, false, 0, 0, 0, 0, 0},
      {"-NAN", AmountForm::NaN, true, 0, 0, 0, 0, 0},
  };
  for (const ScanCase& c : kCases) {
    const detail::ScannedAmount s = detail::ScanAmount(c.text);
    EXPECT_EQ(s.form, c.form) << c.text;
    EXPECT_EQ(s.negative, c.negative) << c.text;
    if (c.form != AmountForm::Digits) continue;
    EXPECT_EQ(s.significand, c.m) << c.text;
    EXPECT_EQ(s.digit_count, c.d) << c.text;
    EXPECT_EQ(s.point, c.p) << c.text;
    EXPECT_EQ(s.exponent, c.e) << c.text;
    EXPECT_EQ(s.Scale(), c.k) << c.text;
  }
}

TEST(ScanAmount, LongExponentIsHeldOutOfRange) {
  for (std::string_view text : {"1e99999999999999999999999999"sv, "1e100000"sv, "1e4933"sv}) {
    EXPECT_GT(detail::ScanAmount(text).exponent, detail::kMaxExponent) << text;
  }
  for (std::string_view text : {"1e-99999999999999999999999999"sv, "1e-4933"sv}) {
    EXPECT_LT(detail::ScanAmount(text).exponent, -detail::kMaxExponent) << text;
  }
  EXPECT_EQ(detail::ScanAmount("1e4932").exponent, 4932);
}

// The batch reader hands a line to the scan with the "\r" of its CRLF end still on it: the scan
// must read such a text as the text without it, where the "\r" falls on every place that a
// scan can stop at.
TEST(ScanAmount, ACarriageReturnAtTheEndChangesNothing) {
  constexpr std::string_view kTexts[] = {"",
                                         " ",
                                         "\r",
                                         "+",
                                         "-",
                                         "+I",
                                         "+IN",
                                         "-INF",
                                         "+NA",
                                         "-NAN",
                                         "+INFx",
                                         "0",
                                         "00.0",
                                         ".",
                                         ".0",
                                         "5",
                                         "12.5",
                                         "5.",
                                         "1.2.",
                                         "1e",
                                         "1e+",
                                         "1e-7",
                                         "-0.0e7",
                                         "12345678901234567890123",
                                         "1234567890123456789.25",
                                         "x"};
  for (const std::string_view text : kTexts) {
    const std::string with_return = std::string(text) + "\r";
    ExpectSameRecord(detail::ScanAmount(with_return), detail::ScanAmount(text), text);
  }
}

// A run of significant digits as the scan must read it, worked out from how the text was built:
// `prefix` (a sign or zeros), then `count` digits of a pattern with a mark after the first
// `mark` of them (none when mark > count).
struct DigitRun {
  std::string text;
  bool negative = false;
  std::uint64_t m = 0;
  std::int32_t d = 0, p = 0;
};

DigitRun MakeDigitRun(std::string_view prefix, std::string_view pattern, int count, int mark) {
  DigitRun run;
  run.text = prefix;
  run.negative = prefix == "-";
  for (int i = 0; i < count; ++i) {
    if (i == mark) run.text += '.';
    const char digit = pattern[static_cast<std::size_t>(i) % pattern.size()];
    run.text += digit;
    if (i < detail::kMaxSignificantDigits) run.m = run.m * 10 + static_cast<unsigned>(digit - '0');
  }
  if (mark == count) run.text += '.';
  run.d = count;
  run.p = mark <= count ? mark : count;
  return run;
}

// The bytes that may follow a run without taking part in it: every byte but the digits, the
// mark and the exponent letters.
bool EndsARun(int byte) {
  return !(byte >= '0' && byte <= '9') && byte != '.' && byte != 'e' && byte != 'E';
}

// `bytes` in a buffer of exactly their size, so that the address sanitizer catches a read past
// them.
std::unique_ptr<char[]> ExactCopy(std::string_view bytes) {
  std::unique_ptr<char[]> copy(new char[bytes.empty() ? 1 : bytes.size()]);
  if (!bytes.empty()) std::memcpy(copy.get(), bytes.data(), bytes.size());
  return copy;
}

void ExpectRun(const DigitRun& run, std::string_view text, std::size_t stop,
               const std::string& what) {
  const detail::ScannedAmount s = detail::ScanAmount(text);
  if (run.d == 0) {
    EXPECT_NE(s.form, AmountForm::Digits) << what;
    return;
  }
  ASSERT_EQ(s.form, AmountForm::Digits) << what;
  EXPECT_EQ(s.negative, run.negative) << what;
  EXPECT_EQ(s.significand, run.m) << what;
  EXPECT_EQ(s.digit_count, run.d) << what;
  EXPECT_EQ(s.point, run.p) << what;
  EXPECT_EQ(s.exponent, 0) << what;
  EXPECT_EQ(s.stop, text.data() + stop) << what;
}

// The runs of significant digits are read a word at a time: every length from none to past the
// 19 that M keeps, the mark at every place, and after the run every byte that ends it, with
// the text ending at the run, at the byte after it, or going on with bytes that look like more
// of the number (which a word may load but must not take) inside the text or past its end.
TEST(ScanAmount, DigitRunsOfEveryLengthEndWhereTheirTextSays) {
  const std::string_view kPatterns[] = {"1234567890", "9"};
  const std::string_view kPrefixes[] = {"", "-", "000"};
  const std::string kLookAlike = "99999999.9e99999999";
  constexpr unsigned char kFewStops[] = {0x00, '\n', '\r', ' ', 'x', '+', 'I', 0x80, 0xFF};
  for (const std::string_view pattern : kPatterns) {
    for (const std::string_view prefix : kPrefixes) {
      for (int count = 0; count <= 25; ++count) {
        for (int mark = 0; mark <= count + 1; ++mark) {
          const DigitRun run = MakeDigitRun(prefix, pattern, count, mark);
          const std::string at = "'" + run.text + "'";
          {
            const auto alone = ExactCopy(run.text);
            ExpectRun(run, std::string_view(alone.get(), run.text.size()), run.text.size(),
                      at + " alone");
          }
          if (count == 0) continue;  // without a digit, what follows may begin the number
          std::vector<int> stops;
          if (mark == count + 1 || mark == count / 2) {
            for (int byte = 0; byte < 256; ++byte) {
              if (EndsARun(byte)) stops.push_back(byte);
            }
          } else {
            stops.assign(std::begin(kFewStops), std::end(kFewStops));
          }
          for (const int stop : stops) {
            const std::string text = run.text + static_cast<char>(stop);
            const std::string what = at + " then byte " + std::to_string(stop);
            const auto ended = ExactCopy(text);
            ExpectRun(run, std::string_view(ended.get(), text.size()), run.text.size(),
                      what + ", at the end of its buffer");
            const std::string longer = text + kLookAlike;
            const auto followed = ExactCopy(longer);
            ExpectRun(run, std::string_view(followed.get(), longer.size()), run.text.size(),
                      what + ", more text after it");
            ExpectRun(run, std::string_view(followed.get(), text.size()), run.text.size(),
                      what + ", more bytes past the text");
          }
          // Cut short anywhere, the text reads as its own digits and nothing past them.
          const std::string longer = run.text + kLookAlike;
          const auto followed = ExactCopy(longer);
          ExpectRun(run, std::string_view(followed.get(), run.text.size()), run.text.size(),
                    at + ", more bytes past the text");
        }
      }
    }
  }
}

#if defined(__unix__) && !defined(__EMSCRIPTEN__)
// A text that ends at the last byte of a page, with no page after it: a word loaded past the
// text would fault here in any build, not only under the address sanitizer.
TEST(ScanAmount, ATextEndingAtAPageEndIsReadWithinIt) {
  const auto page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
  void* const pages =
      mmap(nullptr, 2 * page, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  ASSERT_NE(pages, MAP_FAILED);
  char* const first = static_cast<char*>(pages);
  ASSERT_EQ(mprotect(first + page, page, PROT_NONE), 0);
  for (int count = 0; count <= 25; ++count) {
    for (const int mark : {count + 1, count / 2, count}) {
      const DigitRun run = MakeDigitRun("", "1234567890", count, mark);
      for (const std::string& text : {run.text, run.text + "e1", "+" + run.text + "x"}) {
        char* const at = first + page - text.size();
        std::memcpy(at, text.data(), text.size());
        const detail::ScannedAmount s = detail::ScanAmount(std::string_view(at, text.size()));
        const std::string copy(text);
        const detail::ScannedAmount want = detail::ScanAmount(copy);
        ExpectSameRecord(s, want, text);
        EXPECT_EQ(s.stop - at, want.stop - copy.data()) << text;
        if (count > 0) {
          EXPECT_EQ(s.significand, run.m) << text;
        }
      }
    }
  }
  munmap(pages, 2 * page);
}
#endif

// Where the reading stops, for each way a number can end: the text cut there, or anywhere
// after, reads the same (tests/core/parse_amount_test.cpp holds ParseAmount to it).
TEST(ScanAmount, StopsAfterTheLastByteItTakes) {
  struct Case {
    std::string_view text;
    std::size_t stop;
  };
  constexpr Case kCases[] = {
      {"", 0},
      {"  \n ", 4},
      {"x", 0},
      {"-x", 1},
      {" \t+5\n", 4},
      {"12.5abc", 4},
      {"1.2.3", 3},
      {"5.\n", 2},
      {".5.5", 2},
      {"00.0x", 4},
      {"0.", 2},
      {"1e", 2},
      {"1e+", 3},
      {"1e-7\n", 4},
      {"1E5x", 3},
      {"+INF\n", 4},
      {"-INFINITY", 4},
      {"+IN\nF", 3},
      {"+I", 2},
      {"-NAX", 3},
      {"+NI", 2},
      {"+N", 2},
      {"-0.0e7 ", 4},
      {"1e99999999999", 13},
      {"12345678901234567890123.4\n", 25},
  };
  for (const Case& c : kCases) {
    const detail::ScannedAmount s = detail::ScanAmount(c.text);
    EXPECT_EQ(static_cast<std::size_t>(s.stop - c.text.data()), c.stop) << c.text;
  }
}

}  // namespace
}  // namespace pavik
