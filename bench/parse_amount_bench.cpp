// ParseAmount, and ParseAmount followed by ConvertLireToEuro, side by side with their nearest
// C library counterparts in the same run: strtod in the "C" locale, and strtod followed by the
// conversion in plain double arithmetic (x / 1936.27, then half-up rounding to cents in
// doubles). Each text is its own benchmark, so every pair compares directly:
//
//   parse_amount_bench --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <string_view>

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
    const double lire = std::strtod(p, nullptr);
    const double t = lire / pavik::EuroRate * 100;
    const double f = std::floor(t);
    double euro = (t - f >= 0.5 ? f + 1 : f) / 100;
    benchmark::DoNotOptimize(euro);
  }
}

int Register() {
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
  return 0;
}
const int kRegistered = Register();

}  // namespace

BENCHMARK_MAIN();
