// The system clock over the C library's zone rules, the fake clock, and the global slot.
#include "engine/core/clock.h"

#include <algorithm>
#include <chrono>
#include <ctime>

namespace engine {

// Tells the time and the local offset from UTC, either from the machine or from values set by
// hand. Both clocks resolve offsets alike: a Utc instant goes straight to the offset function,
// while another kind goes through OffsetForWallTime, which probes that function around the wall
// time. The settable clock guards its time and rule with one mutex; the process-wide current clock
// sits behind a separate one and is created on first use.
DateTime Clock::LocalNow() const {
  DateTime utc = UtcNow();
  return utc.ToLocalTime(*this);
}

TimeSpan Clock::OffsetForWallTime(DateTime wall, const std::function<TimeSpan(DateTime utc)>& offsetAtUtc) {
  // Offsets are at most a day, so the offsets a day either side bracket any change near this
  // wall time. A candidate is right when the UTC instant it gives has that same offset.
  auto at = [&](int64_t ticks) {
    // The clamp keeps the day-wide probes inside the DateTime range for wall times near its two
    // ends.
    return offsetAtUtc(DateTime(std::clamp(ticks, DateTime::MinTicks, DateTime::MaxTicks), DateTimeKind::Utc));
  };
  int64_t t = wall.Ticks();
  TimeSpan before = at(t - TicksPerDay), after = at(t + TicksPerDay);
  bool beforeFits = at(t - before.Ticks()) == before;
  bool afterFits = at(t - after.Ticks()) == after;
  if (beforeFits && !afterFits) return before;
  if (afterFits && !beforeFits) return after;
  // Here both candidates fit or neither does. With +1h becoming +2h at 01:00 UTC, wall time 02:30
  // is skipped: +1h gives 01:30 UTC, where +2h holds, and +2h gives 00:30 UTC, where +1h holds, so
  // the result is +1h.
  return std::min(before, after);
}

// ---- SystemClock ----

DateTime SystemClock::UtcNow() const {
  auto since = std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::system_clock::now().time_since_epoch());
  // A tick is 100 ns, hence the division.
  return DateTime(DateTime::UnixEpochTicks + since.count() / 100, DateTimeKind::Utc);
}

TimeSpan SystemClock::OffsetAtUtc(DateTime utc) {
  int64_t rel = utc.Ticks() - DateTime::UnixEpochTicks;
  // Division truncates toward zero, so instants before 1970 need one second less: a `rel` of -1
  // tick must give second -1, not 0.
  int64_t secs = rel / TicksPerSecond - (rel % TicksPerSecond < 0 ? 1 : 0);
  std::time_t tt = static_cast<std::time_t>(secs);
  std::tm local{};
  // Without zone information for that instant the offset is taken as zero.
  if (!localtime_r(&tt, &local)) return TimeSpan::Zero();
  return TimeSpan::FromTicks(static_cast<int64_t>(local.tm_gmtoff) * TicksPerSecond);
}

TimeSpan SystemClock::LocalUtcOffset(DateTime instant) const {
  if (instant.Kind() == DateTimeKind::Utc) return OffsetAtUtc(instant);
  return OffsetForWallTime(instant, &SystemClock::OffsetAtUtc);
}

// ---- FakeClock ----

FakeClock::FakeClock(DateTime utcNow, TimeSpan offset)
    : utcNow_(DateTime::SpecifyKind(utcNow, DateTimeKind::Utc)), rule_([offset](DateTime) { return offset; }) {}

DateTime FakeClock::UtcNow() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return utcNow_;
}

TimeSpan FakeClock::LocalUtcOffset(DateTime instant) const {
  OffsetRule rule;
  {
    // The rule is copied under the lock and called after it is released, so a rule that reads this
    // clock does not deadlock.
    std::lock_guard<std::mutex> lock(mutex_);
    rule = rule_;
  }
  if (instant.Kind() == DateTimeKind::Utc) return rule(instant);
  return OffsetForWallTime(instant, rule);
}

void FakeClock::SetUtcNow(DateTime utcNow) {
  std::lock_guard<std::mutex> lock(mutex_);
  utcNow_ = DateTime::SpecifyKind(utcNow, DateTimeKind::Utc);
}

void FakeClock::Advance(TimeSpan span) {
  std::lock_guard<std::mutex> lock(mutex_);
  utcNow_ = utcNow_.Add(span);
}

void FakeClock::SetOffset(TimeSpan offset) {
  std::lock_guard<std::mutex> lock(mutex_);
  rule_ = [offset](DateTime) { return offset; };
}

void FakeClock::SetOffsetRule(OffsetRule rule) {
  // Calling an empty std::function throws, so an empty rule becomes a zero offset.
  if (!rule) rule = [](DateTime) { return TimeSpan::Zero(); };
  std::lock_guard<std::mutex> lock(mutex_);
  rule_ = std::move(rule);
}

FakeClock::OffsetRule FakeClock::Transitions(TimeSpan initial, std::vector<std::pair<DateTime, TimeSpan>> changes) {
  // Stable, so of two changes at the same instant the one listed last wins in the loop below.
  std::stable_sort(changes.begin(), changes.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  return [initial, changes = std::move(changes)](DateTime utc) {
    TimeSpan current = initial;
    for (const auto& [when, offset] : changes) {
      // A change counts from its own instant on: `utc` equal to `when` already gets the new
      // offset.
      if (utc < when) break;
      current = offset;
    }
    return current;
  };
}

// ---- Clocks ----

namespace {
std::mutex& SlotMutex() {
  static std::mutex m;
  return m;
}
std::shared_ptr<Clock>& Slot() {
  static std::shared_ptr<Clock> clock = std::make_shared<SystemClock>();
  return clock;
}
}  // namespace

std::shared_ptr<Clock> Clocks::Get() {
  std::lock_guard<std::mutex> lock(SlotMutex());
  // The caller shares ownership, so its clock stays alive after a later Set.
  return Slot();
}

void Clocks::Set(std::shared_ptr<Clock> clock) {
  if (!clock) clock = std::make_shared<SystemClock>();
  std::lock_guard<std::mutex> lock(SlotMutex());
  Slot() = std::move(clock);
}

}  // namespace engine
