// The settings screen over a small UI: which button of each pair shows after a click, what the
// music, sound and vibration switches do to the sources, the haptics and the store, the nickname
// field and closing.
#include <gtest/gtest.h>

#include <memory>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/prefs/prefs.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "gameplay/audio/sfx_script.h"
#include "gameplay/game_controller1.h"
#include "gameplay/helper.h"
#include "screens/setting_panel.h"
#include "screens/ui_manager.h"

using engine::Button;
using engine::GameObject;
using engine::PlayerPrefs;

namespace {

// Builds a small settings screen with real sound components, presses its buttons and checks that
// three things agree: the values in PlayerPrefs, the state of the audio sources and haptic
// switches, and which button of a pair is the last sibling. Build makes the whole scene, so a
// stored value that the scene should start from has to be written before it is called. Tests that
// need haptics, the game controller or the hub add them after Build.
GameObject* UiNode(const std::string& name, engine::Transform* parent) {
  return GameObject::CreateWith(std::make_unique<engine::RectTransform>(), name, parent);
}

Button* MakeButton(const std::string& name, engine::Transform* parent) {
  GameObject* go = UiNode(name, parent);
  go->AddComponent<engine::Image>();
  return go->AddComponent<Button>();
}

// The button of a pair that is drawn on top.
bool OnTop(const Button* b) {
  // Later siblings are drawn over earlier ones, so the top button has the last index: 1 in a pair
  // of two.
  return b->transform()->GetSiblingIndex() == static_cast<int>(b->transform()->parent()->childCount()) - 1;
}

struct SettingPanelTest : ::testing::Test {
  engine::Engine engine;
  engine::AudioSource* music = nullptr;
  engine::AudioSource* effects = nullptr;
  SettingPanel* panel = nullptr;

  void SetUp() override {
    // With an empty store, a key that a test has not written reads as the default passed to GetInt
    // or GetString.
    PlayerPrefs::DeleteAll();
    engine::Debug::SetConsoleEnabled(false);
  }
  void TearDown() override { engine::Debug::SetConsoleEnabled(true); }

  void Build() {
    GameObject::Create("Helper")->AddComponent<Helper>();
    GameObject* bg = GameObject::Create("BgMusic");
    music = bg->AddComponent<engine::AudioSource>();
    music->clip = engine::AudioClip::CreateSilent("Music", 60.0f);
    // Creating the object must not start the music by itself, so that whether it plays depends on
    // the stored mute and on the test.
    music->playOnAwake = false;
    bg->AddComponent<BgScript>();
    GameObject* sfx = GameObject::Create("Sfx");
    effects = sfx->AddComponent<engine::AudioSource>();
    sfx->AddComponent<SfxScript>();
    GameObject::Create("AudioManager")->AddComponent<AudioManager>();

    GameObject* canvas = UiNode("Canvas", nullptr);
    canvas->AddComponent<engine::Canvas>();
    GameObject* screen = UiNode("Settings", canvas->transform());
    // The screen is switched off before the panel is added and on again at the end of Build, so
    // that what the panel does on opening finds all its buttons set.
    screen->SetActive(false);
    panel = screen->AddComponent<SettingPanel>();
    // The off button is created first and takes index 0, the on button index 1. A new pair
    // therefore shows its on button until the panel reorders it.
    auto pair = [&](const char* group, engine::Ref<Button>& on, engine::Ref<Button>& off) {
      GameObject* g = UiNode(group, screen->transform());
      off = MakeButton(std::string(group) + "Off", g->transform());
      on = MakeButton(std::string(group) + "On", g->transform());
    };
    pair("Music", panel->musicOnBtn, panel->musicOffBtn);
    pair("Sound", panel->soundOnBtn, panel->soundOffBtn);
    pair("Vibra", panel->vibraOnBtn, panel->vibraOffBtn);
    panel->rateUsBtn = MakeButton("RateUs", screen->transform());
    panel->changeNameBtn = MakeButton("ChangeName", screen->transform());
    panel->CloseButton = MakeButton("Close", screen->transform());
    GameObject* field = UiNode("NickName", screen->transform());
    field->AddComponent<engine::Image>();
    panel->nickNameTextField = field->AddComponent<engine::InputField>();
    engine.Run(1);  // first frames of the sound objects
    screen->SetActive(true);
  }
};

}  // namespace

