// The game executable: parses options, prepares the store and the trace, then runs the frame
// loop headless or in a window.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <ctime>
#include <memory>

#include "app/hideseek/options.h"
#include "app/hideseek/scenes.h"
#include "engine/core/culture.h"
#include "app/check_assets.h"
#include "engine/assets/text_asset.h"
#include "engine/core/dispatcher.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/log_console.h"
#include "engine/core/log_file.h"
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/core/trace.h"
#include "engine/input/input_script.h"
#include "engine/platform/window.h"
#include "engine/net/http.h"
#include "engine/prefs/prefs.h"
#include "sdk/analytics/analytics.h"
#include "sdk/mediation/mediation.h"
#include "sdk/mobileads/mobile_ads.h"
#include "sdk/remoteconfig/remote_config.h"

namespace {

// Every log line also goes to hideseek.log in the data directory, written as it comes so that a
// crash keeps what led to it (repeats counted, not written again); the runs before are kept beside it.
std::unique_ptr<engine::LogFile> OpenLogFile(const std::filesystem::path& dir, const hideseek::Options& o) {
  engine::LogFileOptions options;
  if (o.fileCap > 0) options.limits.maxBytes = static_cast<std::uintmax_t>(o.fileCap);
  auto log = std::make_unique<engine::LogFile>(dir / "hideseek.log", options);
  std::string why;
  const bool open = log->Open(&why);
  if (open) log->Attach();
  if (!why.empty()) engine::Debug::Errorf("The log file: {}", why);
  return open ? std::move(log) : nullptr;
}

// The culture of number and date text: the one asked for, else the process's locale.
bool ChooseCulture(const hideseek::Options& o) {
  if (o.culture) {
    auto c = engine::Culture::Find(*o.culture);
    if (!c) {
      std::fprintf(stderr,
                   "hideseek: --culture: no locale data for '%s' (give a locale such as de-DE or fr_FR.UTF-8, "
                   "or invariant)\n",
                   o.culture->c_str());
      return false;
    }
    engine::Culture::SetCurrent(*c);
    return true;
  }
  const std::string locale = engine::Culture::LocaleFromEnvironment();
  if (auto c = engine::Culture::Find(locale)) {
    engine::Culture::SetCurrent(*c);
  } else {
    engine::Debug::Warnf("No locale data for '{}'; numbers and dates use the invariant culture", locale);
    engine::Culture::SetCurrent(engine::Culture::Invariant());
  }
  return true;
}

// Log lines reach the trace; lines logged off the main thread are posted to it first.
void InstallLogTrace() {
  engine::Debug::AddSink([](engine::LogLevel level, const std::string& text) {
    nlohmann::json f = {{"level", engine::LogLevelName(level)}, {"text", text}};
    if (engine::MainThreadDispatcher::IsMainThread()) engine::Trace::Emit("log", f);
    else engine::MainThreadDispatcher::Post([f] { engine::Trace::Emit("log", f); });
  });
}

int RunHeadless(engine::Engine& e, const hideseek::Options& o) {
  const float dt = 1.0f / 60.0f;
  long limit = o.frames >= 0 ? o.frames : (o.seconds >= 0 ? static_cast<long>(o.seconds * 60.0 + 0.5) : -1);
  if (limit < 0) limit = 60L * 60 * 60;  // an hour of game clock at most without a limit
  for (long f = 0; f < limit && !e.quitRequested; ++f) e.Frame(dt);
  return 0;
}

// The window front end. A player who would see nothing is told so: off screen only when asked
// (--offscreen) or for a screenshot.
int RunWindow(engine::Engine& e, const hideseek::Options& o) {
  engine::WindowOptions wo;
  wo.width = o.width;
  wo.height = o.height;
  wo.allowOffscreen = o.offscreen || !o.screenshot.empty();
  std::string why;
  std::unique_ptr<engine::Window> window = engine::Window::Open(wo, &why);
  if (!window) {
    if (!o.screenshot.empty()) std::fprintf(stderr, "hideseek: --screenshot needs a window: %s\n", why.c_str());
    else
      std::fprintf(stderr,
                   "hideseek: cannot open a window: %s\n"
                   "  run it on a desktop, or with --headless, or with --offscreen to draw without showing\n",
                   why.c_str());
    engine::Debug::Errorf("No window: {}", why);
    return 2;
  }
  engine::RunOptions ro;
  ro.maxFrames = o.frames;
  ro.maxSeconds = o.seconds;
  ro.screenshot = o.screenshot;
  ro.screenshotFrame = o.atFrame;
  ro.fps = o.fps;
  return window->Run(e, ro);
}

}  // namespace

