// ParseAmount on arbitrary bytes, checked against an independent reading of the same text in the
// hardware's 80-bit long double (fuzz/parse_amount_reference.h): the result's bits, errno, and
// whether the scaling overflowed. The input is handed over in a buffer of exactly its size, so
// the address sanitizer catches any read past the text.
//
// An input that starts with byte 0x01 is also stretched past the 32,767-character limit: the
// byte after it picks a character of the rest, which is repeated until the text is 32,700 to
// 32,827 characters long.
#include <bit>
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string_view>

#include "core/parse_amount.h"
#include "core/math_error.h"
#include "fuzz/parse_amount_reference.h"

namespace {

std::uint64_t Bits(double value) { return std::bit_cast<std::uint64_t>(value); }

[[noreturn]] void Mismatch(std::string_view text, const char* what) {
  std::fprintf(stderr, "ParseAmount mismatch (%s) on %zu bytes:", what, text.size());
  for (std::size_t i = 0; i < text.size() && i < 200; ++i) {
    std::fprintf(stderr, " %02X", static_cast<unsigned>(static_cast<unsigned char>(text[i])));
  }
  std::fprintf(stderr, "\n");
  std::abort();
}

void Check(std::string_view text) {
  const pavik::reference::ReferenceResult want = pavik::reference::ReferenceParseAmount(text);
  errno = 0;
  bool overflow = false;
  double got = 0;
  try {
    got = pavik::ParseAmount(text);
  } catch (const pavik::EOverflow&) {
    overflow = true;
  }
  const int error_number = errno;
  if (overflow != want.overflow)
    Mismatch(text, overflow ? "unexpected EOverflow" : "missing EOverflow");
  if (overflow) {
    if (error_number != 0) Mismatch(text, "errno set on EOverflow");
    return;
  }
  if (Bits(got) != Bits(want.value)) {
    std::fprintf(stderr, "got %.17g (%016llX), want %.17g (%016llX)\n", got,
                 static_cast<unsigned long long>(Bits(got)), want.value,
                 static_cast<unsigned long long>(Bits(want.value)));
    Mismatch(text, "value");
  }
  if (error_number != (want.range_error ? ERANGE : 0)) Mismatch(text, "errno");
}

void CheckExactCopy(const char* bytes, std::size_t size) {
  const std::unique_ptr<char[]> copy(new char[size == 0 ? 1 : size]);
  if (size != 0) std::memcpy(copy.get(), bytes, size);
  Check(std::string_view(copy.get(), size));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if constexpr (!pavik::reference::kReferenceAvailable) return 0;
  const char* const bytes = reinterpret_cast<const char*>(data);
  CheckExactCopy(bytes, size);

  if (size >= 3 && data[0] == 0x01) {
    const char* const rest = bytes + 2;
    const std::size_t rest_size = size - 2;
    const std::size_t at = data[1] % rest_size;
    const std::size_t total = 32700 + (data[1] & 0x7Fu);
    const std::size_t repeat = total > rest_size ? total - rest_size : 0;
    const std::size_t stretched_size = rest_size + repeat;
    const std::unique_ptr<char[]> stretched(new char[stretched_size]);
    std::memcpy(stretched.get(), rest, at);
    std::memset(stretched.get() + at, rest[at], repeat);
    std::memcpy(stretched.get() + at + repeat, rest + at, rest_size - at);
    Check(std::string_view(stretched.get(), stretched_size));
  }
  return 0;
}
