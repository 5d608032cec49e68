// Throughput of the extended arithmetic on the operands the conversions meet (normal values
// from 10^-20 to 10^20, to nearest), beside the host's own 80-bit arithmetic as the peer on
// x86-64. Each iteration runs one operation on each of 1024 operand pairs; read ns per item.
#include <benchmark/benchmark.h>

#include <bit>
#include <cstdint>
#include <cstring>
#include <vector>

#include "core/extended.h"
#include "core/detail/powers_of_ten.h"

namespace {

using pavik::Extended;
using pavik::FpFlags;
using pavik::Rounding;

// Operand pairs per iteration, and the item count each benchmark reports per iteration.
constexpr std::size_t kCount = 1024;

// Parallel lists of kCount entries: a[i] with b[i] form one pair, and doubles feeds BM_FromDouble.
struct Operands {
  std::vector<Extended> a, b;
  std::vector<double> doubles;
};

// Built once on first use, before the timed loop of whichever benchmark asks first, so no timing
// includes it.
const Operands& TheOperands() {
  static const Operands operands = [] {
    Operands o;
    // A fixed seed and a 64-bit linear congruential step, so every run times the same operands.
    std::uint64_t state = 0x243F6A8885A308D3u;
    const auto next = [&state] {
      state = state * 6364136223846793005u + 1442695040888963407u;
      return state;
    };
    for (std::size_t i = 0; i < kCount; ++i) {
      for (auto* list : {&o.a, &o.b}) {
        // The top six bits give 0 to 63, so the binary exponent runs from -32 to 31.
        const auto exponent = static_cast<int>(next() >> 58) - 32;  // about 10^-10 .. 10^10
        // Setting the top bit keeps every significand normalized.
        Extended x{next() | 0x8000000000000000u,
                   static_cast<std::uint16_t>(Extended::kBias + exponent)};
        if ((next() & 1) != 0) x = pavik::Negate(x);
        list->push_back(x);
      }
      // The 52 random bits minus 2^50 span from 0.875 up to just under 1.75, so the stored values
      // run from 875 to just under 1750.
      std::uint64_t bits = 0x3FF0000000000000u + (next() >> 12) - (std::uint64_t{1} << 50);
      const double d = std::bit_cast<double>(bits);
      o.doubles.push_back(d * 1000.0);
    }
    return o;
  }();
  return operands;
}

template <typename Operation>
void RunBinary(benchmark::State& state, Operation operation) {
  const Operands& o = TheOperands();
  for (auto _ : state) {
    // Fresh flags each iteration; passing sum and flags to DoNotOptimize keeps the operations from
    // being dropped as unused.
    FpFlags flags;
    std::uint64_t sum = 0;
    // Summing the significands makes every result feed one value.
    for (std::size_t i = 0; i < kCount; ++i) sum += operation(o.a[i], o.b[i], flags).significand;
    benchmark::DoNotOptimize(sum);
    benchmark::DoNotOptimize(flags);
  }
  // One item is one operation, so the rate reads per operation pair.
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(kCount));
}

