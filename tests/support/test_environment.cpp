// What every test program sets for itself before its tests run (a variable already set in the
// environment wins):
// - a fixed time zone outside the consent popup's band (UTC-5, a POSIX rule that needs no zone
//   files), so results do not depend on the machine's zone and scenes do not open the consent
//   popup over what a test clicks; tests that need another zone set TZ or a clock of their own;
// - SDL's dummy audio driver, so a test that opens a window never reaches for a sound card.
#include <cstdlib>
#include <ctime>

namespace {
const bool kEnvironmentSet = [] {
  setenv("TZ", "EST5", 0);
  tzset();
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  return true;
}();
}  // namespace