int main(int argc, char** argv) {
  hideseek::Options o;
  std::string error;
  if (!hideseek::ParseOptions(argc, argv, o, error)) {
    std::fprintf(stderr, "hideseek: %s\n%s", error.c_str(), hideseek::UsageText());
    return 2;
  }
  if (o.help) {
    std::fputs(hideseek::UsageText(), stdout);
    return 0;
  }
  // The data is checked before anything starts, with the checker's own rules: a level read from a
  // broken file would be played with what was left of it (no babies: won on its first frame).
  if (std::vector<std::string> problems = hideseek::CheckEveryAsset(); !problems.empty()) {
    for (const std::string& p : problems) std::fprintf(stderr, "hideseek: %s\n", p.c_str());
    std::fprintf(stderr, "hideseek: %zu problem(s) in the game's data under %s; the game does not start\n",
                 problems.size(), engine::AssetsRoot::Get().c_str());
    return 3;
  }
  if (!o.trace.empty()) {
    if (o.trace == "-") engine::Debug::SetConsoleEnabled(false);  // keep standard output pure JSON lines
    if (!engine::Trace::Open(o.trace)) {
      std::fprintf(stderr, "hideseek: cannot open the trace file '%s'\n", o.trace.c_str());
      return 2;
    }
  }
  // The player's console: warnings and errors; the game's running commentary only with --verbose.
  engine::SetConsoleQuiet(!o.verbose);
  InstallLogTrace();

  // The store first: scenes read it from their first creation call on.
  std::filesystem::path dataDir =
      engine::ResolveDataDir(o.dataDir.empty() ? std::nullopt : std::optional<std::string>(o.dataDir));
  // Closed last, at any return: a run of repeats still going on is counted then.
  std::unique_ptr<engine::LogFile> logFile = OpenLogFile(dataDir, o);
  if (o.fileCap > 0) {
    engine::RotatingFileLimits limits = sdk::DesktopAnalytics::kFileLimits;
    limits.maxBytes = static_cast<std::uintmax_t>(o.fileCap);
    sdk::Analytics::SetBackend(std::make_shared<sdk::DesktopAnalytics>(limits));
  }
  if (!ChooseCulture(o)) {
    engine::Trace::Close();
    return 2;
  }
  if (!engine::PlayerPrefs::Open(dataDir)) {
    // The store's own error above names the file and the cause (a folder that cannot be made or
    // written, a store file that is read-only or not a file): progress played now would be lost.
    std::fprintf(stderr,
                 "hideseek: the store in '%s' cannot be opened for writing (see the error above); the game does not "
                 "start, so that no progress is played that could not be kept\n",
                 dataDir.c_str());
    engine::Trace::Close();
    return 2;
  }
  engine::Application::SetPersistentDataPath(dataDir.string());
  engine::Application::SetDeveloperMode(o.dev);
  for (const auto& p : o.prefs) {
    // The parser checked the numbers; strtol/strtof clamp rather than throw on huge ones.
    if (p.type == "int") engine::PlayerPrefs::SetInt(p.key, static_cast<int>(std::strtol(p.value.c_str(), nullptr, 10)));
    else if (p.type == "float") engine::PlayerPrefs::SetFloat(p.key, std::strtof(p.value.c_str(), nullptr));
    else engine::PlayerPrefs::SetString(p.key, p.value);
  }

  int code = 0;
  {
    engine::Engine e;
    engine::HttpClient::SetOffline(o.headless && !o.online);
    // Headless runs are replays: the same seed unless told otherwise.
    if (o.seed) engine::Random::InitState(*o.seed);
    else if (o.headless) engine::Random::InitState(0);
    else engine::Random::InitState(static_cast<int>(std::time(nullptr)));
    // Headless runs have no one to close a placeholder ad: scripted ads, none available unless asked.
    if (!o.ads.empty() || o.headless) {
      sdk::AdOutcome outcome = sdk::AdOutcome::Unavailable;
      if (!o.ads.empty()) sdk::ParseAdOutcome(o.ads, outcome);
      sdk::Mediation::UseScripted()->outcome = outcome;
      auto appOpen = sdk::MobileAds::UseScripted();
      appOpen->delivery = sdk::Delivery::Queued;  // replays stay frame-exact
      appOpen->loadsSucceed = outcome != sdk::AdOutcome::Unavailable;
      appOpen->showOutcome = outcome;
    }
    // The activated remote set of the last run, then this run's source of remote values.
    sdk::RemoteConfig& remote = sdk::RemoteConfig::DefaultInstance();
    remote.LoadKeptSet();
    std::string remoteFile = o.remote.empty() ? (dataDir / "remote_config.json").string() : o.remote;
    // Read once: a pipe given as --remote has nothing left for a second read.
    std::optional<sdk::FetchOutcome> given;
    if (!o.remote.empty()) {
      std::string why = "cannot open the file";
      given = sdk::DesktopRemoteConfig::ReadFile(o.remote, &why);
      if (!std::filesystem::exists(o.remote) || given->task != sdk::TaskStatus::RanToCompletion) {
        std::fprintf(stderr, "hideseek: --remote: '%s' is not a readable JSON object: %s\n", o.remote.c_str(),
                     why.c_str());
        engine::Trace::Close();
        return 2;
      }
    }
    if (o.headless) {
      auto scripted = remote.UseScripted();
      scripted->outcome = given ? *given : sdk::DesktopRemoteConfig::ReadFile(remoteFile);
      // A replay must write the same trace twice: the fetch reports the Unix epoch as its time.
      scripted->outcome.fetchTime = engine::DateTime(1970, 1, 1, 0, 0, 0, engine::DateTimeKind::Utc);
      scripted->delivery = sdk::Delivery::Queued;
    } else {
      remote.SetBackend(std::make_shared<sdk::DesktopRemoteConfig>(remoteFile));
    }
    hideseek::RegisterScenes();
    std::string first = o.scene.empty() ? hideseek::FirstScene() : o.scene;
    if (!e.HasScene(first)) {
      std::fprintf(stderr, "hideseek: unknown scene '%s'\n", first.c_str());
      engine::Trace::Close();
      return 2;
    }
    if (!o.script.empty() && !engine::InstallInputScript(o.script, &error)) {
      std::fprintf(stderr, "hideseek: --script: %s\n", error.c_str());
      engine::Trace::Close();
      return 2;
    }
    e.LoadSceneNow(first);
    code = o.headless ? RunHeadless(e, o) : RunWindow(e, o);
    if (const auto* script = engine::InputScript::Current(); script && script->failed()) {
      std::fprintf(stderr, "hideseek: --script: %s\n", script->failReason().c_str());
      code = 1;
    }
    engine::Trace::Emit("exit", {{"code", code}, {"frames", e.frameCount}});
  }
  engine::PlayerPrefs::Close();
  // A trace with lines missing is no record of the run: say so and fail it.
  if (!o.trace.empty() && !engine::Trace::Close()) {
    std::fprintf(stderr, "hideseek: lines of the trace '%s' could not be written\n", o.trace.c_str());
    if (code == 0) code = 4;
  }
  return code;
}
