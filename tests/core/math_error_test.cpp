#include "core/math_error.h"

#include <gtest/gtest.h>

#include <string>

namespace pavik {
namespace {

// The error box shows these texts word for word, and callers catch the family by its base.
TEST(MathError, EveryKindCarriesItsMessageAndIsAMathError) {
  struct Row {
    std::string message;
    const EMathError* error;
  };
  const EInvalidOp invalid;
  const EZeroDivide zero_divide;
  const EOverflow overflow;
  const EUnderflow underflow;
  const Row rows[] = {
      {"Invalid floating point operation", &invalid},
      {"Floating point division by zero", &zero_divide},
      {"Floating point overflow", &overflow},
      {"Floating point underflow", &underflow},
  };
  for (const Row& row : rows) EXPECT_EQ(row.error->what(), row.message);
}

TEST(MathError, CaughtAsStandardException) {
  try {
    throw EOverflow();
  } catch (const std::exception& error) {
    EXPECT_STREQ(error.what(), "Floating point overflow");
  }
}

}  // namespace
}  // namespace pavik
