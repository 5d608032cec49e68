// The host's rounding direction in the core's tests: a guard that sets it and puts the saved
// one back when it goes out of scope (an assertion that fails and returns included), and a
// fixture that runs its cases under each of the four directions. The core's arithmetic is its
// own, so no result may depend on the host's setting.
#pragma once

#include <gtest/gtest.h>

#include <cfenv>
#include <optional>
#include <string>

namespace pavik::test {

class RoundingModeGuard {
 public:
  explicit RoundingModeGuard(int mode)
      : saved_(std::fegetround()), set_(std::fesetround(mode) == 0) {}
  ~RoundingModeGuard() { std::fesetround(saved_); }
  RoundingModeGuard(const RoundingModeGuard&) = delete;
  RoundingModeGuard& operator=(const RoundingModeGuard&) = delete;

  bool Set() const { return set_; }

 private:
  int saved_;
  bool set_;
};

class HostRounding : public ::testing::TestWithParam<int> {
 protected:
  void SetUp() override {
    guard_.emplace(GetParam());
    ASSERT_TRUE(guard_->Set()) << "the host refused rounding mode " << GetParam();
  }

 private:
  std::optional<RoundingModeGuard> guard_;  // restores the mode when the test object goes
};

inline std::string RoundingName(const ::testing::TestParamInfo<int>& info) {
  switch (info.param) {
    case FE_TONEAREST:
      return "ToNearest";
    case FE_UPWARD:
      return "Upward";
    case FE_DOWNWARD:
      return "Downward";
    case FE_TOWARDZERO:
      return "TowardZero";
  }
  return "Unknown";
}

}  // namespace pavik::test

// Instantiates the HostRounding-derived `fixture` under the four directions.
#define PAVIK_INSTANTIATE_FOR_EVERY_HOST_ROUNDING(fixture)                                         \
  INSTANTIATE_TEST_SUITE_P(EveryHostRounding, fixture,                                             \
                           ::testing::Values(FE_TONEAREST, FE_UPWARD, FE_DOWNWARD, FE_TOWARDZERO), \
                           ::pavik::test::RoundingName)
