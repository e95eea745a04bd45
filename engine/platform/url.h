// Opening addresses on the desktop: web pages go to the system browser through xdg-open (run
// directly, never through a shell); store links have no desktop target and are only logged.
#pragma once
#include <string>
#include <vector>

namespace engine {

enum class UrlAction {
  Open,     // http or https: hand to the browser
  LogOnly,  // market: there is no store on the desktop
  Reject,   // any other scheme, or characters that do not belong in an address
};

UrlAction ClassifyUrl(const std::string& url);

// Application::OpenURL's desktop handler; the window front end installs it (headless runs and
// tests only log and trace the address).
void OpenUrlOnDesktop(const std::string& url);
void InstallDesktopUrlHandler();

// Starts a program with these arguments (argv[0] looked up in PATH) without waiting for it; its
// exit is collected in the background. False (and a logged error) when it could not be started.
bool LaunchDetached(const std::vector<std::string>& argv);

}  // namespace engine
