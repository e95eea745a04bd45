// Dates and durations as the original class library counts them: 100 ns ticks since
// 0001-01-01 00:00:00 (proleptic Gregorian), a kind flag, and the 64-bit binary form it stores.
#pragma once
#include <compare>
#include <cstdint>
#include <string>
#include <string_view>

namespace engine {

class Clock;

inline constexpr int64_t TicksPerMillisecond = 10'000;
inline constexpr int64_t TicksPerSecond = 10'000'000;
inline constexpr int64_t TicksPerMinute = 60 * TicksPerSecond;
inline constexpr int64_t TicksPerHour = 60 * TicksPerMinute;
inline constexpr int64_t TicksPerDay = 24 * TicksPerHour;

// A signed duration in ticks. Building one from an out-of-range or not-a-number value logs an
// error and gives the nearest end (or zero for not-a-number) instead of failing.
class TimeSpan {
 public:
  static constexpr int64_t MaxTicks = INT64_MAX;
  static constexpr int64_t MinTicks = INT64_MIN;

  constexpr TimeSpan() = default;
  constexpr explicit TimeSpan(int64_t ticks) : ticks_(ticks) {}
  TimeSpan(int hours, int minutes, int seconds);
  TimeSpan(int days, int hours, int minutes, int seconds, int milliseconds = 0);

  static constexpr TimeSpan Zero() { return TimeSpan(0); }
  static constexpr TimeSpan MaxValue() { return TimeSpan(MaxTicks); }
  static constexpr TimeSpan MinValue() { return TimeSpan(MinTicks); }
  // Rounded to the nearest tick (the original rounded some of these to whole milliseconds).
  static TimeSpan FromDays(double v);
  static TimeSpan FromHours(double v);
  static TimeSpan FromMinutes(double v);
  static TimeSpan FromSeconds(double v);
  static TimeSpan FromMilliseconds(double v);
  static constexpr TimeSpan FromTicks(int64_t t) { return TimeSpan(t); }

  constexpr int64_t Ticks() const { return ticks_; }
  // Components truncate towards zero and carry the span's sign.
  int Days() const { return static_cast<int>(ticks_ / TicksPerDay); }
  int Hours() const { return static_cast<int>((ticks_ / TicksPerHour) % 24); }
  int Minutes() const { return static_cast<int>((ticks_ / TicksPerMinute) % 60); }
  int Seconds() const { return static_cast<int>((ticks_ / TicksPerSecond) % 60); }
  int Milliseconds() const { return static_cast<int>((ticks_ / TicksPerMillisecond) % 1000); }
  double TotalDays() const { return static_cast<double>(ticks_) / TicksPerDay; }
  double TotalHours() const { return static_cast<double>(ticks_) / TicksPerHour; }
  double TotalMinutes() const { return static_cast<double>(ticks_) / TicksPerMinute; }
  double TotalSeconds() const { return static_cast<double>(ticks_) / TicksPerSecond; }
  double TotalMilliseconds() const { return static_cast<double>(ticks_) / TicksPerMillisecond; }

  TimeSpan Duration() const;
  TimeSpan operator-() const;
  TimeSpan operator+(TimeSpan o) const;
  TimeSpan operator-(TimeSpan o) const;
  TimeSpan& operator+=(TimeSpan o) { return *this = *this + o; }
  TimeSpan& operator-=(TimeSpan o) { return *this = *this - o; }
  constexpr auto operator<=>(const TimeSpan&) const = default;

  // The constant form "[-][d.]hh:mm:ss[.fffffff]": days only when not zero, seven fraction digits
  // only when the span has a fraction of a second.
  std::string ToString() const;

 private:
  int64_t ticks_ = 0;
};

enum class DateTimeKind { Unspecified = 0, Utc = 1, Local = 2 };
enum class DayOfWeek { Sunday = 0, Monday, Tuesday, Wednesday, Thursday, Friday, Saturday };

// A date and time of day with its kind. Comparisons and differences look at the ticks only, as
// the original does: a Utc and a Local value with equal ticks compare equal. Invalid components
// or results past the calendar's ends log an error and give the nearest valid value (MinValue for
// invalid components).
class DateTime {
 public:
  static constexpr int64_t MinTicks = 0;
  static constexpr int64_t MaxTicks = 3'155'378'975'999'999'999;  // 9999-12-31 23:59:59.9999999
  static constexpr int64_t UnixEpochTicks = 621'355'968'000'000'000;

  constexpr DateTime() = default;
  explicit DateTime(int64_t ticks, DateTimeKind kind = DateTimeKind::Unspecified);
  DateTime(int year, int month, int day, DateTimeKind kind = DateTimeKind::Unspecified);
  DateTime(int year, int month, int day, int hour, int minute, int second,
           DateTimeKind kind = DateTimeKind::Unspecified);
  DateTime(int year, int month, int day, int hour, int minute, int second, int millisecond,
           DateTimeKind kind = DateTimeKind::Unspecified);

