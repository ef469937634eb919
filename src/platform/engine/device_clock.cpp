/*
 * Converts between calendar dates and a single count of ticks, and moves the device clock along
 * that count. Dates go through a day number in both directions, with time of day handled apart
 * from it. The clock holds ticks plus a fraction, and pins itself to the calendar's ends.
 */
#include "platform/engine/device_clock.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <ctime>

namespace scopeline {
namespace {

// Days from 0000-03-01 based civil algorithm, shifted so that 0001-01-01 is day 0.
int64_t DaysFromCivil(int64_t y, int m, int d) {
  // Years run from March here, so the leap day comes last and January and February belong to the
  // year before.
  y -= m <= 2;
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const int64_t yoe = y - era * 400;
  // Days before the month, counted from March: 1 April has index 1, and (153 + 2) / 5 gives 31.
  const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 306;  // day 0 is 0000-03-01 + 306 days = 0001-01-01
}

void CivilFromDays(int64_t z, int64_t& y, int& m, int& d) {
  z += 306;
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const int64_t doe = z - era * 146097;
  // Takes out the leap days so that dividing by 365 finds the year: the era's last day, 146096,
  // becomes 145999 and gives 399, not 400.
  const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  y = yoe + era * 400;
  const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const int64_t mp = (5 * doy + 2) / 153;
  d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  y += m <= 2;
}

int DaysInMonth(int y, int m) {
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
  return m == 2 && leap ? 29 : kDays[m - 1];
}

}  // namespace

int64_t LocalDateTime::ToTicks() const {
  const int64_t days = DaysFromCivil(year, month, day);
  const int64_t seconds = days * 86400 + hour * 3600 + minute * 60 + second;
  return seconds * kTicksPerSecond + subsecondTicks;
}

LocalDateTime LocalDateTime::FromTicks(int64_t ticks) {
  int64_t seconds = ticks / kTicksPerSecond;
  int64_t rest = ticks % kTicksPerSecond;
  // Division rounds towards zero, so a negative count borrows from the next unit: tick -1 becomes
  // second -1 with 9,999,999 ticks over.
  if (rest < 0) {
    rest += kTicksPerSecond;
    --seconds;
  }
  int64_t days = seconds / 86400;
  int64_t secOfDay = seconds % 86400;
  if (secOfDay < 0) {
    secOfDay += 86400;
    --days;
  }
  LocalDateTime t;
  int64_t y = 0;
  CivilFromDays(days, y, t.month, t.day);
  t.year = static_cast<int>(y);
  t.hour = static_cast<int>(secOfDay / 3600);
  t.minute = static_cast<int>(secOfDay / 60 % 60);
  t.second = static_cast<int>(secOfDay % 60);
  t.subsecondTicks = rest;
  return t;
}

std::string LocalDateTime::ToString() const {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02d", year, month, day, hour, minute,
                second);
  return buf;
}

std::optional<LocalDateTime> LocalDateTime::Parse(std::string_view text) {
  // YYYY-MM-DDTHH:MM:SS, exactly.
  if (text.size() != 19 || text[4] != '-' || text[7] != '-' || text[10] != 'T' || text[13] != ':' ||
      text[16] != ':') {
    return std::nullopt;
  }
  auto field = [&](size_t at, size_t len, int& out) {
    const char* first = text.data() + at;
    const char* last = first + len;
    // Digits are checked by hand because from_chars would take a leading minus sign.
    for (const char* p = first; p != last; ++p) {
      if (*p < '0' || *p > '9') return false;
    }
    return std::from_chars(first, last, out).ptr == last;
  };
  LocalDateTime t;
  if (!field(0, 4, t.year) || !field(5, 2, t.month) || !field(8, 2, t.day) ||
      !field(11, 2, t.hour) || !field(14, 2, t.minute) || !field(17, 2, t.second)) {
    return std::nullopt;
  }
  // The month's range is tested before DaysInMonth, which uses it as an index.
  if (t.year < 1 || t.month < 1 || t.month > 12 || t.day < 1 ||
      t.day > DaysInMonth(t.year, t.month) || t.hour > 23 || t.minute > 59 || t.second > 59) {
    return std::nullopt;
  }
  return t;
}

LocalDateTime LocalDateTime::Now() {
  timespec ts{};
  clock_gettime(CLOCK_REALTIME, &ts);
  std::tm local{};
  localtime_r(&ts.tv_sec, &local);
  LocalDateTime t;
  t.year = local.tm_year + 1900;
  t.month = local.tm_mon + 1;
  t.day = local.tm_mday;
  t.hour = local.tm_hour;
  t.minute = local.tm_min;
  t.second = local.tm_sec;
  t.subsecondTicks = ts.tv_nsec / 100;
  return t;
}

void DeviceClock::Advance(double seconds) {
  // The carry keeps short frames from losing time: 1/60 s is about 166,666.67 ticks, so 166,666
  // are added and the rest waits for the next call.
  const double exact = seconds * static_cast<double>(LocalDateTime::kTicksPerSecond) + carry_;
  // NaN leaves the clock as it was; an infinite move passes on to the limits below and stops at
  // one end.
  if (std::isnan(exact)) return;
  const double whole = std::trunc(exact);
  // Compared as doubles first: a move past the calendar would overflow the tick count.
  const double target = static_cast<double>(ticks_) + whole;
  if (target >= static_cast<double>(LocalDateTime::kMaxTicks)) {
    ticks_ = LocalDateTime::kMaxTicks;
    carry_ = 0.0;
    return;
  }
  if (target <= 0.0) {
    ticks_ = 0;
    carry_ = 0.0;
    return;
  }
  carry_ = exact - whole;
  // Near year 9999 doubles lie 512 ticks apart, so the comparisons above are only approximate;
  // clamping the integer sum makes the limits exact.
  ticks_ = std::clamp<int64_t>(ticks_ + static_cast<int64_t>(whole), 0, LocalDateTime::kMaxTicks);
}

bool DeviceClock::CanAdvance(double seconds) const {
  const double target =
      static_cast<double>(ticks_) + seconds * static_cast<double>(LocalDateTime::kTicksPerSecond);
  // Tests the move without making it, so a caller can refuse one that Advance would cut short; NaN
  // and infinity give false.
  return std::isfinite(target) && target >= 0.0 &&
         target <= static_cast<double>(LocalDateTime::kMaxTicks);
}

}  // namespace scopeline
