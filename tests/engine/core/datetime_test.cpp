// Dates and durations: calendar, arithmetic, kinds through clocks, the binary form, text.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <memory>
#include <optional>
#include <string>

#include "engine/core/clock.h"
#include "engine/core/datetime.h"
#include "engine/core/log.h"

using namespace engine;

namespace {
// Also used further down as a preset for output arguments, to show that a failed call leaves them
// untouched.
constexpr int64_t Jan2020 = 637'134'336'000'000'000;  // 2020-01-01 00:00:00 in ticks
constexpr DateTimeKind Utc = DateTimeKind::Utc;
constexpr DateTimeKind Local = DateTimeKind::Local;
constexpr DateTimeKind Unspecified = DateTimeKind::Unspecified;

// Central European rules for 2021: +1 h, +2 h from 03-28 01:00 UTC until 10-31 01:00 UTC.
FakeClock::OffsetRule Cet2021() {
  // The first argument is the offset before any change. Each entry gives the UTC instant from
  // which its new offset holds, so the rule has no gap or overlap.
  return FakeClock::Transitions(TimeSpan(1, 0, 0), {{DateTime(2021, 3, 28, 1, 0, 0, Utc), TimeSpan(2, 0, 0)},
                                                    {DateTime(2021, 10, 31, 1, 0, 0, Utc), TimeSpan(1, 0, 0)}});
}

// Mutes the console for one scope and records what is logged meanwhile. The destructor restores
// the console even when an ASSERT leaves the test early.
class QuietLog {
 public:
  QuietLog() { Debug::SetConsoleEnabled(false); }
  ~QuietLog() { Debug::SetConsoleEnabled(true); }
  LogCapture capture;
};

// Sets TZ for the scope (POSIX rules need no zone files) and restores it.
class ScopedTz {
 public:
  explicit ScopedTz(const char* tz) {
    // The old value is copied into a string because the pointer from getenv may stop being valid
    // once setenv changes the variable.
    if (const char* old = std::getenv("TZ")) previous_ = old;
    setenv("TZ", tz, 1);
    // Makes the C library read TZ again; without it, local time conversions may go on using the
    // earlier zone.
    tzset();
  }
  ~ScopedTz() {
    // A TZ that was not set before has to be removed again, since an unset variable and an empty
    // one are different states.
    if (previous_) setenv("TZ", previous_->c_str(), 1);
    else unsetenv("TZ");
    tzset();
  }

 private:
  std::optional<std::string> previous_;
};
}  // namespace

TEST(DateTime, CalendarMatchesADayByDayCount) {
  // Walks every day of the calendar with plain month lengths and checks the fast conversions.
  int y = 1, m = 1, d = 1;
  // Whole days in the last tick value, which is the zero-based index of 9999-12-31; hence the loop
  // includes it.
  const int64_t lastDay = DateTime::MaxTicks / TicksPerDay;
  for (int64_t day = 0; day <= lastDay; ++day) {
    int cy, cm, cd;
    DateTime::CivilFromDays(day, cy, cm, cd);
    // ASSERT and not EXPECT: one wrong day would throw off the days after it, and the loop covers
    // more than three million.
    ASSERT_TRUE(cy == y && cm == m && cd == d) << "day " << day << ": " << cy << "-" << cm << "-" << cd;
    ASSERT_EQ(DateTime::DaysFromCivil(y, m, d), day);
    // The expected date is advanced by carrying from day to month to year, independently of the
    // arithmetic in the two conversions.
    if (++d > DateTime::DaysInMonth(y, m)) {
      d = 1;
      if (++m > 12) { m = 1; ++y; }
    }
  }
  // The step after 9999-12-31 rolls the counter into year 10000, so the walk ended on the last day
  // and not before it.
  EXPECT_EQ(y, 10000);
}

