// LevelRun: one start of the game as
//   hideseek --headless --seed S --pref Level=int:L --pref FirstTimePlay=float:1 --data-dir DIR
// makes it (a fresh store with those two values, the same random seed, the vendor SDKs scripted as
// a headless run has them, the loader scene first, 1/60 s a frame), but in this process, so that a
// player of our own can look at the scene before every frame and feed the pointer there.
//
// What it feeds goes through the input script's own reader and runner, in the frame slot the
// --script option uses, and is kept: ScriptText() is an input script that the executable replays
// to the same run. No gtest here: the benchmarks use it too.
#pragma once
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/input/input_script.h"
#include "engine/net/http.h"
#include "engine/prefs/prefs.h"
#include "scenes/game_scene.h"
#include "scenes/loader_scene.h"
#include "sdk/remoteconfig/remote_config.h"
#include "tests/support/headless_sdks.h"

namespace testing_support {

class LevelRun {
 public:
  static constexpr float kDt = 1.0f / 60.0f;  // the headless frame

  // `dataDir` is emptied and used as the run's data directory.
  LevelRun(int level, int seed, const std::filesystem::path& dataDir) : level_(level), seed_(seed) {
    std::error_code ec;
    std::filesystem::remove_all(dataDir, ec);
    std::filesystem::create_directories(dataDir, ec);
    previousDataPath_ = engine::Application::persistentDataPath();
    engine::Application::SetPersistentDataPath(dataDir.string());
    engine::PlayerPrefs::DeleteAll();
    engine::PlayerPrefs::SetInt("Level", level);
    engine::PlayerPrefs::SetFloat("FirstTimePlay", 1.0f);

    engine_ = std::make_unique<engine::Engine>();
    engine::HttpClient::SetOffline(true);
    engine::Random::InitState(seed);
    sdks_.emplace();
    sdks_->appOpen->showOutcome = sdk::AdOutcome::Unavailable;
    sdk::RemoteConfig::DefaultInstance().LoadKeptSet();
    sdks_->remote->outcome = sdk::DesktopRemoteConfig::ReadFile((dataDir / "remote_config.json").string());
    sdks_->remote->outcome.fetchTime = engine::DateTime(1970, 1, 1, 0, 0, 0, engine::DateTimeKind::Utc);
    engine::SceneManager::RegisterScene(kLoaderScene, BuildLoaderScene);
    RegisterGameScene();
    // The slot of the --script option's feed: the input service's hook first, then ours before it.
    engine_->Service<engine::InputSystem>();
    hook_ = engine_->AddHook(engine::Phase::FrameStart, [this] { Input(); }, engine::InputScript::kHookOrder);
    engine_->LoadSceneNow(kLoaderScene);
  }
  ~LevelRun() {
    if (engine_) engine_->RemoveHook(hook_);
    engine_.reset();
    sdks_.reset();
    engine::HttpClient::SetOffline(false);
    engine::Application::SetPersistentDataPath(previousDataPath_);
  }
  LevelRun(const LevelRun&) = delete;
  LevelRun& operator=(const LevelRun&) = delete;

  int level() const { return level_; }
  int seed() const { return seed_; }
  engine::Engine& engine() { return *engine_; }
  // The number of the frame running inside `onInput`, else of the last frame run (as the script counts).
  int frame() const { return engine_->frameCount; }
  bool quit() const { return engine_->quitRequested; }

  // Called at the start of every frame, where the script's events of that frame are fed.
  std::function<void()> onInput;

  void Frame() { engine_->Frame(kDt); }

  // Feeds one script event now (only from inside `onInput`); its "frame" is set to this frame.
  // False when the script reader refuses it (a fault of the caller).
  bool Feed(nlohmann::json event) {
    event["frame"] = frame();
    std::string error;
    auto one = engine::InputScript::Parse(nlohmann::json{{"events", {event}}}.dump(), "autoplayer", &error);
    if (!one) {
      engine::Debug::LogError("LevelRun: " + error);
      return false;
    }
    one->Step(frame());
    events_.push_back(std::move(event));
    return true;
  }
  const std::vector<nlohmann::json>& events() const { return events_; }

  // The events fed so far as an input script, one event a line, with `header`'s fields before them.
  std::string ScriptText(const nlohmann::json& header = nlohmann::json::object()) const {
    std::string out = "{";
    for (auto it = header.begin(); it != header.end(); ++it) out += "\"" + it.key() + "\":" + it.value().dump() + ",\n ";
    out += "\"events\":[";
    for (size_t i = 0; i < events_.size(); ++i) out += (i ? ",\n " : "\n ") + events_[i].dump();
    out += "\n]}\n";
    return out;
  }

 private:
  void Input() {
    if (onInput) onInput();
  }

  int level_, seed_;
  std::string previousDataPath_;
  std::unique_ptr<engine::Engine> engine_;
  std::optional<HeadlessSdks> sdks_;  // after the engine, as the executable makes them
  int hook_ = 0;
  std::vector<nlohmann::json> events_;
};

}  // namespace testing_support
