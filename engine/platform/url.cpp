// The desktop URL handler: scheme check, then xdg-open started with posix_spawn.
#include "engine/platform/url.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <thread>

#include "engine/core/log.h"
#include "engine/core/time.h"

// Sorts an address by its scheme, then hands it to the browser, logs it or refuses it with an
// error. OpenUrlOnDesktop acts on the verdict of ClassifyUrl, and an Open verdict alone leads to
// LaunchDetached, which passes the address to xdg-open as one argument. InstallDesktopUrlHandler
// registers that path with Application. The child inherits this process's environment through
// environ.
extern char** environ;

namespace engine {

UrlAction ClassifyUrl(const std::string& url) {
  if (url.empty() || url.size() > 4096) return UrlAction::Reject;
  // The unsigned type matters: as a signed char, a byte of 0x80 or more would be negative and fall
  // below the 0x20 limit.
  for (unsigned char c : url)
    if (c <= 0x20 || c == 0x7f) return UrlAction::Reject;  // controls and spaces: not an address
  size_t colon = url.find(':');
  if (colon == std::string::npos || colon == 0) return UrlAction::Reject;
  std::string scheme = url.substr(0, colon);
  std::transform(scheme.begin(), scheme.end(), scheme.begin(), [](unsigned char c) { return std::tolower(c); });
  std::string rest = url.substr(colon + 1);
  if ((scheme == "http" || scheme == "https") && rest.rfind("//", 0) == 0 && rest.size() > 2) return UrlAction::Open;
  if (scheme == "market" && rest.size() > 0) return UrlAction::LogOnly;
  return UrlAction::Reject;
}

bool LaunchDetached(const std::vector<std::string>& argv) {
  if (argv.empty()) return false;
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
#if defined(__GLIBC__) && (__GLIBC__ > 2 || (__GLIBC__ == 2 && __GLIBC_MINOR__ >= 34))
  // The child gets no copies of our files (the store, sockets) beyond the standard three.
  posix_spawn_file_actions_addclosefrom_np(&actions, 3);
#endif
  pid_t pid = 0;
  int rc = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // posix_spawnp returns the error number itself, so errno is not consulted.
  if (rc != 0) {
    Debug::Errorf("Could not start '{}': {}", argv[0], std::strerror(rc));
    return false;
  }
  // An exited child stays a zombie until its parent waits for it, so this thread does; a wait
  // interrupted by a signal (EINTR) starts again.
  std::thread([pid] {
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
  }).detach();
  return true;
}

void OpenUrlOnDesktop(const std::string& url) {
  switch (ClassifyUrl(url)) {
    case UrlAction::Open:
      LaunchDetached({"xdg-open", url});
      break;
    case UrlAction::LogOnly:
      Debug::Logf("Store links have no desktop target: {}", url);
      break;
    case UrlAction::Reject:
      Debug::Errorf("OpenURL: '{}' is not an http, https or market address; not opened", url);
      break;
  }
}

void InstallDesktopUrlHandler() { Application::SetOpenURLHandler(&OpenUrlOnDesktop); }

}  // namespace engine
