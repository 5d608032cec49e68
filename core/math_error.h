// The floating-point faults of the conversion arithmetic, as exceptions carrying their message.
//
// Only EInvalidOp and EOverflow are raised by the conversions; EZeroDivide and EUnderflow
// complete the family so that callers can name every fault the arithmetic knows.
#pragma once

#include <stdexcept>

namespace pavik {

class EMathError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class EInvalidOp : public EMathError {
 public:
  EInvalidOp() : EMathError("Invalid floating point operation") {}
};

class EZeroDivide : public EMathError {
 public:
  EZeroDivide() : EMathError("Floating point division by zero") {}
};

class EOverflow : public EMathError {
 public:
  EOverflow() : EMathError("Floating point overflow") {}
};

class EUnderflow : public EMathError {
 public:
  EUnderflow() : EMathError("Floating point underflow") {}
};

}  // namespace pavik
