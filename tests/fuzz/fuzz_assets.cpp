// libFuzzer target: arbitrary bytes through the JSON asset reader and the curve reader. Any crash,
// sanitizer report or exception escaping is a fault; logged errors are the expected outcome.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/assets/asset_reader.h"
#include "engine/assets/json_text.h"
#include "engine/core/curve.h"
#include "engine/core/log.h"

namespace fuzz {

// The jump from 1 to 5 keeps a value apart from its place in the name list given to ReadEnum: "C"
// stands third there but is 5 here.
enum class Kind : std::int8_t { A = 0, B = 1, C = 5 };
// Read without a name list, unlike Kind. The fixed unsigned base lets a Raw hold numbers other
// than the one named.
enum class Raw : unsigned { Zero = 0 };

struct Leaf {
  bool flag = false;
  std::int8_t small = 0;
  std::uint8_t byte = 0;
  int number = 0;
  std::int64_t wide = 0;
  std::uint64_t uwide = 0;
  // The default lies inside the 1 to 9 bounds that ReadAsset passes for this field.
  unsigned ranged = 5;
  float f = 0;
  double d = 0;
  std::string text;
  Kind kind = Kind::A;
  Raw raw = Raw::Zero;
  std::optional<int> maybe;
};

// Kept in the namespace of Leaf so that argument-dependent lookup can find it from the engine's
// templates; nothing in this file calls it by name.
void ReadAsset(engine::AssetReader& r, Leaf& l) {
  r.Read("flag", l.flag);
  r.Read("small", l.small);
  r.Read("byte", l.byte);
  r.Read("number", l.number);
  r.Read("wide", l.wide);
  r.Read("uwide", l.uwide);
  r.Read("ranged", l.ranged, 1u, 9u);
  r.Read("f", l.f);
  r.Read("d", l.d);
  r.Read("text", l.text);
  r.ReadEnum("kind", l.kind, {{"A", Kind::A}, {"B", Kind::B}, {"C", Kind::C}});
  r.Read("raw", l.raw);
  r.Read("maybe", l.maybe);
}

struct Root {
  std::vector<Leaf> leaves;
  Leaf one;
  std::vector<std::vector<int>> grid;
  std::vector<std::string> names;
  engine::Vector2 v2;
  engine::Vector3 v3;
  engine::Vector4 v4;
  engine::Quaternion q;
  engine::Color color;
  std::vector<engine::Color> palette;
  engine::AnimationCurve curve;
  std::vector<engine::AnimationCurve> curves;
  std::string required;
};

// The fixed names reach each field type, nested lists included; the loop at the end then reuses
// the Leaf reader on whatever else is there.
void ReadAsset(engine::AssetReader& r, Root& root) {
  r.Read("leaves", root.leaves);
  r.Read("one", root.one);
  r.Read("grid", root.grid);
  r.Read("names", root.names);
  r.Read("v2", root.v2);
  r.Read("v3", root.v3);
  r.Read("v4", root.v4);
  r.Read("q", root.q);
  r.Read("color", root.color);
  r.Read("palette", root.palette);
  r.Read("curve", root.curve);
  r.Read("curves", root.curves);
  r.Require("required", root.required);
  // Data files hold their lists under varied names; read every array member as leaves too.
  for (const auto& [key, value] : r.node().items())
    if (value.is_array()) {
      // Thrown away after the read. An array under a known name, such as "palette", is read a
      // second time here as leaves.
      std::vector<Leaf> any;
      r.Read(key, any);
    }
}

// Times run from far before to far after a curve's keys. The volatile sink keeps the compiler from
// dropping calls whose results are unused.
void Evaluate(const engine::AnimationCurve& c) {
  volatile float sink = 0;
  for (float t : {-1e9f, -1.0f, 0.0f, 0.25f, 0.5f, 1.0f, 3.7f, 1e9f}) sink = sink + c.Evaluate(t);
  // back() needs at least one key, so an empty curve skips this step.
  if (c.length() > 0) sink = sink + c.Evaluate(c.keys().back().time + 0.5f);
}

}  // namespace fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // A static initializer runs once, on the first input, so the console stays off for the later
  // ones.
  static const bool quiet = [] {
    engine::Debug::SetConsoleEnabled(false);
    return true;
  }();
  (void)quiet;
  // The input has no closing zero byte, so its size travels with the pointer.
  const std::string_view text(reinterpret_cast<const char*>(data), size);

  fuzz::Root root;
  // Errors do not end the run: whatever was read into root is used below.
  engine::ValidationResult result = engine::ReadJson(text, "fuzz.json", root);
  for (const auto& e : result.errors()) (void)e.Text();
  fuzz::Evaluate(root.curve);
  for (const auto& c : root.curves) fuzz::Evaluate(c);

  // The curve reader on whatever the text is, and on each member of an object.
  engine::ValidationResult parsed;
  // Text that does not parse gives no value and ends here; any other JSON, even a bare number,
  // goes to the curve reader.
  if (std::optional<nlohmann::json> j = engine::ParseJson(text, "fuzz.json", parsed)) {
    fuzz::Evaluate(engine::AnimationCurve::FromJson(*j, "fuzz"));
    if (j->is_object())
      for (const auto& [key, value] : j->items()) fuzz::Evaluate(engine::AnimationCurve::FromJson(value, key));
  }
  return 0;
}