// The rows cover the leap year rules. 1900 is not a leap year, so March 1 is day 31 + 28 + 1 = 60,
// the same number as February 29 in 2024; 2000 is one, so it ends on day 366. MaxValue shows that
// milliseconds are cut off and not rounded up into the next second.
TEST(DateTime, Components) {
  struct Case { DateTime when; int year, month, day, hour, minute, second, ms; DayOfWeek dow; int doy; };
  const Case cases[] = {
      {DateTime(1, 1, 1), 1, 1, 1, 0, 0, 0, 0, DayOfWeek::Monday, 1},
      {DateTime(2024, 2, 29, 13, 45, 30, 250), 2024, 2, 29, 13, 45, 30, 250, DayOfWeek::Thursday, 60},
      {DateTime(2000, 12, 31, 23, 59, 59, 999), 2000, 12, 31, 23, 59, 59, 999, DayOfWeek::Sunday, 366},
      {DateTime(1900, 3, 1), 1900, 3, 1, 0, 0, 0, 0, DayOfWeek::Thursday, 60},
      {DateTime(2020, 1, 1), 2020, 1, 1, 0, 0, 0, 0, DayOfWeek::Wednesday, 1},
      {DateTime::MaxValue(), 9999, 12, 31, 23, 59, 59, 999, DayOfWeek::Friday, 365},
  };
  for (const Case& c : cases) {
    std::string what = c.when.ToString("o");
    EXPECT_EQ(c.when.Year(), c.year) << what;
    EXPECT_EQ(c.when.Month(), c.month) << what;
    EXPECT_EQ(c.when.Day(), c.day) << what;
    EXPECT_EQ(c.when.Hour(), c.hour) << what;
    EXPECT_EQ(c.when.Minute(), c.minute) << what;
    EXPECT_EQ(c.when.Second(), c.second) << what;
    EXPECT_EQ(c.when.Millisecond(), c.ms) << what;
    EXPECT_EQ(c.when.DayOfWeek(), c.dow) << what;
    EXPECT_EQ(c.when.DayOfYear(), c.doy) << what;
  }
  EXPECT_EQ(DateTime(2020, 1, 1).Ticks(), Jan2020);
  EXPECT_EQ(DateTime(1970, 1, 1).Ticks(), DateTime::UnixEpochTicks);
  // Date and TimeOfDay split one value: the first keeps the midnight, the second what has passed
  // since.
  EXPECT_EQ(DateTime(2024, 2, 29, 13, 45, 30).Date(), DateTime(2024, 2, 29));
  EXPECT_EQ(DateTime(2024, 2, 29, 13, 45, 30).TimeOfDay(), TimeSpan(13, 45, 30));
}

// Bad constructor input gives tick 0, and arithmetic that leaves the range stops at the end it
// crossed. NaN has no direction, so it becomes zero. No call throws, and each logs one error.
TEST(DateTime, InvalidInputLogsAndGivesTheSafeEnd) {
  QuietLog q;
  EXPECT_EQ(DateTime(2023, 2, 29).Ticks(), 0);
  EXPECT_EQ(DateTime(2020, 13, 1).Ticks(), 0);
  EXPECT_EQ(DateTime(2020, 1, 1, 24, 0, 0).Ticks(), 0);
  EXPECT_EQ(DateTime(-5).Ticks(), 0);
  EXPECT_EQ(DateTime::MaxValue().AddDays(1), DateTime::MaxValue());
  EXPECT_EQ(DateTime::MinValue().AddSeconds(-1), DateTime::MinValue());
  // December has the day, but one month on is January of year 10000, which is past the calendar.
  EXPECT_EQ(DateTime(9999, 12, 1).AddMonths(1), DateTime::MaxValue());
  EXPECT_EQ(TimeSpan::FromSeconds(std::nan("")), TimeSpan::Zero());
  EXPECT_EQ(TimeSpan::FromDays(1e300), TimeSpan::MaxValue());
  EXPECT_EQ(TimeSpan::MaxValue() + TimeSpan(1), TimeSpan::MaxValue());
  // The smallest span is one tick larger in size than the greatest, so its exact negation doesn't
  // fit in 64 bits.
  EXPECT_EQ(-TimeSpan::MinValue(), TimeSpan::MaxValue());
  // One error for each of the calls above, so a case added there must raise this number too.
  EXPECT_EQ(q.capture.Count(LogLevel::Error), 11);
  EXPECT_TRUE(q.capture.Contains("2023-02-29", LogLevel::Error));
}

