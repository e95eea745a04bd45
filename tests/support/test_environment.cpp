// What every test program sets for itself before its tests run (a variable already set in the
// environment wins):
// - a fixed time zone outside the consent popup's band (UTC-5, a POSIX rule that needs no zone
//   files), so results do not depend on the machine's zone and scenes do not open the consent
//   popup over what a test clicks; tests that need another zone set TZ or a clock of their own;
// - SDL's dummy audio driver, so a test that opens a window never reaches for a sound card;
// - LeakSanitizer's defaults: the dynamic linker's own blocks are left out of its root set (with
//   them in, its scan at exit crashes now and then in programs that loaded the GL driver, at its
//   thread-local blocks, depending only on how the binary happens to be laid out), so the blocks
//   the linker keeps for good are suppressed by name, as are the GL stack's own (see
//   engine/platform/gl_driver_pin.h). Our own leaks still fail the run; LSAN_OPTIONS in the
//   environment still wins.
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

extern "C" const char* __lsan_default_options() { return "use_tls=0"; }
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libEGL_mesa.so\nleak:swrast_dri.so\nleak:libglapi.so\nleak:libLLVM\n"
         "leak:add_to_global_resize\nleak:_dl_map_object_deps\nleak:_dl_new_object\nleak:_dl_allocate_tls\n";
}
