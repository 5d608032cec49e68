// What one reading of ParseAmount gives, for comparing two readings of an amount: the result's
// bits, errno, and whether it threw EOverflow. Shared by the parse's fuzzer and its tests.
#pragma once

#include <bit>
#include <cerrno>
#include <cstdint>

#include "core/math_error.h"

namespace pavik::reference {

struct Reading {
  std::uint64_t bits = 0;
  int error_number = 0;
  bool overflow = false;
  bool operator==(const Reading&) const = default;
};

// Runs `parse` (which returns a double) with errno set to `errno_before` first.
template <typename Parse>
Reading ReadWith(Parse parse, int errno_before = 0) {
  Reading out;
  errno = errno_before;
  try {
    out.bits = std::bit_cast<std::uint64_t>(parse());
  } catch (const EOverflow&) {
    out.overflow = true;
  }
  out.error_number = errno;
  return out;
}

}  // namespace pavik::reference