TEST(DateTime, Arithmetic) {
  // January 31 forces the month steps to shorten the day: one month on is February 29, thirteen
  // months on is February 28, 2025, and two months back is November 30. The Local kind is there to
  // see whether arithmetic keeps it.
  DateTime base(2024, 1, 31, 22, 0, 0, Local);
  struct Case { DateTime got, expected; };
  const Case cases[] = {
      {base.AddHours(6), DateTime(2024, 2, 1, 4, 0, 0)},
      {base.AddMinutes(-90), DateTime(2024, 1, 31, 20, 30, 0)},
      {base.AddSeconds(1.5), DateTime(2024, 1, 31, 22, 0, 1, 500)},
      {base.AddDays(-31), DateTime(2023, 12, 31, 22, 0, 0)},
      {base.AddDays(0.5), DateTime(2024, 2, 1, 10, 0, 0)},
      {base.AddTicks(1), DateTime(base.Ticks() + 1)},
      {base.AddMonths(1), DateTime(2024, 2, 29, 22, 0, 0)},
      {base.AddMonths(13), DateTime(2025, 2, 28, 22, 0, 0)},
      {base.AddMonths(-2), DateTime(2023, 11, 30, 22, 0, 0)},
      {base.AddYears(-1), DateTime(2023, 1, 31, 22, 0, 0)},
      {base + TimeSpan(6, 0, 0), DateTime(2024, 2, 1, 4, 0, 0)},
      {base - TimeSpan(1, 0, 0, 0), DateTime(2024, 1, 30, 22, 0, 0)},
  };
  for (const Case& c : cases) EXPECT_EQ(c.got, c.expected) << c.got.ToString("o") << " vs " << c.expected.ToString("o");
  // The table can't show this, because comparing two dates ignores their kinds.
  EXPECT_EQ(base.AddHours(6).Kind(), Local);
  EXPECT_EQ((DateTime(2024, 3, 1) - DateTime(2024, 2, 1)).TotalDays(), 29.0);
  // Subtracting a later date gives a negative span, not an error.
  EXPECT_EQ((DateTime(2024, 1, 1) - DateTime(2024, 1, 1, 6, 0, 0)).TotalHours(), -6.0);
  // Kinds do not take part in comparisons.
  EXPECT_EQ(DateTime(Jan2020, Utc), DateTime(Jan2020, Local));
  EXPECT_LT(DateTime(Jan2020, Local), DateTime(Jan2020 + 1, Utc));
}

