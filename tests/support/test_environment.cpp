// What every test program sets for itself before its tests run (a variable already set in the
// environment wins):
// - a fixed time zone outside the consent popup's band (UTC-5, a POSIX rule that needs no zone
//   files), so results do not depend on the machine's zone and scenes do not open the consent
//   popup over what a test clicks; tests that need another zone set TZ or a clock of their own;
// - SDL's dummy audio driver, so a test that opens a window never reaches for a sound card;
// - under the address sanitizer, no tracking of dynamic thread-local storage: the leak check at
//   exit walks it for every thread, the GL driver's threads (offscreen windows) leave entries it
//   misreads, and with some memory layouts the walk crashes ("Tracer caught signal 11") after all
//   tests passed. Leaks are still checked; only that walk goes.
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

// The blocks that the GL stack and the dynamic linker keep for good (see
// tests/engine/platform/gl_driver_pin.h), for every program that opens a window. Our own leaks
// still fail the run.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libEGL_mesa.so\nleak:swrast_dri.so\nleak:libglapi.so\nleak:libLLVM\n"
         "leak:add_to_global_resize\nleak:_dl_map_object_deps\nleak:_dl_new_object\nleak:_dl_allocate_tls\n";
}
