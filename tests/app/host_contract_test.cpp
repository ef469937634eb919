// The host's stated preconditions are checked where the build checks them: asking a closed host
// for what only an open run has stops at the call, with the reason, instead of a null engine
// crashing somewhere further on.

#include <gtest/gtest.h>

#include "host.h"
#include "platform/base/assert.h"
#include "support/temp_folder.h"

namespace scopeline {
namespace {

class HostContract : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!kAssertsChecked) GTEST_SKIP() << "this build does not check SCOPELINE_ASSERT";
    // Fork and run the death statement anew: the host's store may have threads of its own.
    // Under emulation (SCOPELINE_TEST_EMULATOR) no binary can start itself anew: fork only.
#ifndef SCOPELINE_TEST_EMULATOR
    GTEST_FLAG_SET(death_test_style, "threadsafe");
#endif
  }
  HostOptions Options() const {
    HostOptions o;
    o.save = folder_.path();
    return o;
  }
  testing::TempFolder folder_;
};

TEST_F(HostContract, WhatOnlyAnOpenRunHasIsRefusedOnAClosedHost) {
  Host never(Options());
  EXPECT_DEATH(never.engine(), "the host is closed");
  EXPECT_DEATH(never.ads(), "the host is closed");
  EXPECT_DEATH(never.Step(), "Step\\(\\) on a closed host");
  EXPECT_DEATH(never.Frame(0.016), "Frame\\(\\) on a closed host");
  EXPECT_DEATH(never.Boot(), "Boot\\(\\) on a closed host");
}

TEST_F(HostContract, AClosedHostRefusesAgainAfterARun) {
  Host host(Options());
  ASSERT_TRUE(host.Open());
  host.Boot();
  host.Step();
  host.Close();
  EXPECT_DEATH(host.engine(), "the host is closed");
  EXPECT_DEATH(host.notifications(), "the host is closed");
}

}  // namespace
}  // namespace scopeline