// Parts are cut toward zero and share the sign of the span, so -250 ms has zero seconds and -250
// milliseconds. Hours past 23 carry into days: 25 hours is 1.01:00:00. The text shows days only
// when there are some, and seven decimals only when the seconds aren't whole. The two extreme
// spans differ in their last digit, 7 and 8.
TEST(TimeSpan, ComponentsTotalsAndText) {
  struct Case { TimeSpan span; int days, hours, minutes, seconds, ms; double totalHours; const char* text; };
  const Case cases[] = {
      {TimeSpan(), 0, 0, 0, 0, 0, 0, "00:00:00"},
      {TimeSpan(1, 2, 3, 4), 1, 2, 3, 4, 0, 26.0 + 3 / 60.0 + 4 / 3600.0, "1.02:03:04"},
      {-TimeSpan(1, 2, 3, 4), -1, -2, -3, -4, 0, -(26.0 + 3 / 60.0 + 4 / 3600.0), "-1.02:03:04"},
      {TimeSpan(25, 0, 0), 1, 1, 0, 0, 0, 25, "1.01:00:00"},
      {TimeSpan(5, 59, 59), 0, 5, 59, 59, 0, 5 + 59 / 60.0 + 59 / 3600.0, "05:59:59"},
      {TimeSpan::FromSeconds(1.5), 0, 0, 0, 1, 500, 1.5 / 3600, "00:00:01.5000000"},
      {TimeSpan(1), 0, 0, 0, 0, 0, 1.0 / TicksPerHour, "00:00:00.0000001"},
      {TimeSpan(0, 0, 0, 0, -250), 0, 0, 0, 0, -250, -0.25 / 3600, "-00:00:00.2500000"},
      {TimeSpan::MaxValue(), 10675199, 2, 48, 5, 477, static_cast<double>(INT64_MAX) / TicksPerHour,
       "10675199.02:48:05.4775807"},
      {TimeSpan::MinValue(), -10675199, -2, -48, -5, -477, static_cast<double>(INT64_MIN) / TicksPerHour,
       "-10675199.02:48:05.4775808"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.span.Days(), c.days) << c.text;
    EXPECT_EQ(c.span.Hours(), c.hours) << c.text;
    EXPECT_EQ(c.span.Minutes(), c.minutes) << c.text;
    EXPECT_EQ(c.span.Seconds(), c.seconds) << c.text;
    EXPECT_EQ(c.span.Milliseconds(), c.ms) << c.text;
    // EXPECT_DOUBLE_EQ allows a few units in the last place, which the sums of fractions in the
    // table need.
    EXPECT_DOUBLE_EQ(c.span.TotalHours(), c.totalHours) << c.text;
    EXPECT_EQ(c.span.ToString(), c.text);
  }
  EXPECT_DOUBLE_EQ(TimeSpan(6, 0, 0).TotalSeconds(), 21600);
  EXPECT_DOUBLE_EQ(TimeSpan(6, 0, 0).TotalMinutes(), 360);
  EXPECT_DOUBLE_EQ(TimeSpan(36, 0, 0).TotalDays(), 1.5);
  // 1.25 ms is 12,500 ticks, so the fraction of a millisecond survives.
  EXPECT_DOUBLE_EQ(TimeSpan::FromMilliseconds(1.25).TotalMilliseconds(), 1.25);
  EXPECT_EQ(TimeSpan::FromHours(0.5), TimeSpan(0, 30, 0));
  EXPECT_EQ(TimeSpan::FromMinutes(-1.5), -TimeSpan(0, 1, 30));
  EXPECT_EQ(TimeSpan::FromDays(1), TimeSpan(24, 0, 0));
  EXPECT_EQ((-TimeSpan(1, 0, 0)).Duration(), TimeSpan(1, 0, 0));
}

// The top two bits hold the kind and the lower 62 the ticks: 01 for UTC, 00 for unspecified, 10
// for local. A local date stores its UTC ticks, so midnight at +2 is saved as 22:00 of the day
// before. In the last row, 01:00 at +3 lies two hours before the calendar starts, so the stored
// ticks wrap within the 62 bits and must be unwrapped on reading.
TEST(DateTime, BinaryFormKnownValues) {
  auto clock = std::make_shared<FakeClock>(DateTime(Jan2020, Utc), TimeSpan(2, 0, 0));
  struct Case { DateTime when; TimeSpan offset; uint64_t binary; };
  const Case cases[] = {
      {DateTime(2020, 1, 1, 0, 0, 0, Utc), {}, 0x48D78E4D8B7C0000ull},
      {DateTime(2020, 1, 1, 0, 0, 0, Unspecified), {}, 0x08D78E4D8B7C0000ull},
      {DateTime(2020, 1, 1, 0, 0, 0, Local), TimeSpan(2, 0, 0), 0x88D78E3CC7F33000ull},   // UTC 2019-12-31 22:00
      {DateTime(2020, 1, 1, 0, 0, 0, Local), -TimeSpan(5, 0, 0), 0x88D78E7774520800ull},  // UTC 05:00
      {DateTime(1, 1, 1, 0, 0, 0, Utc), {}, 0x4000000000000000ull},
      // Local just after the calendar's start, east of UTC: the UTC ticks go below zero and wrap.
      {DateTime(1, 1, 1, 1, 0, 0, Local), TimeSpan(3, 0, 0), 0xBFFFFFEF3C773000ull},
  };
  for (const Case& c : cases) {
    // Set before writing and left in place for reading, since the round trip gives back the same
    // wall time only under the same offset.
    clock->SetOffset(c.offset);
    int64_t bin = c.when.ToBinary(*clock);
    // Local values have the highest bit set and are negative as int64_t, so they are compared as
    // unsigned to match the hex constants.
    EXPECT_EQ(static_cast<uint64_t>(bin), c.binary) << c.when.ToString("o");
    DateTime back = DateTime::FromBinary(bin, *clock);
    EXPECT_EQ(back.Ticks(), c.when.Ticks()) << c.when.ToString("o");
    EXPECT_EQ(back.Kind(), c.when.Kind()) << c.when.ToString("o");
  }
  // A local instant of 2026 is a negative 19-digit number: minus (2^63 - UTC ticks).
  clock->SetOffset(TimeSpan(7, 0, 0));
  DateTime summer2026(2026, 6, 1, 19, 0, 0, Local);
  // 19:00 at +7 is 12:00 UTC, or 639,159,120,000,000,000 ticks; less 2^63 that is the number
  // expected here.
  EXPECT_EQ(std::to_string(summer2026.ToBinary(*clock)), "-8584212916854775808");
}

