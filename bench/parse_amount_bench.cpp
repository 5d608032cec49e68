// ParseAmount, and ParseAmount followed by ConvertLireToEuro, side by side with their nearest
// C library counterparts in the same run: strtod in the "C" locale, and strtod followed by the
// conversion in plain double arithmetic (x / 1936.27, then half-up rounding to cents in
// doubles). Each text is its own benchmark, so every pair compares directly; the conversion
// alone is ParseAndConvert minus ParseAmount against StrtodAndDouble minus Strtod.
//
// Beside the four texts, a mixed stream of a million amounts (the mix of bench/batch's
// amounts: whole numbers of 1 to 9 digits, a quarter with two decimals, an eighth negative),
// read and converted in turn, and the conversions alone on the amounts the stream reads as,
// against the same steps in plain double arithmetic. Their times are per amount. The same
// stream as lines is read both ways a reader of lines may take: LinesCutThenRead cuts each line
// at its "\n" and reads it, LinesReadInPlace reads it out of the rest of the lines with
// ParseAmount(text, read) and looks for its end only where the reading did not stop at it.
//
//   parse_amount_bench --benchmark_repetitions=7 --benchmark_enable_random_interleaving=true
//       --benchmark_report_aggregates_only=true
//
// The same pairs in instructions, which the machine's load does not change:
// bench/parse_amount_callgrind BUILD/bench/parse_amount_bench (valgrind's callgrind). The
// portable 128-bit integer against __int128 on the same benchmarks: bench/uint128/run.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "core/conversion.h"
#include "core/parse_amount.h"

