// The desktop URL handler: which addresses are opened, logged or refused, and the launcher.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/platform/url.h"

using namespace engine;

// The scheme is matched without regard to case, and a scheme with nothing after it is refused. So
// are spaces, line breaks and a leading dash, which a launched program could take for an option.
// Each row is an EXPECT that prints its address, so one wrong row does not hide the others.
TEST(UrlTest, OnlyWebAddressesAreOpenedAndStoreLinksAreLogged) {
  struct Case { const char* url; UrlAction action; };
  const Case cases[] = {
      {"https://example.org/privacy", UrlAction::Open},
      {"HTTP://example.org", UrlAction::Open},
      {"market://details?id=com.quorbel", UrlAction::LogOnly},
      {"file:///etc/passwd", UrlAction::Reject},
      {"javascript:alert(1)", UrlAction::Reject},
      {"https:", UrlAction::Reject},
      {"https://example.org/a b", UrlAction::Reject},
      {"https://example.org/\n--help", UrlAction::Reject},
      {"-https://example.org", UrlAction::Reject},
      {"", UrlAction::Reject},
  };
  for (const Case& c : cases) EXPECT_EQ(ClassifyUrl(c.url), c.action) << c.url;
}

// Uses one log-only and one refused address, so the test never opens a browser.
TEST(UrlTest, InstalledHandlerLogsStoreLinksAndRefusesOtherSchemes) {
  Engine engine;
  LogCapture logs;
  // Keeps the expected error off the console; the capture still receives it.
  Debug::SetConsoleEnabled(false);
  InstallDesktopUrlHandler();
  Application::OpenURL("market://details?id=com.quorbel");
  Application::OpenURL("file:///etc/passwd");
  // Removes the handler so that it does not outlast this test.
  Application::SetOpenURLHandler(nullptr);
  Debug::SetConsoleEnabled(true);
  EXPECT_TRUE(logs.Contains("Store links have no desktop target: market://details?id=com.quorbel", LogLevel::Info));
  EXPECT_TRUE(logs.Contains("OpenURL: 'file:///etc/passwd' is not an http, https or market address", LogLevel::Error));
}

TEST(UrlTest, LauncherStartsProgramsWithoutAShellAndReportsMissingOnes) {
  LogCapture logs;
  Debug::SetConsoleEnabled(false);
  // One argument stays one argument: through a shell this would make "a", then run "b".
  std::filesystem::path dir = std::filesystem::temp_directory_path() / ("hs_url_test_" + std::to_string(getpid()));
  // touch does not create missing parent directories. The process id in the name keeps parallel
  // runs apart.
  std::filesystem::create_directories(dir);
  std::filesystem::path odd = dir / "a;touch b";
  EXPECT_TRUE(LaunchDetached({"touch", odd.string()}));
  // The launcher does not wait for the program to finish, so this polls for the file, up to 500 *
  // 10 ms = 5 s, and stops as soon as it appears.
  for (int i = 0; i < 500 && !std::filesystem::exists(odd); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_TRUE(std::filesystem::exists(odd));
  EXPECT_FALSE(std::filesystem::exists(dir / "a"));
  std::filesystem::remove_all(dir);
  // A missing program is reported through the return value as well as the log.
  EXPECT_FALSE(LaunchDetached({"hs-no-such-program-here"}));
  // An empty list names no program and must come back as a plain false.
  EXPECT_FALSE(LaunchDetached({}));
  Debug::SetConsoleEnabled(true);
  EXPECT_TRUE(logs.Contains("Could not start 'hs-no-such-program-here'", LogLevel::Error));
}
