// The consent rules over the stored answer and the device's UTC offset, and the popup's buttons.
#include <gtest/gtest.h>

#include "engine/core/clock.h"
#include "engine/core/engine.h"
#include "engine/core/gameobject.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/prefs/prefs.h"
#include "services/gdpr_popup.h"

using engine::DateTime;
using engine::DateTimeKind;
using engine::FakeClock;
using engine::PlayerPrefs;
using engine::TimeSpan;

namespace {

// The rule tests store an answer under "gdprnew", or none, put a fake clock with a UTC offset in
// force and then ask the two static rules. The popup tests call the button handlers of a real
// component in a running engine and follow the stored answer, the opened address and the life of
// the popup's object. The stored keys are shared by all of this, so a test that depends on the
// answer clears them first.
struct RuleCase {
  const char* name;
  int stored;  // -1: no key
  double offsetHours;
  bool popup, consent;
};

class ConsentRules : public ::testing::TestWithParam<RuleCase> {};

// A stored value of -1 means the key is left out altogether, which is how an unanswered popup
// looks to the rules.
TEST_P(ConsentRules, FollowTheAnswerAndTheOffset) {
  const RuleCase& c = GetParam();
  PlayerPrefs::DeleteAll();
  if (c.stored != -1) PlayerPrefs::SetInt("gdprnew", c.stored);
  // Must be in force before the rules are asked, since they take the offset from the current
  // clock; it stays so until the test ends.
  engine::ScopedClock clock(std::make_shared<FakeClock>(DateTime(2026, 6, 1, 12, 0, 0, DateTimeKind::Utc),
                                                        TimeSpan::FromHours(c.offsetHours)));
  EXPECT_EQ(GDPRPopup::CanDisplayGDPRPopup(), c.popup);
  EXPECT_EQ(GDPRPopup::IsUserAllowAdsConsent(), c.consent);
}

// The popup band includes both ends: 0 and +3 show it, -1 and +3:30 do not. With no answer,
// consent is the opposite of the popup: false inside the band, true outside. A stored 1 or 0 hides
// the popup and decides consent at any offset.
INSTANTIATE_TEST_SUITE_P(
    Table, ConsentRules,
    ::testing::Values(RuleCase{"UnansweredAtZero", -1, 0.0, true, false},
                      RuleCase{"UnansweredAtThree", -1, 3.0, true, false},
                      RuleCase{"UnansweredAtOneAndAHalf", -1, 1.5, true, false},
                      RuleCase{"UnansweredAtThreeThirty", -1, 3.5, false, true},
                      RuleCase{"UnansweredAtMinusOne", -1, -1.0, false, true},
                      RuleCase{"AgreedInside", 1, 2.0, false, true},
                      RuleCase{"AgreedOutside", 1, 9.0, false, true},
                      RuleCase{"DeniedInside", 0, 1.0, false, false},
                      // A denial stays a denial after the device moves to another zone.
                      RuleCase{"DeniedThenMovedOutside", 0, -5.0, false, false},
                      RuleCase{"DeniedThenMovedEast", 0, 5.5, false, false}),
    [](const ::testing::TestParamInfo<RuleCase>& i) { return std::string(i.param.name); });

TEST(ConsentRules, DaylightSavingMovesTheOffsetWithTheLocalClock) {
  PlayerPrefs::DeleteAll();
  // +3 in summer, +2 in winter; the popup band ends at +3 included.
  auto clock = std::make_shared<FakeClock>(DateTime(2026, 7, 1, 12, 0, 0, DateTimeKind::Utc), TimeSpan::Zero());
  // The offset is +3:30 from 29 March and +2 again from 25 October. 1 July therefore falls past
  // the band's end at +3, and 1 December inside it.
  clock->SetOffsetRule(FakeClock::Transitions(
      TimeSpan::FromHours(2), {{DateTime(2026, 3, 29, 1, 0, 0, DateTimeKind::Utc), TimeSpan::FromHours(3.5)},
                               {DateTime(2026, 10, 25, 1, 0, 0, DateTimeKind::Utc), TimeSpan::FromHours(2)}}));
  engine::ScopedClock scoped(clock);
  EXPECT_FALSE(GDPRPopup::CanDisplayGDPRPopup());  // +3:30 in summer
  // Only the time moves; the clock and the empty prefs stay the same. The rule must therefore work
  // out the offset at each call and not keep an earlier one.
  clock->SetUtcNow(DateTime(2026, 12, 1, 12, 0, 0, DateTimeKind::Utc));
  EXPECT_TRUE(GDPRPopup::CanDisplayGDPRPopup());  // +2 in winter
}

TEST(ConsentPopup, AnswersAreStoredAndThePopupGoesHalfASecondLater) {
  for (auto [button, stored] : {std::pair{"OnClickAgree", 1}, std::pair{"OnClickDeny", 0}}) {
    // A new engine for each button, so the second pass does not start with objects or time from
    // the first.
    engine::Engine engine;
    engine::Debug::SetConsoleEnabled(false);
    PlayerPrefs::DeleteAll();
    engine::GameObject* go = engine::GameObject::Create("GDPRPopup");
    auto* popup = go->AddComponent<GDPRPopup>();
    // The reference turns false once the object is destroyed, so it can still be tested after the
    // popup has gone.
    engine::Ref<engine::GameObject> ref = go;
    engine::LogCapture log;
    if (stored == 1) popup->OnClickAgree();
    else popup->OnClickDeny();
    EXPECT_EQ(PlayerPrefs::GetInt("gdprnew", -1), stored) << button;
    EXPECT_TRUE(log.Contains("no mediation binding")) << "no binding in this scene";
    // 0.4 s and then 0.2 s more put one check on each side of the half second: the popup is there
    // at 0.4 s and gone by 0.6 s.
    engine.RunSeconds(0.4f);
    EXPECT_TRUE(ref) << button;
    engine.RunSeconds(0.2f);
    EXPECT_FALSE(ref) << button;
    engine::Debug::SetConsoleEnabled(true);
  }
}

TEST(ConsentPopup, PrivacyOpensThePolicyPageAndThePopupStays) {
  engine::Engine engine;
  // Static because the handler's lambda captures nothing and could not reach an ordinary local
  // variable.
  static std::string opened;
  engine::Application::SetOpenURLHandler([](const std::string& url) { opened = url; });
  engine::GameObject* go = engine::GameObject::Create("GDPRPopup");
  engine::Ref<engine::GameObject> ref = go;
  go->AddComponent<GDPRPopup>()->OnclickPrivacy();
  // Twice the half second after which an answered popup goes, so a popup still there was not
  // closed by this button.
  engine.RunSeconds(1.0f);
  EXPECT_EQ(opened, "https://www.example.com/privacy-policy");  // assets/config/ads.json
  EXPECT_TRUE(ref);
  // The handler is set on the application as a whole, so it is taken off again before other tests
  // run.
  engine::Application::SetOpenURLHandler(nullptr);
}

}  // namespace
