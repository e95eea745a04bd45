// Wall clocks behind an interface (UTC now, local now, the local UTC offset at an instant), the
// system implementation over the TZ database, a settable one for tests, and the global accessor.
#pragma once
#include <functional>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

#include "engine/core/datetime.h"

namespace engine {

class Clock {
 public:
  virtual ~Clock() = default;
  virtual DateTime UtcNow() const = 0;
  // Local time minus UTC at `instant`. A Utc value is looked up as it stands; a Local or
  // Unspecified value is read as local wall-clock time. Wall times that occur twice (clocks set
  // back) and wall times skipped (clocks set forward) take the smaller of the two offsets around
  // them, which is the standard time of daylight-saving zones, as the original does.
  virtual TimeSpan LocalUtcOffset(DateTime instant) const = 0;
  // UTC now shifted by the offset at that instant, of kind Local.
  virtual DateTime LocalNow() const;

 protected:
  // Offset for a local wall time, given the offset as a function of the UTC instant.
  static TimeSpan OffsetForWallTime(DateTime wall, const std::function<TimeSpan(DateTime utc)>& offsetAtUtc);
};

// The machine's clock and time zone (TZ environment variable or /etc/localtime).
class SystemClock : public Clock {
 public:
  DateTime UtcNow() const override;
  TimeSpan LocalUtcOffset(DateTime instant) const override;
  static TimeSpan OffsetAtUtc(DateTime utc);
};

// A clock that shows what a test sets: a fixed UTC now (moved by hand) and a fixed offset or a
// rule that gives the offset for each UTC instant. Safe to use from several threads.
class FakeClock : public Clock {
 public:
  using OffsetRule = std::function<TimeSpan(DateTime utc)>;

  explicit FakeClock(DateTime utcNow = DateTime(2020, 1, 1, 12, 0, 0, DateTimeKind::Utc),
                     TimeSpan offset = TimeSpan::Zero());

  DateTime UtcNow() const override;
  TimeSpan LocalUtcOffset(DateTime instant) const override;

  // The kind of `utcNow` is ignored: it is taken as UTC.
  void SetUtcNow(DateTime utcNow);
  void Advance(TimeSpan span);
  void SetOffset(TimeSpan offset);
  void SetOffsetRule(OffsetRule rule);

  // A zone that starts at `initial` and changes at each UTC instant listed (in time order), e.g.
  // daylight saving: {{springUtc, +2h}, {autumnUtc, +1h}}.
  static OffsetRule Transitions(TimeSpan initial, std::vector<std::pair<DateTime, TimeSpan>> changes);

 private:
  mutable std::mutex mutex_;
  DateTime utcNow_;
  OffsetRule rule_;
};

// The clock the engine and the game read. The system clock until Set; Set(nullptr) restores it.
class Clocks {
 public:
  static std::shared_ptr<Clock> Get();
  static void Set(std::shared_ptr<Clock> clock);
};

// Puts a clock in place for a scope and restores the previous one; for tests.
class ScopedClock {
 public:
  explicit ScopedClock(std::shared_ptr<Clock> clock) : previous_(Clocks::Get()) { Clocks::Set(std::move(clock)); }
  ~ScopedClock() { Clocks::Set(previous_); }
  ScopedClock(const ScopedClock&) = delete;
  ScopedClock& operator=(const ScopedClock&) = delete;

 private:
  std::shared_ptr<Clock> previous_;
};

}  // namespace engine
