// The hub's coin counter (the stored sum kept in the int range, the count-up of 10 coins a frame
// in game time, a replaced count), the developer cheat, the coin pool's size, the first-start
// badge, the haptics switch, the role label that SelectRole sets and the label Init fills.
#include <gtest/gtest.h>

#include "engine/core/random.h"

#include <climits>
#include <cmath>
#include <memory>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/templates.h"
#include "engine/core/time.h"
#include "engine/prefs/prefs.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"
#include "engine/ui/sprite.h"
#include "engine/ui/text.h"
#include "gameplay/audio/sfx_script.h"
#include "screens/game_play_ui.h"
#include "screens/main_menu_panel.h"
#include "screens/ui_manager.h"
#include "sdk/haptics/haptics.h"

using namespace engine;

namespace {

// Exercises the hub and its small helpers by storing a value, calling a method and stepping the
// engine by hand, so game time passes only in the Frame and Run calls. The coin tests compare two
// values that differ for a while: the stored sum, which takes the whole amount at once, and the
// label, which climbs to it over several frames. The fixture gives its tests one hub with a coin
// label, and the remaining tests build their own engine. Time scale, developer switch and haptics
// are set through static calls, so tests that change them put them back.
constexpr float kDt = 1.0f / 60.0f;

struct HubTest : ::testing::Test {
  Engine engine;
  UIManager* hub = nullptr;
  Text* label = nullptr;

