// What every test program sets for itself before its tests run (a variable already set in the
// environment wins):
// - a fixed time zone outside the consent popup's band (UTC-5, a POSIX rule that needs no zone
//   files), so results do not depend on the machine's zone and scenes do not open the consent
//   popup over what a test clicks; tests that need another zone set TZ or a clock of their own;
// - SDL's dummy audio driver, so a test that opens a window never reaches for a sound card;
// - under AddressSanitizer, no tracking of the dynamic TLS blocks of libraries loaded at run
//   time (the GL driver's): GCC 12's leak checker guesses their extent from a header that
//   glibc no longer writes, and a block that happens to start 16 bytes into a page sends its
//   end-of-run scan to a wild address, which fails the run after its tests passed.
#include <cstdlib>
#include <ctime>

extern "C" const char* __asan_default_options() { return "intercept_tls_get_addr=0"; }

namespace {
const bool kEnvironmentSet = [] {
  setenv("TZ", "EST5", 0);
  tzset();
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  return true;
}();
}  // namespace