// -1 stands for no stored value and must come first, while the store is still empty; later rounds
// overwrite the key. A missing key counts as on, and so does 1, but 2 reads as off.
TEST_F(SettingPanelTest, VibrationSettingIsReadOnCreationOnlyAsOne) {
  for (int stored : {-1, 0, 1, 2}) {
    if (stored >= 0) PlayerPrefs::SetInt("VibarIsOn", stored);
    GameObject* go = GameObject::Create("Settings");
    EXPECT_EQ(go->AddComponent<SettingPanel>()->vibraIsOn, stored == -1 || stored == 1) << stored;
  }
}

TEST_F(SettingPanelTest, MusicButtonsPauseAndPlayAndSwapWhichShows) {
  Build();
  music->Play();
  ASSERT_TRUE(OnTop(panel->musicOnBtn.get()));
  panel->musicOnBtn->Press();
  EXPECT_FALSE(music->isPlaying());
  EXPECT_TRUE(AudioManager::mute);
  // The default of -1 tells a key that was never written from a stored 0.
  EXPECT_EQ(PlayerPrefs::GetInt("MusicMute", -1), 1);
  EXPECT_TRUE(OnTop(panel->musicOffBtn.get()));

  panel->musicOffBtn->Press();
  EXPECT_TRUE(music->isPlaying());
  EXPECT_FALSE(AudioManager::mute);
  EXPECT_EQ(PlayerPrefs::GetInt("MusicMute", -1), 0);
  EXPECT_TRUE(OnTop(panel->musicOnBtn.get()));
}

// The button goes by whether the music is playing, not by the mute flag. Flipping the flag here
// would store 1 and leave the music silent.
TEST_F(SettingPanelTest, MusicPausedButNotMutedIsPlayedAgain) {
  Build();
  music->Pause();  // as the tap to play leaves it
  ASSERT_FALSE(music->isPlaying());
  panel->musicOnBtn->Press();
  EXPECT_TRUE(music->isPlaying());
  EXPECT_EQ(PlayerPrefs::GetInt("MusicMute", -1), 0);
}

TEST_F(SettingPanelTest, UnmutingAStartMutedSceneIsHeard) {
  // Stored before Build, because the mute is read while the scene starts up.
  PlayerPrefs::SetInt("MusicMute", 1);
  Build();
  ASSERT_TRUE(AudioManager::mute);
  panel->musicOffBtn->Press();
  EXPECT_TRUE(music->isPlaying());
  // A source can be playing and still be muted, so both have to be checked for the music to be
  // heard.
  EXPECT_FALSE(music->mute);
  EXPECT_EQ(PlayerPrefs::GetInt("MusicMute", -1), 0);
}

// Effects are silenced through the mute flag of their source, not by pausing it as the music is.
// The key is spelled SoungMute; any other spelling here would read the default of -1.
TEST_F(SettingPanelTest, SoundButtonsMuteTheEffectSource) {
  Build();
  panel->soundOnBtn->Press();
  EXPECT_TRUE(effects->mute);
  EXPECT_EQ(PlayerPrefs::GetInt("SoungMute", -1), 1);
  EXPECT_TRUE(OnTop(panel->soundOffBtn.get()));
  panel->soundOffBtn->Press();
  EXPECT_FALSE(effects->mute);
  EXPECT_EQ(PlayerPrefs::GetInt("SoungMute", -1), 0);
}

// The button that shows tells the state; pressing it stores the other state, switches both
// haptic switches at once and shows its partner.
TEST_F(SettingPanelTest, VibrationButtonsStoreTheSettingAndSwitchTheHaptics) {
  Build();
  auto* haptic = GameObject::Create("HapticController")->AddComponent<HapticController>();
  // Both switches start on, so that the first press has something to turn off. One is a bool and
  // the other an int, and they must change together.
  haptic->vibra = true;
  auto* gc = GameObject::Create("GameController")->AddComponent<GameController1>();
  gc->vibra = 1;
  EXPECT_TRUE(OnTop(panel->vibraOnBtn.get()));
  panel->vibraOnBtn->Press();
  EXPECT_EQ(PlayerPrefs::GetInt("VibarIsOn", -1), 0);
  EXPECT_FALSE(panel->vibraIsOn);
  EXPECT_FALSE(haptic->vibra);
  EXPECT_EQ(gc->vibra, 0);
  EXPECT_TRUE(OnTop(panel->vibraOffBtn.get()));
  panel->vibraOffBtn->Press();
  EXPECT_EQ(PlayerPrefs::GetInt("VibarIsOn", -1), 1);
  EXPECT_TRUE(panel->vibraIsOn);
  EXPECT_TRUE(haptic->vibra);
  EXPECT_EQ(gc->vibra, 1);
  EXPECT_TRUE(OnTop(panel->vibraOnBtn.get()));
}

