// Every test program runs in a fixed time zone outside the consent popup's band (UTC-5, a POSIX rule
// that needs no zone files) unless TZ is set for it: results do not depend on the machine's zone,
// and scenes do not open the consent popup over what a test clicks. Tests that need another zone
// set TZ or a clock of their own.
#include <cstdlib>
#include <ctime>

namespace {
const bool kZoneSet = [] {
  setenv("TZ", "EST5", 0);
  tzset();
  return true;
}();
}  // namespace