TEST(DateTime, LocalBinaryFollowsTheInstantAcrossZoneChanges) {
  auto clock = std::make_shared<FakeClock>(DateTime(Jan2020, Utc), TimeSpan(3, 0, 0));
  DateTime local(2020, 1, 1, 15, 0, 0, Local);  // 12:00 UTC
  int64_t bin = local.ToBinary(*clock);
  // The device moves to UTC-4: the same instant reads as 08:00 there.
  clock->SetOffset(-TimeSpan(4, 0, 0));
  DateTime back = DateTime::FromBinary(bin, *clock);
  // 12:00 UTC less four hours; the wall time changes while the instant stays the same.
  EXPECT_EQ(back, DateTime(2020, 1, 1, 8, 0, 0));
  EXPECT_EQ(back.Kind(), Local);
  EXPECT_EQ(back.ToUniversalTime(*clock), DateTime(2020, 1, 1, 12, 0, 0));

  // Read back with the offset of the stored instant, not of now: a summer instant stored in winter
  // comes back in summer time.
  clock->SetOffsetRule(Cet2021());
  DateTime july(2021, 7, 1, 12, 0, 0, Local);
  int64_t julyBin = july.ToBinary(*clock);
  // The mask drops the two kind bits and leaves the UTC ticks: noon in July at +2 is 10:00.
  EXPECT_EQ(julyBin & 0x3FFFFFFFFFFFFFFF, DateTime(2021, 7, 1, 10, 0, 0).Ticks());
  // In January the current offset is +1. Applying that to the stored 10:00 UTC would give 11:00
  // instead of noon.
  clock->SetUtcNow(DateTime(2021, 1, 15, 0, 0, 0, Utc));
  EXPECT_EQ(DateTime::FromBinary(julyBin, *clock), july);
}

// 62 bits can hold more ticks than the calendar has, so the range must be checked on reading. For
// local data it is checked after the offset is added: the last UTC tick is valid in itself, but at
// +14 it falls into year 10000.
TEST(DateTime, FromBinaryRejectsDataNamingNoDate) {
  FakeClock clock(DateTime(Jan2020, Utc), TimeSpan(14, 0, 0));
  struct Case { uint64_t data; const char* why; };
  const Case cases[] = {
      {0x3FFFFFFFFFFFFFFFull, "unspecified ticks past the end"},
      {0x7FFFFFFFFFFFFFFFull, "utc ticks past the end"},
      {0x8000000000000000ull | static_cast<uint64_t>(DateTime::MaxTicks), "local past the end after the offset"},
  };
  for (const Case& c : cases) {
    // Preset to a known date, so the check below proves that a failed read doesn't write to its
    // output.
    DateTime out(Jan2020);
    EXPECT_FALSE(DateTime::TryFromBinary(static_cast<int64_t>(c.data), clock, out)) << c.why;
    EXPECT_EQ(out.Ticks(), Jan2020) << c.why;
  }
  QuietLog q;
  // Unlike TryFromBinary, this form can't report failure to the caller, so it logs the raw number
  // in decimal and returns the earliest date.
  EXPECT_EQ(DateTime::FromBinary(0x3FFFFFFFFFFFFFFF, clock), DateTime::MinValue());
  EXPECT_TRUE(q.capture.Contains("4611686018427387903", LogLevel::Error));
}