void BM_Add(benchmark::State& state) {
  RunBinary(state, [](Extended a, Extended b, FpFlags& f) { return pavik::Add(a, b, f); });
}
void BM_Sub(benchmark::State& state) {
  RunBinary(state, [](Extended a, Extended b, FpFlags& f) { return pavik::Sub(a, b, f); });
}
void BM_Mul(benchmark::State& state) {
  RunBinary(state, [](Extended a, Extended b, FpFlags& f) { return pavik::Mul(a, b, f); });
}
void BM_Div(benchmark::State& state) {
  RunBinary(state, [](Extended a, Extended b, FpFlags& f) { return pavik::Div(a, b, f); });
}
void BM_RoundToIntegralDown(benchmark::State& state) {
  // The second operand is ignored: one-operand operations take the values of a.
  RunBinary(state, [](Extended a, Extended, FpFlags& f) {
    return pavik::RoundToIntegral(a, Rounding::Down, f);
  });
}
void BM_Compare(benchmark::State& state) {
  RunBinary(state, [](Extended a, Extended b, FpFlags& f) {
    // The comparison result is carried as a significand so that RunBinary can sum it.
    return Extended{static_cast<std::uint64_t>(pavik::Compare(a, b, f)), 0};
  });
}
void BM_ToDouble(benchmark::State& state) {
  RunBinary(state, [](Extended a, Extended, FpFlags& f) {
    const double d = pavik::ToDouble(a, Rounding::Nearest, f);
    // The double's bit pattern goes into the significand for the same reason.
    return Extended{std::bit_cast<std::uint64_t>(d), 0};
  });
}
void BM_FromDouble(benchmark::State& state) {
  const Operands& o = TheOperands();
  for (auto _ : state) {
    FpFlags flags;
    std::uint64_t sum = 0;
    // Reads the doubles drawn with the operands, not the Extended values.
    for (const double d : o.doubles) sum += pavik::ExtendedFromDouble(d, flags).significand;
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(kCount));
}
// The step of ParseAmount that the conversions time: a 19-digit integer times a power of ten,
// stored as a double.
void BM_ScaleAndStore(benchmark::State& state) {
  RunBinary(state, [](Extended a, Extended, FpFlags& f) {
    // The significand's top 63 bits give an integer of up to 19 digits, and its low five bits pick
    // one of 32 powers in kPow10Small.
    const Extended m = pavik::ExtendedFromUint64(a.significand >> 1);
    const double d = pavik::ToDouble(
        pavik::Mul(m, pavik::detail::kPow10Small[a.significand & 31], f), Rounding::Nearest, f);
    return Extended{std::bit_cast<std::uint64_t>(d), 0};
  });
}

BENCHMARK(BM_Add);
BENCHMARK(BM_Sub);
BENCHMARK(BM_Mul);
BENCHMARK(BM_Div);
BENCHMARK(BM_RoundToIntegralDown);
BENCHMARK(BM_Compare);
BENCHMARK(BM_ToDouble);
BENCHMARK(BM_FromDouble);
BENCHMARK(BM_ScaleAndStore);

#if defined(__x86_64__)
// The peer: the same work in the host's long double, which is the x87 format itself.
long double ToHost(Extended x) {
  long double value = 0;
  // Relies on Extended holding the 64-bit significand and then the sign-and-exponent word in its
  // first 10 bytes, as the x87 format does.
  std::memcpy(&value, &x, 10);
  return value;
}

struct HostOperands {
  std::vector<long double> a, b;
};

// Converted from the same operands, so the host benchmarks work on the values the Extended ones
// use.
const HostOperands& TheHostOperands() {
  static const HostOperands operands = [] {
    HostOperands h;
    for (std::size_t i = 0; i < kCount; ++i) {
      h.a.push_back(ToHost(TheOperands().a[i]));
      h.b.push_back(ToHost(TheOperands().b[i]));
    }
    return h;
  }();
  return operands;
}

template <typename Operation>
void RunHost(benchmark::State& state, Operation operation) {
  const HostOperands& h = TheHostOperands();
  for (auto _ : state) {
    long double sum = 0;
    // The host operations keep no flags; the sum stays in long double.
    for (std::size_t i = 0; i < kCount; ++i) sum += operation(h.a[i], h.b[i]);
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(kCount));
}

void BM_HostAdd(benchmark::State& state) {
  RunHost(state, [](long double a, long double b) { return a + b; });
}
void BM_HostMul(benchmark::State& state) {
  RunHost(state, [](long double a, long double b) { return a * b; });
}
void BM_HostDiv(benchmark::State& state) {
  RunHost(state, [](long double a, long double b) { return a / b; });
}
void BM_HostToDouble(benchmark::State& state) {
  const HostOperands& h = TheHostOperands();
  for (auto _ : state) {
    double sum = 0;
    // The host conversion rounds in its current rounding mode.
    for (std::size_t i = 0; i < kCount; ++i) sum += static_cast<double>(h.a[i]);
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(kCount));
}

BENCHMARK(BM_HostAdd);
BENCHMARK(BM_HostMul);
BENCHMARK(BM_HostDiv);
BENCHMARK(BM_HostToDouble);
#endif

}  // namespace

// Supplies main, which runs every registered benchmark; the host ones exist only on x86-64.
BENCHMARK_MAIN();
