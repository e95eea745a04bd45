// Game time (for the whole process, scaled, capped), unscaled time and the fixed step.
#pragma once
#include <string>

namespace engine {

class Time {
 public:
  static float time();               // game seconds since start; not reset by scene loads
  static float deltaTime();          // fixedDeltaTime inside fixed steps; 0 at time scale 0
  static float unscaledTime();
  static float unscaledDeltaTime();
  static float realtimeSinceStartup();
  static float fixedDeltaTime();
  static void SetFixedDeltaTime(float dt);
  static float fixedTime();
  static float timeScale();
  static void SetTimeScale(float scale);
  static float maximumDeltaTime() { return 1.0f / 3.0f; }
  static int frameCount();
  static bool inFixedTimeStep();
  // Doubles for waits and clocks that must not drift.
  static double timeAsDouble();
  static double unscaledTimeAsDouble();
};

class Application {
 public:
  static int targetFrameRate();
  static void SetTargetFrameRate(int fps);
  static bool isPlaying() { return true; }
  // Opening a URL goes through a handler the front end installs (logged headless).
  static void OpenURL(const std::string& url);
  static void SetOpenURLHandler(void (*handler)(const std::string&));
  static void Quit();
  static bool quitRequested();
  static std::string persistentDataPath();
  static void SetPersistentDataPath(const std::string& path);
  // The developer switch, for the whole process: off unless the front end was asked for it. A
  // game's developer controls (debug keys, cheats) act only while it is on.
  static bool developerMode();
  static void SetDeveloperMode(bool on);
};

}  // namespace engine