// Converting to the kind a date already has changes nothing. An unspecified date is shifted either
// way: 12:00 at +2 becomes 10:00 in UTC but 14:00 in local time.
TEST(Clock, KindConversionsThroughTheOffset) {
  FakeClock clock(DateTime(Jan2020, Utc), TimeSpan(2, 0, 0));
  struct Case { DateTime in; DateTime universal; DateTime local; };
  const Case cases[] = {
      {DateTime(2020, 5, 1, 12, 0, 0, Local), DateTime(2020, 5, 1, 10, 0, 0, Utc), DateTime(2020, 5, 1, 12, 0, 0, Local)},
      {DateTime(2020, 5, 1, 12, 0, 0, Utc), DateTime(2020, 5, 1, 12, 0, 0, Utc), DateTime(2020, 5, 1, 14, 0, 0, Local)},
      // Unspecified reads as local on the way to UTC and as UTC on the way to local.
      {DateTime(2020, 5, 1, 12, 0, 0), DateTime(2020, 5, 1, 10, 0, 0, Utc), DateTime(2020, 5, 1, 14, 0, 0, Local)},
  };
  for (const Case& c : cases) {
    DateTime u = c.in.ToUniversalTime(clock), l = c.in.ToLocalTime(clock);
    EXPECT_EQ(u, c.universal) << c.in.ToString("o");
    // Checked separately because two dates with equal ticks compare equal whatever their kinds.
    EXPECT_EQ(u.Kind(), Utc);
    EXPECT_EQ(l, c.local) << c.in.ToString("o");
    EXPECT_EQ(l.Kind(), Local);
  }
  EXPECT_EQ(clock.LocalNow(), DateTime(2020, 1, 1, 2, 0, 0));
  EXPECT_EQ(clock.LocalNow().Kind(), Local);
  // Time in the fake clock moves when it is told to, which makes the expected values exact.
  clock.Advance(TimeSpan(6, 0, 0));
  EXPECT_EQ(clock.UtcNow(), DateTime(2020, 1, 1, 6, 0, 0));
  EXPECT_EQ(clock.UtcNow().Kind(), Utc);
}

// The same zone as a fake rule and as the system's TZ rules, so both resolve wall times alike.
TEST(Clock, OffsetsAroundDaylightSavingChanges) {
  // A Utc value names an instant, which has one offset. A wall time may be missing or occur twice:
  // on March 28 the clock jumps from 02:00 to 03:00, and on October 31 the hour from 02:00 to
  // 03:00 runs twice. Both 02:30 rows expect the standard offset of +1.
  struct Case { DateTime at; int offsetHours; const char* why; };
  const Case cases[] = {
      {DateTime(2021, 1, 15, 12, 0, 0, Utc), 1, "winter instant"},
      {DateTime(2021, 7, 1, 12, 0, 0, Utc), 2, "summer instant"},
      {DateTime(2021, 3, 28, 0, 59, 59, Utc), 1, "just before the change"},
      {DateTime(2021, 3, 28, 1, 0, 0, Utc), 2, "at the change"},
      {DateTime(2021, 7, 1, 12, 0, 0, Local), 2, "summer wall time"},
      {DateTime(2021, 3, 28, 2, 30, 0, Local), 1, "skipped wall time: standard offset"},
      {DateTime(2021, 10, 31, 2, 30, 0, Local), 1, "repeated wall time: standard offset"},
      {DateTime(2021, 10, 31, 1, 59, 0, Local), 2, "wall time before the repeat"},
      {DateTime(2021, 10, 31, 3, 0, 0, Local), 1, "wall time after the repeat"},
      {DateTime(2021, 7, 1, 12, 0, 0, Unspecified), 2, "unspecified reads as wall time"},
  };
  FakeClock fake;
  fake.SetOffsetRule(Cet2021());
  // POSIX counts offsets west of Greenwich as positive, so CET-1 means UTC+1. The changes fall on
  // the last Sunday of March and of October, the latter at 03:00 wall time, which matches the
  // instants in Cet2021. It must be in force before the system clock is asked.
  ScopedTz tz("CET-1CEST,M3.5.0,M10.5.0/3");
  SystemClock system;
  for (const Case& c : cases) {
    EXPECT_EQ(fake.LocalUtcOffset(c.at), TimeSpan(c.offsetHours, 0, 0)) << "fake: " << c.why;
    // The system clock goes through the C library and the fake one through its rule, so agreement
    // here shows that tests run on the fake carry over to the real clock.
    EXPECT_EQ(system.LocalUtcOffset(c.at), TimeSpan(c.offsetHours, 0, 0)) << "system: " << c.why;
  }
}

