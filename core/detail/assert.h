// PAVIK_ASSERT(condition): checks a stated precondition or invariant of the core.
//
// On when the build defines PAVIK_ASSERTIONS (the CMake option of the same name, set in the
// dev and asan presets); off otherwise, and then the condition is not evaluated. A failed
// check writes the file, the line and the condition to standard error and aborts: a broken
// precondition is a fault in the caller, never an error to recover from. Usable inside
// constexpr functions: a check that holds costs nothing at compile time, and one that fails
// there stops the compilation.
#pragma once

#include <cstdio>
#include <cstdlib>

namespace pavik::detail {

[[noreturn]] inline void AssertionFailed(const char* condition, const char* file, int line) {
  std::fprintf(stderr, "%s:%d: PAVIK_ASSERT failed: %s\n", file, line, condition);
  std::abort();
}

}  // namespace pavik::detail

#if defined(PAVIK_ASSERTIONS)
#define PAVIK_ASSERT(condition)       \
  ((condition) ? static_cast<void>(0) \
               : ::pavik::detail::AssertionFailed(#condition, __FILE__, __LINE__))
#else
#define PAVIK_ASSERT(condition) static_cast<void>(sizeof(!(condition)))
#endif
