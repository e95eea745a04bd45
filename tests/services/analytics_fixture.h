// The ad service fixture with a settable clock (2026-05-10 09:00 UTC, five hours behind UTC), for
// the analytics facade's tests.
#pragma once
#include <memory>

#include "engine/core/clock.h"
#include "services/ads_fixture.h"

namespace adtest {

struct AnalyticsTest : AdsFixture {
  std::shared_ptr<engine::FakeClock> clock = std::make_shared<engine::FakeClock>(
      engine::DateTime(2026, 5, 10, 9, 0, 0, engine::DateTimeKind::Utc), engine::TimeSpan::FromHours(-5));
  std::unique_ptr<engine::ScopedClock> scoped;
  FirebaseAnalyticsController* facade() { return FirebaseAnalyticsController::Instance(); }
  void SetUp() override {
    scoped = std::make_unique<engine::ScopedClock>(clock);
    AdsFixture::SetUp();
  }
  void TearDown() override {
    AdsFixture::TearDown();
    scoped.reset();
  }
};

}  // namespace adtest