TEST(Clock, SystemClockReadsTheMachine) {
  SystemClock system;
  DateTime now = system.UtcNow();
  EXPECT_EQ(now.Kind(), Utc);
  // A plain lower bound that catches a wrong epoch or tick scale.
  EXPECT_GE(now.Year(), 2024);
  std::time_t t = std::time(nullptr);
  // The two clocks are read one after the other and cut to whole seconds, so a few seconds of
  // difference are allowed.
  EXPECT_NEAR(static_cast<double>((now.Ticks() - DateTime::UnixEpochTicks) / TicksPerSecond), static_cast<double>(t), 5);
  // Fixes the zone, so that the expected zero offset doesn't depend on the machine running the
  // test.
  ScopedTz tz("UTC0");
  EXPECT_EQ(system.LocalUtcOffset(now), TimeSpan::Zero());
  EXPECT_EQ(system.LocalNow().Kind(), Local);
}

TEST(Clock, GlobalClockIsInjectable) {
  auto fake = std::make_shared<FakeClock>(DateTime(2022, 6, 1, 8, 0, 0, Utc), -TimeSpan(7, 0, 0));
  {
    // Replaces the process-wide clock until the block ends, so calls that take no clock argument
    // read the fake one.
    ScopedClock scoped(fake);
    EXPECT_EQ(Clocks::Get(), fake);
    EXPECT_EQ(DateTime::UtcNow(), DateTime(2022, 6, 1, 8, 0, 0));
    // 08:00 UTC less seven hours.
    EXPECT_EQ(DateTime::Now(), DateTime(2022, 6, 1, 1, 0, 0));
    EXPECT_EQ(DateTime::Now().Kind(), Local);
    EXPECT_EQ(DateTime::Today(), DateTime(2022, 6, 1));
    DateTime local(2022, 6, 1, 1, 0, 0, Local);
    // Both directions use the global clock here, so its offset cancels out.
    EXPECT_EQ(DateTime::FromBinary(local.ToBinary()), local);
    EXPECT_EQ(local.ToUniversalTime(), DateTime(2022, 6, 1, 8, 0, 0));
  }
  // Leaving the block took the fake clock out again.
  EXPECT_NE(Clocks::Get(), fake);
  Clocks::Set(fake);
  // A null pointer selects a system clock, so code that asks for the clock still gets one. This
  // also removes the fake clock before later tests run.
  Clocks::Set(nullptr);
  EXPECT_NE(dynamic_cast<SystemClock*>(Clocks::Get().get()), nullptr);
}

// A single letter picks a standard format and longer text is a pattern. The o form keeps seven
// decimals and ends in Z for UTC. Lower-case f keeps trailing zeros, while upper-case F drops
// them. Quotes and the backslash mark literal text, so the h in 3h is not read as an hour.
TEST(DateTime, TextRoundTrips) {
  DateTime when(2020, 1, 2, 3, 4, 5, 678, Utc);
  struct Case { const char* format; const char* text; };
  const Case cases[] = {
      {"G", "01/02/2020 03:04:05"},
      {"d", "01/02/2020"},
      {"o", "2020-01-02T03:04:05.6780000Z"},
      {"s", "2020-01-02T03:04:05"},
      {"D", "Thursday, 02 January 2020"},
      {"yyyy-MM-dd HH:mm", "2020-01-02 03:04"},
      {"d/M/yy h:mm tt", "2/1/20 3:04 AM"},
      {"ddd MMM d", "Thu Jan 2"},
      {"HH:mm:ss.fff", "03:04:05.678"},
      {"ss.FFFFFFF", "05.678"},
      {"'at' H\\h", "at 3h"},
  };
  for (const Case& c : cases) EXPECT_EQ(when.ToString(c.format), c.text) << c.format;
  EXPECT_EQ(when.ToString(), "01/02/2020 03:04:05");
  // With no fraction to show, F writes nothing and the point before it goes as well.
  EXPECT_EQ(DateTime(2020, 1, 2, 3, 4, 5).ToString("ss.FFF"), "05");
  EXPECT_EQ(DateTime(2020, 1, 2, 15, 4, 5).ToString("h:mm tt"), "3:04 PM");

  DateTime back;
  ASSERT_TRUE(DateTime::TryParse(when.ToString("o"), back));
  EXPECT_EQ(back.Ticks(), when.Ticks());
  // The kind came back through the Z in the text. It needs its own check, because the ticks alone
  // don't carry it.
  EXPECT_EQ(back.Kind(), Utc);
}