namespace {

constexpr const char* kTexts[] = {"1000", "1234.56", "999999999", "0.002877"};

// A copy the compiler cannot see through, so no call is folded at compile time.
std::string Opaque(const char* text) {
  std::string copy(text);
  benchmark::DoNotOptimize(copy.data());
  return copy;
}

// The conversions in plain double arithmetic: each operation rounded once, to the host's
// default rounding.
double PlainHalfUp(double t) {
  const double f = std::floor(t);
  return t - f >= 0.5 ? f + 1 : f;
}
double PlainLireToEuro(double lire) { return PlainHalfUp(lire / pavik::EuroRate * 100) / 100; }
double PlainEuroToLire(double euro) { return PlainHalfUp(euro * pavik::EuroRate); }

void ParseAmount(benchmark::State& state, const char* text) {
  const std::string input = Opaque(text);
  for (auto _ : state) {
    std::string_view view = input;
    benchmark::DoNotOptimize(view);
    double value = pavik::ParseAmount(view);
    benchmark::DoNotOptimize(value);
  }
}

void Strtod(benchmark::State& state, const char* text) {
  const std::string input = Opaque(text);
  for (auto _ : state) {
    const char* p = input.c_str();
    benchmark::DoNotOptimize(p);
    double value = std::strtod(p, nullptr);
    benchmark::DoNotOptimize(value);
  }
}

void ParseAndConvert(benchmark::State& state, const char* text) {
  const std::string input = Opaque(text);
  for (auto _ : state) {
    std::string_view view = input;
    benchmark::DoNotOptimize(view);
    double euro = pavik::ConvertLireToEuro(pavik::ParseAmount(view));
    benchmark::DoNotOptimize(euro);
  }
}

void StrtodAndDouble(benchmark::State& state, const char* text) {
  const std::string input = Opaque(text);
  for (auto _ : state) {
    const char* p = input.c_str();
    benchmark::DoNotOptimize(p);
    double euro = PlainLireToEuro(std::strtod(p, nullptr));
    benchmark::DoNotOptimize(euro);
  }
}

// The mixed stream: the texts one after the other in one buffer, each ended by a NUL for
// strtod, the doubles they read as, and the same texts as lines, each ended by "\n".
struct Stream {
  std::string buffer;
  std::vector<std::string_view> texts;
  std::vector<double> amounts;
  std::string lines;
};

const Stream& TheStream() {
  static const Stream stream = [] {
    constexpr int kAmounts = 1000000;
    Stream s;
    std::uint64_t state = 20010101;  // Park-Miller, as bench/batch/gen_amounts.awk
    const auto next = [&state] { return state = state * 48271 % 2147483647; };
    std::vector<std::size_t> offsets;
    for (int i = 0; i < kAmounts; ++i) {
      const std::uint64_t digits = next() % 9 + 1;
      std::string amount(1, static_cast<char>('1' + next() % 9));
      for (std::uint64_t d = 1; d < digits; ++d) amount += static_cast<char>('0' + next() % 10);
      const std::uint64_t kind = next() % 8;
      if (kind < 2) {
        char cents[8];
        std::snprintf(cents, sizeof cents, ".%02u", static_cast<unsigned>(next() % 100));
        amount += cents;
      } else if (kind == 2) {
        amount.insert(0, 1, '-');
      }
      offsets.push_back(s.buffer.size());
      s.buffer += amount;
      s.buffer += '\0';
    }
    for (std::size_t i = 0; i < offsets.size(); ++i) {
      const std::size_t end = i + 1 < offsets.size() ? offsets[i + 1] - 1 : s.buffer.size() - 1;
      s.texts.emplace_back(s.buffer.data() + offsets[i], end - offsets[i]);
      s.amounts.push_back(pavik::ParseAmount(s.texts.back()));
      s.lines += s.texts.back();
      s.lines += '\n';
    }
    return s;
  }();
  return stream;
}

template <typename Step>
void OverStream(benchmark::State& state, Step step) {
  const Stream& stream = TheStream();
  for (auto _ : state) {
    double sum = 0;
    for (std::size_t i = 0; i < stream.texts.size(); ++i) sum += step(stream, i);
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(stream.texts.size()));
}

void MixedParseAmount(benchmark::State& state) {
  OverStream(state, [](const Stream& s, std::size_t i) { return pavik::ParseAmount(s.texts[i]); });
}
void MixedStrtod(benchmark::State& state) {
  OverStream(state, [](const Stream& s, std::size_t i) {
    return std::strtod(s.texts[i].data(), nullptr);
  });
}
void MixedParseAndConvert(benchmark::State& state) {
  OverStream(state, [](const Stream& s, std::size_t i) {
    return pavik::ConvertLireToEuro(pavik::ParseAmount(s.texts[i]));
  });
}
void MixedStrtodAndDouble(benchmark::State& state) {
  OverStream(state, [](const Stream& s, std::size_t i) {
    return PlainLireToEuro(std::strtod(s.texts[i].data(), nullptr));
  });
}
void MixedConvertLireToEuro(benchmark::State& state) {
  OverStream(state,
             [](const Stream& s, std::size_t i) { return pavik::ConvertLireToEuro(s.amounts[i]); });
}
void MixedDoubleLireToEuro(benchmark::State& state) {
  OverStream(state, [](const Stream& s, std::size_t i) { return PlainLireToEuro(s.amounts[i]); });
}
void MixedConvertEuroToLire(benchmark::State& state) {
  OverStream(state,
             [](const Stream& s, std::size_t i) { return pavik::ConvertEuroToLire(s.amounts[i]); });
}
void MixedDoubleEuroToLire(benchmark::State& state) {
  OverStream(state, [](const Stream& s, std::size_t i) { return PlainEuroToLire(s.amounts[i]); });
}

// The lines of the stream read one by one, both ways a reader of lines may take: each line cut
// at its "\n" and then read, or each read out of the rest of the lines, its end then looked for
// only where the reading did not stop at the "\n" (as pavik-convert reads a line that begins
// with its amount).
template <typename ReadLine>
void OverLines(benchmark::State& state, ReadLine read_line) {
  const Stream& stream = TheStream();
  for (auto _ : state) {
    double sum = 0;
    std::string_view rest = stream.lines;
    benchmark::DoNotOptimize(rest);
    while (!rest.empty()) sum += read_line(rest);
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(stream.texts.size()));
}

void LinesCutThenRead(benchmark::State& state) {
  OverLines(state, [](std::string_view& rest) {
    const std::size_t length = std::min(rest.find('\n'), rest.size());
    const double amount = pavik::ParseAmount(rest.substr(0, length));
    rest.remove_prefix(std::min(length + 1, rest.size()));
    return amount;
  });
}
void LinesReadInPlace(benchmark::State& state) {
  OverLines(state, [](std::string_view& rest) {
    std::size_t read = 0;
    const double amount = pavik::ParseAmount(rest, read);
    const std::size_t length = read < rest.size() && rest[read] == '\n'
                                   ? read
                                   : std::min(rest.find('\n', read), rest.size());
    rest.remove_prefix(std::min(length + 1, rest.size()));
    return amount;
  });
}

int Register() {
  // Built before any benchmark runs, so that no benchmark's time or count includes it.
  TheStream();
  for (const char* text : kTexts) {
    const std::string name = std::string("/'") + text + "'";
    benchmark::RegisterBenchmark(("ParseAmount" + name).c_str(), ParseAmount, text);
    benchmark::RegisterBenchmark(("Strtod" + name).c_str(), Strtod, text);
  }
  for (const char* text : kTexts) {
    const std::string name = std::string("/'") + text + "'";
    benchmark::RegisterBenchmark(("ParseAndConvert" + name).c_str(), ParseAndConvert, text);
    benchmark::RegisterBenchmark(("StrtodAndDouble" + name).c_str(), StrtodAndDouble, text);
  }
  benchmark::RegisterBenchmark("ParseAmount/mixed", MixedParseAmount);
  benchmark::RegisterBenchmark("Strtod/mixed", MixedStrtod);
  benchmark::RegisterBenchmark("ParseAndConvert/mixed", MixedParseAndConvert);
  benchmark::RegisterBenchmark("StrtodAndDouble/mixed", MixedStrtodAndDouble);
  benchmark::RegisterBenchmark("ConvertLireToEuro/mixed", MixedConvertLireToEuro);
  benchmark::RegisterBenchmark("DoubleLireToEuro/mixed", MixedDoubleLireToEuro);
  benchmark::RegisterBenchmark("ConvertEuroToLire/mixed", MixedConvertEuroToLire);
  benchmark::RegisterBenchmark("DoubleEuroToLire/mixed", MixedDoubleEuroToLire);
  benchmark::RegisterBenchmark("LinesCutThenRead/mixed", LinesCutThenRead);
  benchmark::RegisterBenchmark("LinesReadInPlace/mixed", LinesReadInPlace);
  return 0;
}
const int kRegistered = Register();

}  // namespace

BENCHMARK_MAIN();
