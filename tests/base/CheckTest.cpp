// The contracts that stay on in release builds: a failed check names the
// condition, the place and the advice, then stops or refuses.
#include <gtest/gtest.h>

#include <string>

#include "base/Check.h"

namespace ludo::base {
namespace {

int refusals(int value) {
  if (!LUDO_CHECKED(value > 0, "give a positive value")) return -1;
  return value;
}

TEST(Check, AFailedCheckStopsWithTheConditionThePlaceAndTheAdvice) {
  EXPECT_DEATH(LUDO_CHECK(1 + 1 == 3, "arithmetic broke; rebuild the universe"),
               "check failed: 1 \\+ 1 == 3 at .*CheckTest.cpp:[0-9]+: arithmetic broke; rebuild the universe "
               "\\(stopping\\)");
}

TEST(Check, ACheckedConditionYieldsItselfAndReportsOnlyAFailure) {
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(refusals(5), 5);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");

  ::testing::internal::CaptureStderr();
  EXPECT_EQ(refusals(0), -1);
  const std::string report = ::testing::internal::GetCapturedStderr();
  EXPECT_NE(report.find("check failed: value > 0 at "), std::string::npos) << report;
  EXPECT_NE(report.find("give a positive value (refused, nothing changed)"), std::string::npos) << report;
}

}  // namespace
}  // namespace ludo::base