  void SetUp() override {
    Debug::SetConsoleEnabled(false);
    PlayerPrefs::DeleteAll();
    GameObject* go = GameObject::Create("Canvas");
    hub = go->AddComponent<UIManager>();
    label = GameObject::Create("CoinText", go->transform())->AddComponent<Text>();
    hub->coinText = label;
  }
  void TearDown() override {
    // Two of the tests stop time; a scale of 0 must not reach the next test.
    Time::SetTimeScale(1.0f);
    Debug::SetConsoleEnabled(true);
  }
  int Coins() const { return PlayerPrefs::GetInt("Coin", 0); }
};

// Sums beyond the int range are held at its ends: INT_MAX - 5 plus 100 stays at INT_MAX, shown as
// 2.1B. Zero is no limit, so 100 - 250 is stored as -150. A null label means that the text is not
// checked for that case.
TEST_F(HubTest, UpdateCoinKeepsTheSumInTheStoredRange) {
  struct Case { int stored, amount, want; const char* label; };
  for (Case c : {Case{100, 25, 125, "125"}, Case{100, -250, -150, "-150"},
                 Case{INT_MAX - 5, 100, INT_MAX, "2.1B"}, Case{INT_MIN + 5, -100, INT_MIN, nullptr},
                 Case{INT_MAX, INT_MAX, INT_MAX, "2.1B"}}) {
    PlayerPrefs::SetInt("Coin", c.stored);
    hub->UpdateCoin(c.amount);
    EXPECT_EQ(Coins(), c.want) << c.stored << " + " << c.amount;
    if (c.label) {
      EXPECT_EQ(label->text, c.label) << c.stored << " + " << c.amount;
    }
  }
}

// The call itself takes the first step, from 100 to 110. The next frame gives 120, and the one
// after would give 130 but is cut to the total of 125.
TEST_F(HubTest, CountUpStoresAtOnceAndCountsTenAFrameInGameTime) {
  PlayerPrefs::SetInt("Coin", 100);
  int done = 0;
  hub->CounterCoinText(25, [&] { ++done; });
  EXPECT_EQ(Coins(), 125) << "stored when the count starts";
  EXPECT_EQ(label->text, "110");
  std::vector<std::string> seen;
  for (int i = 0; i < 3; ++i) {
    engine.Frame(kDt);
    seen.push_back(label->text);
  }
  EXPECT_EQ(seen, (std::vector<std::string>{"120", "125", "125"}));
  EXPECT_EQ(done, 1);

  // A big count at time scale 0 stores its coins but the label waits.
  Time::SetTimeScale(0.0f);
  hub->CountEarnedCoinPickUp(1000);
  EXPECT_EQ(Coins(), 1125);
  const std::string frozen = label->text;
  // Frames still run here, but no game time passes, so the label must not move.
  engine.Run(30, kDt);
  EXPECT_EQ(label->text, frozen);
  Time::SetTimeScale(1.0f);
  // 1000 coins at 10 a frame need about 100 frames, so 120 are enough to reach 1125, shown as
  // 1.1K.
  engine.Run(120, kDt);
  EXPECT_EQ(label->text, "1.1K");
}

// Only 15 of the 100 coins fit below INT_MAX. The first step leaves 5, so adding another full 10
// would overflow the int and show a negative number; the minus sign is what the loop looks for. It
// also ends after 5 frames, so a count that never completes fails the test instead of hanging it.
TEST_F(HubTest, CountUpNearTheIntMaximumEndsOnTheTotal) {
  PlayerPrefs::SetInt("Coin", INT_MAX - 15);
  int done = 0;
  hub->CounterCoinText(100, [&] { ++done; });
  EXPECT_EQ(Coins(), INT_MAX);
  for (int i = 0; i < 5 && !done; ++i) {
    EXPECT_EQ(label->text.find('-'), std::string::npos) << label->text;
    engine.Frame(kDt);
  }
  EXPECT_EQ(done, 1);
  EXPECT_EQ(label->text, "2.1B");
}

// The second count adds to the stored 100, not to the lower number the label has reached, which
// gives 150. Its 20 frames would be enough even from 0, as 150 coins take 15 steps. The completion
// of the replaced count is dropped, not run early or late.
TEST_F(HubTest, ASecondCountReplacesTheFirstWithoutItsCompletion) {
  PlayerPrefs::SetInt("Coin", 0);
  int first = 0, second = 0;
  hub->CounterCoinText(100, [&] { ++first; });
  engine.Run(2, kDt);
  hub->CounterCoinText(50, [&] { ++second; });
  EXPECT_EQ(Coins(), 150);
  engine.Run(20, kDt);
  EXPECT_EQ(first, 0);
  EXPECT_EQ(second, 1);
  EXPECT_EQ(label->text, "150");
  // A zero count ends within the call.
  hub->CounterCoinText(0, [&] { ++second; });
  EXPECT_EQ(second, 2);
}

TEST_F(HubTest, CheatShowsPlainDigitsUntilTheNextUpdate) {
  // The switch is on only around the click, so that it does not reach other tests.
  Application::SetDeveloperMode(true);
  hub->OnClickCheat();
  Application::SetDeveloperMode(false);
  EXPECT_EQ(Coins(), 100000000);
  EXPECT_EQ(PlayerPrefs::GetInt("isCheat", 0), 1);
  EXPECT_EQ(label->text, "100000000");
  // Adding 0 leaves the sum alone but writes the label again in its short form.
  hub->UpdateCoin(0);
  EXPECT_EQ(label->text, "100M");
}

TEST_F(HubTest, WithoutTheDeveloperSwitchTheCheatChangesNothing) {
  PlayerPrefs::SetInt("Coin", 5);
  // Puts 5 on the label first, so that the check below can tell whether the cheat touched it.
  hub->UpdateCoin(0);
  LogCapture log;
  hub->OnClickCheat();  // reached by its registered name, say
  EXPECT_EQ(Coins(), 5);
  EXPECT_FALSE(PlayerPrefs::HasKey("isCheat"));
  EXPECT_EQ(label->text, "5");
  EXPECT_TRUE(log.Contains("developer switch is off", LogLevel::Warning));
}

TEST(CoinPool, MakesACopyForEveryIndexBelowTheCount) {
  Debug::SetConsoleEnabled(false);
  Templates::Register("TestCoin", [] { return GameObject::Create("TestCoin"); });
  struct Case { float number; size_t copies; };
  for (Case c : {Case{12, 12}, Case{12.5f, 13}, Case{0, 0}, Case{-3, 0}}) {
    Engine engine;
    GameObject* go = GameObject::Create("Pool");
    // The object is off while the fields are set, because the pool is filled when it is switched
    // on; on an active object the fields would come too late.
    go->SetActive(false);
    auto* pool = go->AddComponent<CoinPool>();
    pool->CoinImage = TemplateRef("TestCoin");
    pool->numberPool = c.number;
    go->SetActive(true);
    EXPECT_EQ(pool->listUiCoin.size(), c.copies) << c.number;
  }
  Debug::SetConsoleEnabled(true);
}

TEST_F(HubTest, CoinBurstFliesOutAndIntoTheIconAndRunsItsStepsAtOnce) {
  engine::Random::InitState(1234);  // the burst scatters its coins at random: the same scatter every run
  Templates::Register("TestBurstCoin", [] { return GameObject::Create("TestBurstCoin"); });
  GameObject* icon = GameObject::CreateWith(std::make_unique<RectTransform>(), "CoinIcon");
  icon->transform()->SetPosition(Vector3(900, 1800, 0));
  // The cast holds because the icon was created with a RectTransform as its transform.
  hub->CoinIcon = static_cast<RectTransform*>(icon->transform());
  GameObject* done = GameObject::Create("Done");
  int actions = 0;

  // An empty pool moves nothing and runs neither step.
  hub->SetUp(Vector3(500, 500, 0), done, [&] { ++actions; });
  EXPECT_EQ(actions, 0);
  EXPECT_TRUE(done->activeSelf());

  GameObject* poolObject = GameObject::Create("CoinPool");
  poolObject->SetActive(false);
  auto* pool = poolObject->AddComponent<CoinPool>();
  pool->CoinImage = TemplateRef("TestBurstCoin");
  pool->numberPool = 3;
  poolObject->SetActive(true);
  // The copies are hidden so that the check after SetUp shows that the burst itself switches them
  // on.
  for (auto& c : pool->listUiCoin) c->SetActive(false);
  hub->coinPool = pool;
  hub->SetUp(Vector3(500, 500, 0), done, [&] { ++actions; });
  // No frame has run yet: the action and the hiding of the object happen within the call and do
  // not wait for the coins to land.
  EXPECT_EQ(actions, 1);
  EXPECT_FALSE(done->activeSelf());
  for (auto& c : pool->listUiCoin) EXPECT_TRUE(c->activeSelf());
  // By now the outward flight is over, and each coin lies within 350 units of the start point on
  // both axes. The further 0.6 s below cover the flight into the icon.
  engine.RunSeconds(0.76f, kDt);
  for (auto& c : pool->listUiCoin) {
    const Vector3 p = c->transform()->position();
    EXPECT_LE(std::abs(p.x - 500), 350.0f);
    EXPECT_LE(std::abs(p.y - 500), 350.0f);
  }
  engine.RunSeconds(0.6f, kDt);
  for (auto& c : pool->listUiCoin) {
    EXPECT_FALSE(c->activeSelf()) << "hidden at the end of its flight";
    EXPECT_LT((c->transform()->position() - Vector3(900, 1800, 0)).magnitude(), 0.01f);
  }
}

TEST_F(HubTest, InitWritesTheFillPercentIntoItsLabel) {
  hub->fillText = GameObject::Create("fillText", hub->transform())->AddComponent<Text>();
  hub->latestFillBarPercent = 35;
  hub->Init();
  EXPECT_EQ(hub->fillText->text, "35%");
  hub->fillText = nullptr;
  hub->Init();  // no label set in the scene: nothing to write
}

// SelectRole with and without a chosen role: the label, its colour, the picture at its native
// size, the role choice closed, or time and the boosters given back; the click haptic either way.
TEST_F(HubTest, SelectRoleSetsTheRoleLabelOrGivesBackTimeAndBoosters) {
  // The scripted haptics record each impact, so the test can check its kind and the number of
  // calls.
  auto haptics = sdk::Haptics::UseScripted();
  auto* haptic = GameObject::Create("Haptics")->AddComponent<HapticController>();
  haptic->vibra = true;
  SpriteRegistry::Register("role_test_picture", 120, 80);
  Transform* canvas = hub->transform();
  auto* menu = GameObject::Create("Menu", canvas)->AddComponent<MainMenuPanel>();
  menu->chooseRole = GameObject::Create("chooseRole", canvas);
  hub->mainMenuPanel = menu;
  auto* hud = GameObject::CreateWith(std::make_unique<RectTransform>(), "Hud", canvas)->AddComponent<GamePlayUI>();
  for (int i = 0; i < 3; ++i) {
    BoosterButton b;
    b.Button = GameObject::CreateWith(std::make_unique<RectTransform>(), "Booster", hud->transform())->AddComponent<Button>();
    // The boosters start disabled, so that enabling them can be seen; choosing a role must leave
    // them as they are.
    b.Button->interactable = false;
    hud->boosterButtons.push_back(b);
  }
  hub->gameplayPanel = hud;
  hub->chooseRoleText = GameObject::Create("chooseRoleText", canvas)->AddComponent<Text>();
  hub->chooseRoleText->text = "?";
  for (const char* t : {"SEEKER", "HUNTER", "CAPTAIN"}) {
    Text* l = GameObject::Create(t, canvas)->AddComponent<Text>();
    l->text = t;
    hub->sRoleTexts.emplace_back(l);
  }
  GameObject* picture = GameObject::CreateWith(std::make_unique<RectTransform>(), "charChooseRoleImage", canvas);
  hub->charChooseRoleImage = picture->AddComponent<Image>();
  const Color red(0.8f, 0.1f, 0.1f);

  // Index 1 picks the second of the three role texts, HUNTER.
  hub->SelectRole(red, "role_test_picture", 1, true);
  EXPECT_EQ(hub->chooseRoleText->text, "HUNTER");
  EXPECT_EQ(hub->chooseRoleText->color, red);
  EXPECT_EQ(hub->charChooseRoleImage->sprite, "role_test_picture");
  auto* rt = static_cast<RectTransform*>(picture->transform());
  EXPECT_EQ(rt->sizeDelta(), Vector2(120, 80)) << "the picture takes its native size";
  EXPECT_FALSE(menu->chooseRole->activeSelf());
  for (auto& b : hud->boosterButtons) EXPECT_FALSE(b.Button->interactable);
  EXPECT_EQ(haptics->kinds(), std::vector<sdk::HapticKind>{sdk::HapticKind::Medium});

  // An index past the texts keeps the label and closes the choice all the same.
  menu->chooseRole->SetActive(true);
  LogCapture log;
  // The valid indices are 0 to 2, so 3 is the first one past the end. It logs an error instead of
  // reading outside the list.
  hub->SelectRole(Color::white(), "role_test_picture", 3, true);
  EXPECT_EQ(hub->chooseRoleText->text, "HUNTER");
  EXPECT_TRUE(log.Contains("SelectRole", LogLevel::Error));
  EXPECT_FALSE(menu->chooseRole->activeSelf());

  Time::SetTimeScale(0.0f);
  menu->chooseRole->SetActive(true);
  // The last argument says that no role was chosen. Index 0 is valid, yet the label must stay
  // HUNTER and not turn into SEEKER.
  hub->SelectRole(Color::white(), "", 0, false);
  EXPECT_EQ(Time::timeScale(), 1.0f);
  for (auto& b : hud->boosterButtons) EXPECT_TRUE(b.Button->interactable);
  EXPECT_TRUE(menu->chooseRole->activeSelf()) << "without a role the choice stays";
  EXPECT_EQ(hub->chooseRoleText->text, "HUNTER");
  // All three calls gave the click haptic, the one with the bad index included.
  EXPECT_EQ(haptics->calls().size(), 3u);
  sdk::Haptics::Reset();
}

// The calls go through the base class pointer, so both controllers have to derive from
// UIController and react to its switch in both directions.
TEST(UIController, TheShopAndLobbyControllersArePanels) {
  Engine engine;
  GameObject* shop = GameObject::Create("Shop");
  GameObject* lobby = GameObject::Create("Lobby");
  UIController* panels[] = {shop->AddComponent<SkinShopController>(), lobby->AddComponent<MainLobbyUI>()};
  for (UIController* p : panels) {
    p->_SetActive(false);
    EXPECT_FALSE(p->gameObject()->activeSelf());
    p->_SetActive(true);
    EXPECT_TRUE(p->gameObject()->activeSelf());
  }
}

// A stored 0 shows noicon and is raised to 1, so the next start shows the icon. 1 stays as it is,
// and 7 is neither shown nor overwritten.
TEST(ClaimFirstTime, FirstStartShowsNoIconLaterOnesTheIcon) {
  struct Case { int stored; bool icon, noicon; int after; };
  // The editor leaves both hidden; an unknown value keeps them so.
  for (Case c : {Case{0, false, true, 1}, Case{1, true, false, 1}, Case{7, false, false, 7}}) {
    PlayerPrefs::DeleteAll();
    Engine engine;
    PlayerPrefs::SetInt("ClaimFirstTime", c.stored);
    GameObject* icon = GameObject::Create("icon");
    GameObject* noicon = GameObject::Create("noicon");
    icon->SetActive(false);
    noicon->SetActive(false);
    auto* badge = GameObject::Create("Badge")->AddComponent<ClaimFirstTime>();
    // The two objects are set after the badge is added but before the first frame, which is when
    // it reads the store and picks one.
    badge->icon = icon;
    badge->noicon = noicon;
    engine.Frame(kDt);
    EXPECT_EQ(icon->activeSelf(), c.icon) << c.stored;
    EXPECT_EQ(noicon->activeSelf(), c.noicon) << c.stored;
    EXPECT_EQ(PlayerPrefs::GetInt("ClaimFirstTime", 0), c.after) << c.stored;
  }
}

TEST(HapticController, ImpactsOnlyWhenVibraIsSet) {
  Debug::SetConsoleEnabled(false);
  for (bool vibra : {false, true}) {
    Engine engine;
    auto haptics = sdk::Haptics::UseScripted();
    auto* h = GameObject::Create("Haptics")->AddComponent<HapticController>();
    h->vibra = vibra;
    h->ClickHaptic();
    h->LightHaptic();
    // The coroutine's heavy impact comes after a delay: one frame later only the medium and light
    // ones are recorded, and 0.12 s more brings the third. With vibra off none of the three may
    // arrive, the delayed one included.
    h->StartCoroutine(h->Haptic());
    engine.Frame(kDt);
    EXPECT_EQ(haptics->calls().size(), vibra ? 2u : 0u);
    engine.RunSeconds(0.12f, kDt);
    const std::vector<sdk::HapticKind> all{sdk::HapticKind::Medium, sdk::HapticKind::Light, sdk::HapticKind::Heavy};
    EXPECT_EQ(haptics->kinds(), vibra ? all : std::vector<sdk::HapticKind>{});
  }
  sdk::Haptics::Reset();
  Debug::SetConsoleEnabled(true);
}

}  // namespace
