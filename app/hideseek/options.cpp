// Command-line parsing: every bad option is a clear message, never an exception.
#include "app/hideseek/options.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>

namespace hideseek {
namespace {
// Succeeds only when the whole string is one int. from_chars takes no leading space or plus sign,
// and the end test refuses leftovers: "12x" parses 12, stops at the x and returns false, though
// out already holds 12. Empty or out-of-range text comes back as an error code, not an exception.
bool ToInt(const std::string& s, int& out) {
  auto r = std::from_chars(s.data(), s.data() + s.size(), out);
  return r.ec == std::errc() && r.ptr == s.data() + s.size();
}
// strtod reports an empty string as fully consumed, so that case is tested by itself. It also
// accepts "inf" and "nan" and turns an overflow such as 1e999 into infinity; isfinite refuses all
// three.
bool ToDouble(const std::string& s, double& out) {
  char* end = nullptr;
  out = std::strtod(s.c_str(), &end);
  return !s.empty() && end == s.c_str() + s.size() && std::isfinite(out);
}
}  // namespace

// The string has static storage, so callers never free it. An option added to ParseOptions has to
// be described here by hand, as nothing links the two.
const char* UsageText() {
  return "usage: hideseek [options]\n"
         "  --headless              run without a window, 1/60 s per frame, as fast as possible\n"
         "  --scene NAME            start in this scene instead of the loader\n"
         "  --frames N | --seconds S  stop after N frames or S game-clock seconds\n"
         "  --seed N                seed the random generator\n"
         "  --online                (headless) let requests reach the network; off by default so\n"
         "                          that replays are the same every run\n"
         "  --data-dir DIR          where the store and logs live\n"
         "  --pref KEY=int:V|float:V|string:V   write a stored value before start (repeatable)\n"
         "  --script FILE           feed input from a JSON script\n"
         "  --trace FILE            write JSON lines of what happened (- for standard output)\n"
         "  --screenshot FILE --at-frame N      (window) write a PNG at frame N and exit\n"
         "  --size WxH              window size\n"
         "  --fps N                 (window) at most N frames a second (default: the display's rate)\n"
         "  --offscreen             (window) without a display, draw off screen instead of stopping\n"
         "  --culture NAME          number and date text of this culture (de-DE, fr_FR.UTF-8, invariant);\n"
         "                          default: the locale of LC_ALL, LC_NUMERIC or LANG\n"
         "  --verbose               the console also shows the info lines of the debug log (the\n"
         "                          trace has every line, hideseek.log in the data directory every\n"
         "                          line with repeats counted)\n"
         "  --dev                   developer controls: the keys Delete (wipes the store), Home (wins\n"
         "                          the level in play) and Insert (+10,000 coins), and a CHEAT button\n"
         "                          (100,000,000 coins, spins without a video); off by default\n"
         "  --ads reward|close|unavailable|fail|late|slow   every full-screen ad of the run ends so\n"
         "                          (scripted ad SDKs; headless runs default to unavailable); late: the\n"
         "                          reward 5 frames after the close; slow: a rewarded video's reward and\n"
         "                          close 30 frames after it opens, the game's frames going on under it\n"
         "  --remote FILE           remote configuration values (a JSON object) for this run\n"
         "  --file-cap BYTES        (testing) hideseek.log and analytics.jsonl move aside at this size\n"
         "                          instead of their own caps (2 MiB and 1 MiB)\n"
         "Exit codes: 0 done, 1 the script failed, 2 misuse, 3 the game's data (assets/, or\n"
         "HS_ASSETS_DIR) breaks a rule: every problem is listed with its file and field; 4 the\n"
         "trace could not be written.\n";
}

// Fields are written as the arguments are read, so after a false return the struct is half filled
// and must not be used. The first bad argument ends the parse. A repeated option overwrites the
// earlier value, except --pref, which collects.
bool ParseOptions(int argc, char** argv, Options& o, std::string& error) {
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    // Takes the next argument and moves the loop's own index past it, so it is not read again as
    // an option. It accepts whatever stands there: in "--frames -5" the -5 reaches the range check
    // instead of being reported as an unknown option.
    auto value = [&](std::string& v) {
      if (i + 1 >= argc) { error = "option " + a + " needs a value"; return false; }
      v = argv[++i];
      return true;
    };
    std::string v;
    // Plain flags only set their field. Even --help lets the loop go on, so a bad option after it
    // still ends in an error.
    if (a == "--headless") o.headless = true;
    else if (a == "--online") o.online = true;
    else if (a == "--help" || a == "-h") o.help = true;
    else if (a == "--scene") { if (!value(o.scene)) return false; }
    else if (a == "--frames") {
      if (!value(v)) return false;
      // Negative counts are refused because -1 in this field means that no limit was given.
      if (!ToInt(v, o.frames) || o.frames < 0) { error = "--frames needs a whole number >= 0, got '" + v + "'"; return false; }
    } else if (a == "--seconds") {
      if (!value(v)) return false;
      // A day of game clock at most: beyond it the frame count no longer fits, and no run needs it.
      if (!ToDouble(v, o.seconds) || o.seconds < 0 || o.seconds > kMaxSeconds) {
        // The cast makes the message say 86400 rather than 86400.000000.
        error = "--seconds needs a number from 0 to " + std::to_string(static_cast<int>(kMaxSeconds)) + ", got '" + v + "'";
        return false;
      }
    } else if (a == "--seed") {
      if (!value(v)) return false;
      // Parsed into a local because the field is an optional, which lets main tell "--seed 0" from
      // no seed at all.
      int s = 0;
      if (!ToInt(v, s)) { error = "--seed needs a whole number, got '" + v + "'"; return false; }
      o.seed = s;
    } else if (a == "--data-dir") { if (!value(o.dataDir)) return false; }
    else if (a == "--pref") {
      if (!value(v)) return false;
      // The colon is searched from the equals sign on, so a key may contain colons. Only the first
      // one after it separates, so a string value such as "01/01/2026 00:00:00" keeps its own.
      size_t eq = v.find('='), colon = v.find(':', eq == std::string::npos ? 0 : eq);
      if (eq == std::string::npos || eq == 0 || colon == std::string::npos) {
        error = "--pref needs KEY=int:V, KEY=float:V or KEY=string:V, got '" + v + "'";
        return false;
      }
      // For "Level=int:30", eq is 5 and colon is 9: the key is the first 5 characters, the type
      // the 3 from index 6, the value everything from index 10.
      PrefArg p{v.substr(0, eq), v.substr(eq + 1, colon - eq - 1), v.substr(colon + 1)};
      // These only receive the trial parse; the value is kept as text and main converts it again.
      // The condition below is true when the pair is bad, and its last arm refuses unknown types.
      int iv; double dv;
      // A stored float is 32 bits: what it cannot hold would be stored as infinity.
      if (p.type == "int"     ? !ToInt(p.value, iv)
          : p.type == "float" ? !ToDouble(p.value, dv) || std::fabs(dv) > std::numeric_limits<float>::max()
                              : p.type != "string") {
        error = "--pref " + p.key + ": bad type or value '" + p.type + ":" + p.value + "'";
        return false;
      }
      o.prefs.push_back(p);
    } else if (a == "--script") { if (!value(o.script)) return false; }
    else if (a == "--trace") { if (!value(o.trace)) return false; }
    else if (a == "--screenshot") { if (!value(o.screenshot)) return false; }
    else if (a == "--at-frame") {
      if (!value(v)) return false;
      if (!ToInt(v, o.atFrame) || o.atFrame < 0) { error = "--at-frame needs a whole number >= 0, got '" + v + "'"; return false; }
    } else if (a == "--size") {
      if (!value(v)) return false;
      size_t x = v.find('x');
      // The test for a missing x must come first: with npos both substr calls yield the whole
      // string, and "540" would pass as 540x540.
      if (x == std::string::npos || !ToInt(v.substr(0, x), o.width) || !ToInt(v.substr(x + 1), o.height) ||
          o.width < 64 || o.height < 64) {
        error = "--size needs WxH (at least 64x64), got '" + v + "'";
        return false;
      }
    } else if (a == "--fps") {
      if (!value(v)) return false;
      // Zero stands for the display's rate and is had only by leaving the option out.
      if (!ToInt(v, o.fps) || o.fps < 1 || o.fps > 1000) { error = "--fps needs a whole number from 1 to 1000, got '" + v + "'"; return false; }
    } else if (a == "--offscreen") o.offscreen = true;
    else if (a == "--verbose") o.verbose = true;
    else if (a == "--dev") o.dev = true;
    else if (a == "--culture") {
      if (!value(v)) return false;
      // Only stored here; ChooseCulture looks the name up later and stops the start if it finds no
      // locale data.
      o.culture = v;
    } else if (a == "--ads") {
      if (!value(o.ads)) return false;
      // main does not check the word again before applying it, so a new outcome must be added to
      // this list too.
      if (o.ads != "reward" && o.ads != "close" && o.ads != "unavailable" && o.ads != "fail" && o.ads != "late" &&
          o.ads != "slow") {
        error = "--ads needs reward, close, unavailable, fail, late or slow, got '" + o.ads + "'";
        return false;
      }
    } else if (a == "--remote") {
      if (!value(o.remote)) return false;
    } else if (a == "--file-cap") {
      if (!value(v)) return false;
      // Parsed in place because ToInt fills an int and this field is a long long; the same
      // whole-string rule applies.
      auto r = std::from_chars(v.data(), v.data() + v.size(), o.fileCap);
      if (r.ec != std::errc() || r.ptr != v.data() + v.size() || o.fileCap < kMinFileCap || o.fileCap > kMaxFileCap) {
        error = "--file-cap needs a whole number of bytes from " + std::to_string(kMinFileCap) + " to " +
                std::to_string(kMaxFileCap) + ", got '" + v + "'";
        return false;
      }
    } else {
      error = "unknown option '" + a + "'";
      return false;
    }
  }
  // Checked after the loop because the two options may come in either order. --at-frame without
  // --screenshot is accepted.
  if (!o.screenshot.empty() && o.atFrame < 0) { error = "--screenshot needs --at-frame N"; return false; }
  return true;
}

}  // namespace hideseek
