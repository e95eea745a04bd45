// Calendar arithmetic, kind conversions and the binary form of dates; durations and their text.
#include "engine/core/datetime.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

#include "engine/core/clock.h"
#include "engine/core/culture.h"
#include "engine/core/log.h"

namespace engine {
namespace {
// Keeps a date as one count of 100 ns ticks plus a kind, and a duration as a signed tick count.
// Constructors turn calendar fields into ticks through DaysFromCivil, and the getters and
// AddMonths go back through CivilFromDays. Sums are formed in 128 bits and then brought into
// range, so an overflow is logged and ends at the nearest limit instead of wrapping. Kind
// conversions and the binary form of Local values take the UTC offset from a Clock, either passed
// in or the one Clocks holds. Date text is left to Culture, while durations format themselves
// here.
constexpr int64_t KindUtcBit = int64_t{1} << 62;
constexpr uint64_t LocalBit = uint64_t{1} << 63;
// DateTime::MaxTicks is below 2^62, so a valid tick count leaves bits 62 and 63 free for the kind.
constexpr int64_t TicksMask = KindUtcBit - 1;  // bits 0 to 61
constexpr int64_t TicksCeiling = KindUtcBit;                // 0x4000...

// The argument is 128 bits wide so that callers can add two 64-bit counts and have the true sum
// checked. The kind is not part of this; callers attach it afterwards.
int64_t ClampTicks(__int128 t, const char* what) {
  if (t < DateTime::MinTicks || t > DateTime::MaxTicks) {
    Debug::Errorf("DateTime: {} goes past the calendar (ticks {}); using the nearest end", what,
                  static_cast<double>(t));
    return t < DateTime::MinTicks ? DateTime::MinTicks : DateTime::MaxTicks;
  }
  return static_cast<int64_t>(t);
}

TimeSpan SpanFromDouble(double value, double ticksPerUnit, const char* unit) {
  // Rounds to a whole tick, halves to the even one in the default rounding mode: 1.5 ms times
  // 10,000 gives 15,000 ticks.
  double t = std::nearbyint(value * ticksPerUnit);
  // Tested before the range because comparisons with NaN are false: it would slip past the limits
  // below, and converting it to an integer is undefined.
  if (std::isnan(t)) {
    Debug::Errorf("TimeSpan.From{}: value is not a number; using zero", unit);
    return TimeSpan::Zero();
  }
  // 2^63 is exactly representable; anything at or past it does not fit.
  if (t >= 9223372036854775808.0 || t < -9223372036854775808.0) {
    Debug::Errorf("TimeSpan.From{}: {} is too large for a time span; using the nearest end", unit, value);
    return t > 0 ? TimeSpan::MaxValue() : TimeSpan::MinValue();
  }
  return TimeSpan(static_cast<int64_t>(t));
}

TimeSpan SpanFromWide(__int128 t) {
  // The negation of MinTicks lands here: 2^63 is one more than MaxTicks, so the result is
  // MaxValue.
  if (t > TimeSpan::MaxTicks || t < TimeSpan::MinTicks) {
    Debug::Errorf("TimeSpan: {} ticks is too large for a time span; using the nearest end", static_cast<double>(t));
    return t > 0 ? TimeSpan::MaxValue() : TimeSpan::MinValue();
  }
  return TimeSpan(static_cast<int64_t>(t));
}
}  // namespace

// ---- TimeSpan ----

TimeSpan::TimeSpan(int hours, int minutes, int seconds) : TimeSpan(0, hours, minutes, seconds, 0) {}

TimeSpan::TimeSpan(int days, int hours, int minutes, int seconds, int milliseconds) {
  // Each factor is widened before multiplying. Days alone can overflow 64 bits, from about 10.7
  // million upwards, and large parts of opposite sign may still cancel to a total that fits.
  __int128 t = static_cast<__int128>(days) * TicksPerDay + static_cast<__int128>(hours) * TicksPerHour +
               static_cast<__int128>(minutes) * TicksPerMinute + static_cast<__int128>(seconds) * TicksPerSecond +
               static_cast<__int128>(milliseconds) * TicksPerMillisecond;
  ticks_ = SpanFromWide(t).ticks_;
}

TimeSpan TimeSpan::FromDays(double v) { return SpanFromDouble(v, static_cast<double>(TicksPerDay), "Days"); }
TimeSpan TimeSpan::FromHours(double v) { return SpanFromDouble(v, static_cast<double>(TicksPerHour), "Hours"); }
TimeSpan TimeSpan::FromMinutes(double v) { return SpanFromDouble(v, static_cast<double>(TicksPerMinute), "Minutes"); }
TimeSpan TimeSpan::FromSeconds(double v) { return SpanFromDouble(v, static_cast<double>(TicksPerSecond), "Seconds"); }
TimeSpan TimeSpan::FromMilliseconds(double v) {
  return SpanFromDouble(v, static_cast<double>(TicksPerMillisecond), "Milliseconds");
}

TimeSpan TimeSpan::Duration() const { return ticks_ < 0 ? -*this : *this; }
TimeSpan TimeSpan::operator-() const { return SpanFromWide(-static_cast<__int128>(ticks_)); }
TimeSpan TimeSpan::operator+(TimeSpan o) const { return SpanFromWide(static_cast<__int128>(ticks_) + o.ticks_); }
TimeSpan TimeSpan::operator-(TimeSpan o) const { return SpanFromWide(static_cast<__int128>(ticks_) - o.ticks_); }

std::string TimeSpan::ToString() const {
  // Negating in unsigned arithmetic also works for MinTicks, whose magnitude of 2^63 has no signed
  // 64-bit form.
  uint64_t mag = ticks_ < 0 ? 0 - static_cast<uint64_t>(ticks_) : static_cast<uint64_t>(ticks_);
  uint64_t days = mag / TicksPerDay;
  uint64_t rest = mag % TicksPerDay;
  std::string out = ticks_ < 0 ? "-" : "";
  if (days) out += fmt::format("{}.", days);
  // Whole days are already taken out, so the hours stay below 24. Minus 1 day, 2 hours, 3 minutes
  // and 4.5 seconds reads "-1.02:03:04.5000000".
  out += fmt::format("{:02}:{:02}:{:02}", rest / TicksPerHour, rest / TicksPerMinute % 60, rest / TicksPerSecond % 60);
  if (uint64_t frac = rest % TicksPerSecond) out += fmt::format(".{:07}", frac);
  return out;
}

// ---- calendar ----

bool DateTime::IsLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int DateTime::DaysInMonth(int year, int month) {
  static constexpr int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // Zero doubles as the "no such month" answer that IsValid tests for, and the check keeps the
  // table index within 0 to 11.
  if (year < 1 || year > 9999 || month < 1 || month > 12) return 0;
  return month == 2 && IsLeapYear(year) ? 29 : days[month - 1];
}

// Hour 24 and second 60 are refused, so a leap second does not count as valid.
bool DateTime::IsValid(int year, int month, int day, int hour, int minute, int second, int millisecond) {
  return DaysInMonth(year, month) > 0 && day >= 1 && day <= DaysInMonth(year, month) && hour >= 0 && hour < 24 &&
         minute >= 0 && minute < 60 && second >= 0 && second < 60 && millisecond >= 0 && millisecond < 1000;
}

// Days from civil and back, shifted so that day 0 is 0001-01-01 (Hinnant's algorithms with the
// year starting in March).
int64_t DateTime::DaysFromCivil(int year, int month, int day) {
  // January and February count as the end of the previous year, which puts the leap day last and
  // keeps it from shifting any other month.
  int64_t y = year - (month <= 2 ? 1 : 0);
  // Division truncates towards zero, so negative years are moved down by 399 first to get the
  // floor.
  int64_t era = (y >= 0 ? y : y - 399) / 400;
  int64_t yoe = y - era * 400;
  // Months run from March = 0, and (153 * m + 2) / 5 gives the days before each: 0 for March, 31
  // for April, 61 for May.
  int64_t doy = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
  int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  // 146097 is the number of days in 400 years. For 2000-03-01 the era is 5 and doe is 0, so the
  // result is 5 * 146097 - 306 = 730179.
  return era * 146097 + doe - 306;  // 0000-03-01 is day 0 of the era count; 0001-01-01 is 306 days on
}

void DateTime::CivilFromDays(int64_t days, int& year, int& month, int& day) {
  int64_t z = days + 306;
  int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  int64_t doe = z - era * 146097;
  // The divisions take out the leap days so that 365 divides evenly into years. The last term
  // matters on the final day of an era: doe 146096 gives 145999 / 365 = 399, where without it
  // 146000 / 365 would give year 400.
  int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  // Inverts the month formula of DaysFromCivil; mp is again 0 for March and 11 for February.
  int64_t mp = (5 * doy + 2) / 153;
  day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  // January and February get back the year that the March-based count took from them.
  year = static_cast<int>(yoe + era * 400 + (month <= 2 ? 1 : 0));
}

// The path for computed tick counts: one outside the calendar is logged and moved to the nearer
// end.
DateTime::DateTime(int64_t ticks, DateTimeKind kind) : ticks_(ClampTicks(ticks, "a tick count")), kind_(kind) {}

DateTime::DateTime(int year, int month, int day, DateTimeKind kind) : DateTime(year, month, day, 0, 0, 0, 0, kind) {}

DateTime::DateTime(int year, int month, int day, int hour, int minute, int second, DateTimeKind kind)
    : DateTime(year, month, day, hour, minute, second, 0, kind) {}

DateTime::DateTime(int year, int month, int day, int hour, int minute, int second, int millisecond,
                   DateTimeKind kind)
    : kind_(kind) {
  if (!IsValid(year, month, day, hour, minute, second, millisecond)) {
    Debug::Errorf("DateTime: {:04}-{:02}-{:02} {:02}:{:02}:{:02}.{:03} is not a valid date and time; using {}", year,
                  month, day, hour, minute, second, millisecond, "0001-01-01");
    // ticks_ keeps its default of 0, which is 0001-01-01, while the requested kind stays set.
    return;
  }
  // The checks above keep this sum within 0 to MaxTicks, so it needs no clamping.
  ticks_ = DaysFromCivil(year, month, day) * TicksPerDay + hour * TicksPerHour + minute * TicksPerMinute +
           second * TicksPerSecond + millisecond * TicksPerMillisecond;
}

int DateTime::Year() const {
  int y, m, d;
  CivilFromDays(ticks_ / TicksPerDay, y, m, d);
  return y;
}
int DateTime::Month() const {
  int y, m, d;
  CivilFromDays(ticks_ / TicksPerDay, y, m, d);
  return m;
}
int DateTime::Day() const {
  int y, m, d;
  CivilFromDays(ticks_ / TicksPerDay, y, m, d);
  return d;
}
int DateTime::DayOfYear() const {
  int y = Year();
  // Counts from January 1 of the same year, giving 1 to 366.
  return static_cast<int>(ticks_ / TicksPerDay - DaysFromCivil(y, 1, 1)) + 1;
}

DateTime DateTime::Add(TimeSpan span) const {
  return DateTime(ClampTicks(static_cast<__int128>(ticks_) + span.Ticks(), "adding a time span"), kind_);
}

DateTime DateTime::AddMonths(int months) const {
  int y, m, d;
  CivilFromDays(ticks_ / TicksPerDay, y, m, d);
  // Counts months from year 0, so year carries need no special case. 2024-01-31 plus 1 month gives
  // 24289, which is year 2024 with remainder 1, so February, and the day is cut to 29.
  int64_t index = static_cast<int64_t>(y) * 12 + (m - 1) + months;
  // A negative index is sent to the early return below, so the remainder taken later is of a
  // positive number.
  int64_t ny = index >= 0 ? index / 12 : -1;
  if (ny < 1 || ny > 9999) {
    Debug::Errorf("DateTime.AddMonths: {} months from {} goes past the calendar; using the nearest end", months,
                  ToString());
    // The whole value becomes the calendar's end; the original day and time of day are not kept.
    return DateTime(ny < 1 ? MinTicks : MaxTicks, kind_);
  }
  int nm = static_cast<int>(index % 12) + 1;
  int nd = std::min(d, DaysInMonth(static_cast<int>(ny), nm));
  return DateTime(DaysFromCivil(static_cast<int>(ny), nm, nd) * TicksPerDay + ticks_ % TicksPerDay, kind_);
}

// ---- clock-dependent ----

DateTime DateTime::UtcNow() { return Clocks::Get()->UtcNow(); }
DateTime DateTime::Now() { return Clocks::Get()->LocalNow(); }
// Date() keeps the kind, so this is midnight with whatever kind Now() returned.
DateTime DateTime::Today() { return Now().Date(); }

DateTime DateTime::ToUniversalTime() const { return ToUniversalTime(*Clocks::Get()); }
DateTime DateTime::ToLocalTime() const { return ToLocalTime(*Clocks::Get()); }

DateTime DateTime::ToUniversalTime(const Clock& clock) const {
  if (kind_ == DateTimeKind::Utc) return *this;
  // Local time is UTC plus the offset, so going to UTC subtracts it. The offset is looked up for
  // this value as it stands, kind included.
  __int128 t = static_cast<__int128>(ticks_) - clock.LocalUtcOffset(*this).Ticks();
  // Near the calendar's ends the shift is cut off silently, as the original does.
  return DateTime(static_cast<int64_t>(std::clamp<__int128>(t, MinTicks, MaxTicks)), DateTimeKind::Utc);
}

DateTime DateTime::ToLocalTime(const Clock& clock) const {
  if (kind_ == DateTimeKind::Local) return *this;
  // The same ticks relabelled as Utc, so that the clock looks up the offset for a UTC instant even
  // when this value is Unspecified.
  DateTime utc(ticks_, DateTimeKind::Utc);
  __int128 t = static_cast<__int128>(ticks_) + clock.LocalUtcOffset(utc).Ticks();
  return DateTime(static_cast<int64_t>(std::clamp<__int128>(t, MinTicks, MaxTicks)), DateTimeKind::Local);
}

int64_t DateTime::ToBinary() const { return ToBinary(*Clocks::Get()); }

int64_t DateTime::ToBinary(const Clock& clock) const {
  if (kind_ == DateTimeKind::Utc) return ticks_ | KindUtcBit;
  if (kind_ == DateTimeKind::Unspecified) return ticks_;
  // Storing the UTC instant lets the value be read back in another zone. At offset +2 h, 00:30 on
  // 0001-01-01 gives minus 1.5 h, or -54,000,000,000 ticks.
  int64_t stored = ticks_ - clock.LocalUtcOffset(*this).Ticks();
  // A UTC instant before year 1 (a local time just after midnight of 0001-01-01 east of UTC)
  // wraps into the top of the tick range, where FromBinary looks for it.
  if (stored < 0) stored += TicksCeiling;
  // Bit 63 is the sign bit, so the binary form of a Local value is a negative number.
  return static_cast<int64_t>(static_cast<uint64_t>(stored) | LocalBit);
}

// Writes out on success only, and logs nothing itself for rejected data.
bool DateTime::TryFromBinary(int64_t data, const Clock& clock, DateTime& out) {
  if (static_cast<uint64_t>(data) & LocalBit) {
    int64_t ticks = data & TicksMask;
    // Undoes the wrap of ToBinary. No valid instant lies in the last day below 2^62, so a count
    // there stands for a time before year 1: 2^62 - 54,000,000,000 becomes -54,000,000,000 again.
    if (ticks > TicksCeiling - TicksPerDay) ticks -= TicksCeiling;
    TimeSpan offset;
    // An instant outside the calendar cannot be made into a DateTime, so the offset is taken at
    // the nearest end. With +2 h the example comes back as 00:30.
    if (ticks < MinTicks)
      offset = clock.LocalUtcOffset(DateTime(MinTicks, DateTimeKind::Local));
    else if (ticks > MaxTicks)
      offset = clock.LocalUtcOffset(DateTime(MaxTicks, DateTimeKind::Local));
    else
      offset = clock.LocalUtcOffset(DateTime(ticks, DateTimeKind::Utc));
    ticks += offset.Ticks();
    // Small times wrap to the same time of day, as the original's parser treats them.
    if (ticks < 0) ticks += TicksPerDay;
    if (ticks < MinTicks || ticks > MaxTicks) return false;
    out = DateTime(ticks, DateTimeKind::Local);
    return true;
  }
  int64_t ticks = data & TicksMask;
  // Checked here because the constructor would log and clamp a bad count instead of reporting
  // failure.
  if (ticks > MaxTicks) return false;
  out = DateTime(ticks, (data & KindUtcBit) ? DateTimeKind::Utc : DateTimeKind::Unspecified);
  return true;
}

DateTime DateTime::FromBinary(int64_t data) { return FromBinary(data, *Clocks::Get()); }

DateTime DateTime::FromBinary(int64_t data, const Clock& clock) {
  DateTime out;
  if (!TryFromBinary(data, clock, out)) {
    Debug::Errorf("DateTime.FromBinary: {} names no valid date; using 0001-01-01", data);
    // A fresh value, so a failed read comes back as Unspecified.
    return DateTime();
  }
  return out;
}

// ---- text ----

std::string DateTime::ToString() const { return Culture::Invariant().Format(*this, "G"); }
std::string DateTime::ToString(std::string_view format) const { return Culture::Invariant().Format(*this, format); }
bool DateTime::TryParse(std::string_view text, DateTime& out) { return Culture::Invariant().TryParse(text, out); }

DateTime DateTime::Parse(std::string_view text) {
  DateTime out;
  if (!TryParse(text, out)) {
    Debug::Errorf("DateTime.Parse: \"{}\" is not a date and time; using 0001-01-01", text);
    return DateTime();
  }
  return out;
}

}  // namespace engine
