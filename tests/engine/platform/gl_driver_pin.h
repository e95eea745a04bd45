// Keeps the Mesa GL driver loaded for the whole test run. The driver keeps a few small blocks
// for good and unloads itself at shutdown, which leaves LeakSanitizer with reports it cannot name;
// pinned, its frames are named and suppressed (tests/support/test_environment.cpp) while our own leaks still
// fail the run.
#pragma once
#include <dlfcn.h>

inline void PinGlDriver() {
  static const bool pinned = [] {
    for (const char* lib : {"libEGL_mesa.so.0", "libglapi.so.0", "/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so"})
      dlopen(lib, RTLD_NOW | RTLD_GLOBAL | RTLD_NODELETE);  // missing ones are fine: nothing to pin
    return true;
  }();
  (void)pinned;
}
