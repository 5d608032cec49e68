// The two result texts against the C library's own formatters of the same kind, in one run:
// the euro text against snprintf("%.15g"), the lire text against strfmon_l("%.0n") in it_IT.
// Each pair formats the same rotation of typical amounts, so their times compare directly.
// The Mixed benchmarks write the results of the batch benchmark's amounts one after the other
// into one buffer, as the command-line converter writes its lines: amounts of every size in
// turn, so that a branch on the size is mispredicted as it would be there; and the same
// amounts converted and written, through the conversion's double and in one step.
//
// strfmon needs the it_IT.UTF-8 locale. When the system's locales lack it, the set-up
// compiles it with localedef into a folder of its own and points LOCPATH there; without
// localedef the strfmon benchmark is skipped with a message.
#include <benchmark/benchmark.h>

#include <locale.h>
#include <monetary.h>
#include <stdlib.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "core/conversion.h"
#include "core/euro_text.h"
#include "core/lire_text.h"
#include "core/regional_settings.h"

namespace {

constexpr double kEuroAmounts[] = {0.52, 1234.57, 516456.9, 51.65};
constexpr double kLireAmounts[] = {968, 1936, 1936270, -1936, 999999999999};
constexpr std::size_t kEuroCount = std::size(kEuroAmounts);
constexpr std::size_t kLireCount = std::size(kLireAmounts);

// it_IT as the platform layer reads it: comma, full stop, the euro sign, layouts 2 and 9.
pavik::TRegionalSettings Italian() {
  pavik::TRegionalSettings settings;
  settings.DecimalMark = ',';
  settings.GroupMark = '.';
  settings.CurrencySymbol = "\xE2\x82\xAC";
  settings.CurrencyPattern = 2;
  settings.NegCurrencyPattern = 9;
  return settings;
}

void FormatEuroText(benchmark::State& state) {
  const pavik::TRegionalSettings settings = Italian();
  std::size_t i = 0;
  for (auto _ : state) {
    std::string text = pavik::FormatEuroText(kEuroAmounts[i], settings);
    benchmark::DoNotOptimize(text);
    i = i + 1 == kEuroCount ? 0 : i + 1;
  }
}
BENCHMARK(FormatEuroText);

// The batch form: each text written straight into a buffer, as the command-line converter
// writes its lines.
void WriteEuroText(benchmark::State& state) {
  const pavik::TRegionalSettings settings = Italian();
  char out[pavik::kNumberTextRoom];
  std::size_t i = 0;
  for (auto _ : state) {
    char* end = pavik::WriteEuroText(out, kEuroAmounts[i], settings.DecimalMark);
    benchmark::DoNotOptimize(end);
    benchmark::DoNotOptimize(out);
    i = i + 1 == kEuroCount ? 0 : i + 1;
  }
}
BENCHMARK(WriteEuroText);

// Lire amounts as bench/batch/gen_amounts.awk draws them: whole amounts of 1 to 9 digits, a
// quarter with two decimals, an eighth negative.
std::vector<double> BatchAmounts() {
  std::uint64_t random = 20010101;
  const auto next = [&random] { return random = random * 48271 % 2147483647; };
  std::vector<double> amounts;
  for (int i = 0; i < 4096; ++i) {
    const std::uint64_t digits = next() % 9 + 1;
    double amount = static_cast<double>(next() % 9 + 1);
    for (std::uint64_t d = 1; d < digits; ++d)
      amount = amount * 10 + static_cast<double>(next() % 10);
    const std::uint64_t kind = next() % 8;
    if (kind < 2) amount += static_cast<double>(next() % 100) / 100;
    if (kind == 2) amount = -amount;
    amounts.push_back(amount);
  }
  return amounts;
}

void WriteEuroTextMixed(benchmark::State& state) {
  std::vector<double> euros;
  for (const double lire : BatchAmounts()) euros.push_back(pavik::ConvertLireToEuro(lire));
  std::vector<char> out(euros.size() * pavik::kNumberTextRoom);
  for (auto _ : state) {
    char* p = out.data();
    for (const double euro : euros) p = pavik::WriteEuroText(p, euro, ',');
    benchmark::DoNotOptimize(p);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(euros.size()));
}
BENCHMARK(WriteEuroTextMixed);

void WriteLireTextMixed(benchmark::State& state) {
  const pavik::LireTextLayout layout(Italian());
  std::vector<double> lire;
  for (const double euro : BatchAmounts()) lire.push_back(pavik::ConvertEuroToLire(euro));
  std::vector<char> out(lire.size() * layout.Room());
  for (auto _ : state) {
    char* p = out.data();
    for (const double amount : lire) p = layout.Write(p, amount);
    benchmark::DoNotOptimize(p);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(lire.size()));
}
BENCHMARK(WriteLireTextMixed);

// The batch's lines as the command-line converter writes them: each amount converted and its
// text written, once through the conversion's double and the writer of that double, once by
// the writer that converts and writes in one step. The pairs take the same amounts.
template <typename WriteLine>
void OverBatchAmounts(benchmark::State& state, std::size_t room, WriteLine write_line) {
  const std::vector<double> amounts = BatchAmounts();
  std::vector<char> out(amounts.size() * room);
  for (auto _ : state) {
    char* p = out.data();
    for (const double amount : amounts) p = write_line(p, amount);
    benchmark::DoNotOptimize(p);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(amounts.size()));
}

void ConvertThenWriteEuroTextMixed(benchmark::State& state) {
  OverBatchAmounts(state, pavik::kNumberTextRoom, [](char* p, double lire) {
    return pavik::WriteEuroText(p, pavik::ConvertLireToEuro(lire), ',');
  });
}
BENCHMARK(ConvertThenWriteEuroTextMixed);

void WriteLireToEuroTextMixed(benchmark::State& state) {
  OverBatchAmounts(state, pavik::kNumberTextRoom,
                   [](char* p, double lire) { return pavik::WriteLireToEuroText(p, lire, ','); });
}
BENCHMARK(WriteLireToEuroTextMixed);

void ConvertThenWriteLireTextMixed(benchmark::State& state) {
  const pavik::LireTextLayout layout(Italian());
  OverBatchAmounts(state, layout.Room(), [&layout](char* p, double euro) {
    return layout.Write(p, pavik::ConvertEuroToLire(euro));
  });
}
BENCHMARK(ConvertThenWriteLireTextMixed);

void WriteEuroToLireMixed(benchmark::State& state) {
  const pavik::LireTextLayout layout(Italian());
  OverBatchAmounts(state, layout.Room(),
                   [&layout](char* p, double euro) { return layout.WriteEuroToLire(p, euro); });
}
BENCHMARK(WriteEuroToLireMixed);

void SnprintfG15(benchmark::State& state) {
  char text[32];
  std::size_t i = 0;
  for (auto _ : state) {
    const int length = std::snprintf(text, sizeof text, "%.15g", kEuroAmounts[i]);
    benchmark::DoNotOptimize(length);
    benchmark::DoNotOptimize(text);
    i = i + 1 == kEuroCount ? 0 : i + 1;
  }
}
BENCHMARK(SnprintfG15);

void FormatLireText(benchmark::State& state) {
  const pavik::TRegionalSettings settings = Italian();
  std::size_t i = 0;
  for (auto _ : state) {
    std::string text = pavik::FormatLireText(kLireAmounts[i], settings);
    benchmark::DoNotOptimize(text);
    i = i + 1 == kLireCount ? 0 : i + 1;
  }
}
BENCHMARK(FormatLireText);

// The batch form: the layout prepared once, each text written straight into a buffer.
void WriteLireText(benchmark::State& state) {
  const pavik::LireTextLayout layout(Italian());
  std::vector<char> out(layout.Room());
  std::size_t i = 0;
  for (auto _ : state) {
    char* end = layout.Write(out.data(), kLireAmounts[i]);
    benchmark::DoNotOptimize(end);
    benchmark::DoNotOptimize(out.data());
    i = i + 1 == kLireCount ? 0 : i + 1;
  }
}
BENCHMARK(WriteLireText);

// The it_IT locale, from the system or compiled for this run. Null when neither works.
locale_t ItalianLocale(std::string& why_not) {
  locale_t locale = newlocale(LC_ALL_MASK, "it_IT.UTF-8", static_cast<locale_t>(nullptr));
  if (locale != nullptr) return locale;
  char folder[] = "/tmp/pavik-bench-locales-XXXXXX";
  if (mkdtemp(folder) == nullptr) {
    why_not = "no folder for the it_IT locale";
    return nullptr;
  }
  const std::string command =
      std::string("localedef -i it_IT -f UTF-8 ") + folder + "/it_IT.UTF-8 >/dev/null 2>&1";
  if (std::system(command.c_str()) != 0) {
    why_not = "it_IT.UTF-8 is not installed and localedef could not compile it";
    return nullptr;
  }
  setenv("LOCPATH", folder, 1);
  locale = newlocale(LC_ALL_MASK, "it_IT.UTF-8", static_cast<locale_t>(nullptr));
  if (locale == nullptr) why_not = "the compiled it_IT.UTF-8 locale does not load";
  // The loaded locale keeps its data mapped; the files themselves are no longer needed.
  std::error_code ignored;
  std::filesystem::remove_all(folder, ignored);
  return locale;
}

void StrfmonItIT(benchmark::State& state) {
  std::string why_not;
  static const locale_t locale = ItalianLocale(why_not);
  if (locale == nullptr) {
    state.SkipWithError(why_not.empty() ? "it_IT.UTF-8 is not available" : why_not.c_str());
    return;
  }
  char text[64];
  if (strfmon_l(text, sizeof text, locale, "%.0n", 1936.0) <= 0) {
    state.SkipWithError("strfmon_l gives no text in it_IT.UTF-8");
    return;
  }
  std::size_t i = 0;
  for (auto _ : state) {
    const ssize_t length = strfmon_l(text, sizeof text, locale, "%.0n", kLireAmounts[i]);
    benchmark::DoNotOptimize(length);
    benchmark::DoNotOptimize(text);
    i = i + 1 == kLireCount ? 0 : i + 1;
  }
}
BENCHMARK(StrfmonItIT);

}  // namespace

BENCHMARK_MAIN();
