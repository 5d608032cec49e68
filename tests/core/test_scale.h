// The size of the core's long sweeps, read from the environment variable PAVIK_TEST_SCALE:
// unset (or anything else) runs them at full size; "reduced" runs each at a tenth of its
// draws or with a stride through its range, chosen so that every case class a sweep counts
// or walks through is still reached (emulated targets run the suite this way).
#pragma once

#include <cstdlib>
#include <cstring>

namespace pavik::test {

inline bool ReducedScale() {
  const char* scale = std::getenv("PAVIK_TEST_SCALE");
  return scale != nullptr && std::strcmp(scale, "reduced") == 0;
}

// `full` at full size, a tenth of it (at least one) at reduced size.
inline int Scaled(int full) { return ReducedScale() ? (full >= 10 ? full / 10 : 1) : full; }

// The step of an exhaustive walk: 1 at full size; at reduced size 7, which is prime to 10 and
// so still meets every last digit and every digit count of a walk over whole numbers.
inline int WalkStride() { return ReducedScale() ? 7 : 1; }

}  // namespace pavik::test
