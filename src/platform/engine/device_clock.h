#pragma once
// The device's local date and time (wall clock, no time zone), as 100-nanosecond ticks since
// 1 January of year 1 in the proleptic Gregorian calendar. In the simulation it starts where
// the run says and advances with the frames; it can also be moved by hand, forward or back.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace scopeline {

struct LocalDateTime {
  int year = 1;
  int month = 1;
  int day = 1;
  int hour = 0;
  int minute = 0;
  int second = 0;
  int64_t subsecondTicks = 0;  // 0 to 9 999 999

  static constexpr int64_t kTicksPerSecond = 10'000'000;
  // The last tick of year 9999, where the device clock stops; tick 0 starts year 1.
  static constexpr int64_t kMaxTicks = 3'155'378'975'999'999'999;
  int64_t ToTicks() const;
  static LocalDateTime FromTicks(int64_t ticks);
  // "YYYY-MM-DDTHH:MM:SS"; Parse gives nothing for anything else or an impossible date.
  std::string ToString() const;
  static std::optional<LocalDateTime> Parse(std::string_view text);
  // The machine's local time now.
  static LocalDateTime Now();
};

class DeviceClock {
 public:
  explicit DeviceClock(LocalDateTime start = LocalDateTime::Now()) : ticks_(start.ToTicks()) {}
  int64_t NowTicks() const { return ticks_; }
  LocalDateTime Now() const { return LocalDateTime::FromTicks(ticks_); }
  void Set(LocalDateTime to) { ticks_ = to.ToTicks(); }
  // Moves the clock by `seconds`, forward or (negative) back. The clock stops at the first tick
  // of year 1 and the last of year 9999 instead of leaving the calendar.
  void Advance(double seconds);
  // Whether moving by `seconds` keeps the clock inside years 1 to 9999.
  bool CanAdvance(double seconds) const;

 private:
  int64_t ticks_;
  double carry_ = 0.0;  // fractions of a tick left over by frame steps
};

}  // namespace scopeline