TEST_F(SettingPanelTest, TheVibrationPairShowsTheStoredSettingWhenFirstOpened) {
  for (int stored : {0, 1, 2}) {
    // The pair is arranged when the screen opens at the end of Build, so the value has to be
    // stored by then. Each round builds another scene in the same engine, and the panel pointer
    // moves to the newest. Only 1 shows the on button.
    PlayerPrefs::SetInt("VibarIsOn", stored);
    Build();
    EXPECT_TRUE(OnTop(stored == 1 ? panel->vibraOnBtn.get() : panel->vibraOffBtn.get())) << stored;
  }
}

// The cases share one store and depend on their order: the 8 characters of Eight888 are refused,
// so Seven77 from the round before stays. The empty name is accepted and replaces it, which the
// default "unset" tells apart from a missing key.
TEST_F(SettingPanelTest, TheNicknameFieldStoresShortNamesOnly) {
  Build();
  const struct {
    const char* typed;
    const char* stored;
  } cases[] = {{"Seven77", "Seven77"}, {"Eight888", "Seven77"}, {"", ""}};
  for (const auto& c : cases) {
    panel->nickNameTextField->SetText(c.typed);
    panel->changeNameBtn->Press();
    EXPECT_EQ(PlayerPrefs::GetString("PlayerNickName", "unset"), c.stored) << c.typed;
  }
}

TEST_F(SettingPanelTest, WithoutItsFieldTheStoredNameIsKept) {
  Build();
  PlayerPrefs::SetString("PlayerNickName", "Kept");
  // Taking the field away after Build leaves the rest of the screen working. The handler then has
  // no text to read, so it logs an error and leaves the store alone.
  panel->nickNameTextField = nullptr;
  engine::LogCapture log;
  panel->OnClickChangeNickName();
  EXPECT_EQ(PlayerPrefs::GetString("PlayerNickName"), "Kept");
  EXPECT_TRUE(log.Contains("nickNameTextField is not set", engine::LogLevel::Error));
}

TEST_F(SettingPanelTest, ClosingHidesTheScreenAndSetsTheTimeScaleToOne) {
  Build();
  // Time is stopped first, so that the 1 found afterwards must come from closing the screen.
  engine::Time::SetTimeScale(0.0f);
  panel->CloseButton->Press();
  EXPECT_EQ(engine::Time::timeScale(), 1.0f);
  EXPECT_FALSE(panel->gameObject()->activeSelf());
}

TEST_F(SettingPanelTest, FirstFrameAppliesTheStoredMutesToSourcesAndButtons) {
  // The hub knows the settings screen; the first frame's step runs again for each stored pair.
  Build();
  GameObject::Create("Hub")->AddComponent<UIManager>()->settingPanel = panel;
  struct Case { int music, sound; bool playing, effectsMuted; };
  // The first step flips both values and the second only the music; the last flips both again, to
  // opposite settings. Music and sound therefore have to be applied independently.
  for (Case c : {Case{1, 1, false, true}, Case{0, 0, true, false}, Case{1, 0, false, false}, Case{0, 1, true, true}}) {
    PlayerPrefs::SetInt("MusicMute", c.music);
    PlayerPrefs::SetInt("SoungMute", c.sound);
    // A new capture in each round keeps a message from an earlier round out of the check at the
    // end.
    engine::LogCapture log;
    AudioManager::Ins->Load();
    AudioManager::Ins->SFXLoad();
    EXPECT_EQ(music->isPlaying(), c.playing) << c.music;
    EXPECT_EQ(AudioManager::mute, c.music == 1);
    EXPECT_EQ(effects->mute, c.effectsMuted) << c.sound;
    EXPECT_TRUE(OnTop(c.music == 1 ? panel->musicOffBtn.get() : panel->musicOnBtn.get())) << c.music;
    EXPECT_TRUE(OnTop(c.sound == 1 ? panel->soundOffBtn.get() : panel->soundOnBtn.get())) << c.sound;
    // Only the muted music logs this text: the last case mutes the effects alone and must not
    // produce it.
    EXPECT_EQ(log.Contains("Mute", engine::LogLevel::Info), c.music == 1);
  }
}