  static constexpr DateTime MinValue() { return DateTime(); }
  static DateTime MaxValue() { return DateTime(MaxTicks); }
  static bool IsLeapYear(int year);
  // 0 for a month or year out of range.
  static int DaysInMonth(int year, int month);
  // False for components that name no date or time (no log).
  static bool IsValid(int year, int month, int day, int hour = 0, int minute = 0, int second = 0,
                      int millisecond = 0);

  // From the clock set in Clocks.
  static DateTime UtcNow();
  static DateTime Now();
  static DateTime Today();

  constexpr int64_t Ticks() const { return ticks_; }
  constexpr DateTimeKind Kind() const { return kind_; }
  int Year() const;
  int Month() const;
  int Day() const;
  int Hour() const { return static_cast<int>((ticks_ / TicksPerHour) % 24); }
  int Minute() const { return static_cast<int>((ticks_ / TicksPerMinute) % 60); }
  int Second() const { return static_cast<int>((ticks_ / TicksPerSecond) % 60); }
  int Millisecond() const { return static_cast<int>((ticks_ / TicksPerMillisecond) % 1000); }
  engine::DayOfWeek DayOfWeek() const { return static_cast<engine::DayOfWeek>((ticks_ / TicksPerDay + 1) % 7); }
  int DayOfYear() const;
  DateTime Date() const { return DateTime(ticks_ - ticks_ % TicksPerDay, kind_); }
  TimeSpan TimeOfDay() const { return TimeSpan(ticks_ % TicksPerDay); }

  DateTime Add(TimeSpan span) const;
  DateTime AddTicks(int64_t ticks) const { return Add(TimeSpan(ticks)); }
  // Fractions are kept to the nearest tick.
  DateTime AddMilliseconds(double v) const { return Add(TimeSpan::FromMilliseconds(v)); }
  DateTime AddSeconds(double v) const { return Add(TimeSpan::FromSeconds(v)); }
  DateTime AddMinutes(double v) const { return Add(TimeSpan::FromMinutes(v)); }
  DateTime AddHours(double v) const { return Add(TimeSpan::FromHours(v)); }
  DateTime AddDays(double v) const { return Add(TimeSpan::FromDays(v)); }
  // The day is cut to the last day of the target month (Jan 31 + 1 month = Feb 28 or 29).
  DateTime AddMonths(int months) const;
  DateTime AddYears(int years) const { return AddMonths(years * 12); }

  DateTime operator+(TimeSpan s) const { return Add(s); }
  DateTime operator-(TimeSpan s) const { return Add(-s); }
  TimeSpan operator-(DateTime o) const { return TimeSpan(ticks_ - o.ticks_); }
  DateTime& operator+=(TimeSpan s) { return *this = Add(s); }
  DateTime& operator-=(TimeSpan s) { return *this = Add(-s); }
  constexpr bool operator==(const DateTime& o) const { return ticks_ == o.ticks_; }
  constexpr auto operator<=>(const DateTime& o) const { return ticks_ <=> o.ticks_; }

  // The same instant with the other kind, through the clock's UTC offset. An Unspecified value is
  // taken as local by ToUniversalTime and as UTC by ToLocalTime, as the original does.
  DateTime ToUniversalTime() const;
  DateTime ToUniversalTime(const Clock& clock) const;
  DateTime ToLocalTime() const;
  DateTime ToLocalTime(const Clock& clock) const;
  // Same ticks, other kind.
  static DateTime SpecifyKind(DateTime d, DateTimeKind kind) { return DateTime(d.ticks_, kind); }

  // The original's 64-bit form. Unspecified: the ticks; Utc: ticks | 2^62; Local: the UTC ticks
  // (ticks minus the local offset at that time, plus 2^62 when that goes below zero) | 2^63.
  int64_t ToBinary() const;
  int64_t ToBinary(const Clock& clock) const;
  // The reverse; a Local value comes back in the clock's current zone. Data naming no valid date
  // logs an error and gives MinValue (TryFromBinary says false instead, without a log).
  static DateTime FromBinary(int64_t data);
  static DateTime FromBinary(int64_t data, const Clock& clock);
  static bool TryFromBinary(int64_t data, const Clock& clock, DateTime& out);

  // Invariant text: "MM/dd/yyyy HH:mm:ss". Other patterns and cultures: see Culture.
  std::string ToString() const;
  std::string ToString(std::string_view format) const;
  // Reads the invariant general form (one- or two-digit month, day and hour; seconds and a
  // fraction optional; a date alone is midnight) and ISO 8601 "yyyy-MM-ddTHH:mm:ss[.f][Z|+hh:mm]".
  // A "Z" gives a Utc value, an offset gives the local time of that instant; otherwise Unspecified.
  static bool TryParse(std::string_view text, DateTime& out);
  // Logs an error naming the text and gives MinValue when it does not parse.
  static DateTime Parse(std::string_view text);

  // Days since 0001-01-01 for a valid date; the calendar arithmetic the rest is built on.
  static int64_t DaysFromCivil(int year, int month, int day);
  static void CivilFromDays(int64_t days, int& year, int& month, int& day);

 private:
  int64_t ticks_ = 0;
  DateTimeKind kind_ = DateTimeKind::Unspecified;
};

}  // namespace engine
