// A test fixture that runs its cases under each of the host's four rounding directions: the
// core's arithmetic is its own, so no result may depend on the host's setting.
#pragma once

#include <gtest/gtest.h>

#include <cfenv>
#include <string>

namespace pavik::test {

class HostRounding : public ::testing::TestWithParam<int> {
 protected:
  void SetUp() override {
    saved_ = std::fegetround();
    ASSERT_EQ(std::fesetround(GetParam()), 0);
  }
  void TearDown() override { std::fesetround(saved_); }

 private:
  int saved_ = FE_TONEAREST;
};

inline std::string RoundingName(const ::testing::TestParamInfo<int>& info) {
  switch (info.param) {
    case FE_TONEAREST: return "ToNearest";
    case FE_UPWARD: return "Upward";
    case FE_DOWNWARD: return "Downward";
    case FE_TOWARDZERO: return "TowardZero";
  }
  return "Unknown";
}

}  // namespace pavik::test