TEST(DateTime, Parse) {
  // Text with an offset is turned into local time, so the zone has to be fixed. 03:04:05-0100 is
  // 04:04:05 UTC, which reads as 05:04:05 at +1. Text without an offset isn't shifted and stays
  // unspecified.
  ScopedClock scoped(std::make_shared<FakeClock>(DateTime(Jan2020, Utc), TimeSpan(1, 0, 0)));
  const DateTime base(2020, 1, 2, 3, 4, 5);
  struct Case { const char* text; DateTime expected; DateTimeKind kind; };
  const Case cases[] = {
      {"01/02/2020 03:04:05", base, Unspecified},
      {"1/2/2020 3:04:05", base, Unspecified},
      {"  01/02/2020 03:04:05 ", base, Unspecified},
      {"1/2/2020 3:04", DateTime(2020, 1, 2, 3, 4, 0), Unspecified},
      {"01/02/2020", DateTime(2020, 1, 2), Unspecified},
      {"01/02/2020 03:04:05.5", base.AddSeconds(0.5), Unspecified},
      {"1/2/2020 3:04:05 PM", DateTime(2020, 1, 2, 15, 4, 5), Unspecified},
      {"1/2/2020 12:04:05 AM", DateTime(2020, 1, 2, 0, 4, 5), Unspecified},
      {"2020-01-02T03:04:05", base, Unspecified},
      {"2020-01-02 03:04", DateTime(2020, 1, 2, 3, 4, 0), Unspecified},
      {"2020-01-02", DateTime(2020, 1, 2), Unspecified},
      {"2020-01-02T03:04:05.1234567", DateTime(base.Ticks() + 1234567), Unspecified},
      {"2020-01-02T03:04:05Z", base, Utc},
      {"2020-01-02T03:04:05+02:00", DateTime(2020, 1, 2, 2, 4, 5), Local},  // 01:04 UTC, local +1
      {"2020-01-02T03:04:05-0100", DateTime(2020, 1, 2, 5, 4, 5), Local},
      {"12/31/9999 23:59:59.9999999", DateTime::MaxValue(), Unspecified},
  };
  for (const Case& c : cases) {
    DateTime out;
    // Stops at the first failure, as the checks that follow need a parsed date.
    ASSERT_TRUE(DateTime::TryParse(c.text, out)) << c.text;
    EXPECT_EQ(out, c.expected) << c.text << " gave " << out.ToString("o");
    EXPECT_EQ(out.Kind(), c.kind) << c.text;
  }

  // Slashed dates are read month first, so 13/01 has no valid month. The others fail on a day
  // February lacks, hour 25, an unknown day half, PM with hour 13, an ISO date without padding, an
  // offset of +15:00, an eighth decimal or a five-digit year.
  const char* bad[] = {"", "hello", "13/01/2020 00:00:00", "02/30/2020", "01/02/2020 25:00:00",
                       "01/02/2020 03:04:05 XM", "13:00 PM 1/1/2020", "1/2/2020 13:04:05 PM", "2020-1-2",
                       "2020-01-02T03:04:05+15:00", "01/02/2020 03:04:05.12345678", "01/02/20200"};
  for (const char* text : bad) {
    // A failed parse must leave the caller's value alone, so a default set beforehand survives bad
    // text.
    DateTime out(Jan2020);
    EXPECT_FALSE(DateTime::TryParse(text, out)) << text;
    EXPECT_EQ(out.Ticks(), Jan2020) << text;
  }
  QuietLog q;
  // Has no success flag, so the error quotes the text and the earliest date is returned.
  EXPECT_EQ(DateTime::Parse("not a date"), DateTime::MinValue());
  EXPECT_TRUE(q.capture.Contains("\"not a date\"", LogLevel::Error));
}
