#pragma once
// A private X server for the window's tests: CI has no display. Xvfb picks a free display
// itself (-displayfd), so tests running side by side never meet.

#include <gtest/gtest.h>

#include <string>
#include <sys/types.h>

namespace scopeline::test {

class Xvfb {
 public:
  // Starts Xvfb with a screen big enough for every window the tests open and points DISPLAY at
  // it. False, with `why` set, when it cannot start.
  bool Start(std::string& why);
  ~Xvfb();
  const std::string& display() const { return display_; }

 private:
  pid_t pid_ = -1;
  std::string display_;
};

// One server for a whole test program, started on first use; tests call this in SetUp and
// skip (saying why) when there is none.
const Xvfb* SharedXvfb(std::string& why);

#define SCOPELINE_NEED_DISPLAY()                                          \
  do {                                                                    \
    std::string why_;                                                     \
    if (!::scopeline::test::SharedXvfb(why_)) GTEST_SKIP() << "no X server: " << why_; \
  } while (false)

}  // namespace scopeline::test
