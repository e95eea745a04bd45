// The non-template half of the asset reader: type checks, numbers, vectors, colours, curves, parsing.
#include "engine/assets/asset_reader.h"

#include <cctype>

#include "engine/core/log.h"

namespace engine {
using json = nlohmann::json;

// Converts JSON nodes into typed values and gathers every problem in a ValidationResult instead of
// stopping at the first. ParseJson turns text into a document, and an AssetReader wraps one of its
// nodes together with the file name and the dotted path used in messages. The read methods here
// check the node first and write their output only on success, so a default set beforehand
// survives a bad value. Nested readers share the same result, and LogErrors prints what has not
// been logged yet.
std::string AssetError::Text() const {
  std::string t = file;
  if (!field.empty()) t += ": " + field;
  return t + ": " + message;
}

void ValidationResult::Merge(const ValidationResult& other) {
  errors_.insert(errors_.end(), other.errors_.begin(), other.errors_.end());
}

bool ValidationResult::Mentions(std::string_view fragment) const {
  // Searches the composed text, so a file name or field path matches as well as a message.
  for (const auto& e : errors_)
    if (e.Text().find(fragment) != std::string::npos) return true;
  return false;
}

bool ValidationResult::LogErrors() const {
  // Curve errors reach the log while they are being read, and skipping them avoids printing them
  // twice.
  for (const auto& e : errors_)
    if (!e.logged) Debug::LogError(e.Text());
  return ok();
}

AssetReader::AssetReader(const json& node, std::string file, ValidationResult& result, std::string path)
    : node_(node), file_(std::move(file)), result_(result), path_(std::move(path)) {}

// Null means the node is not an object or lacks the member; a member holding JSON null still gives
// a pointer.
const json* AssetReader::Member(std::string_view name) const {
  if (!node_.is_object()) return nullptr;
  auto it = node_.find(name);
  return it == node_.end() ? nullptr : &*it;
}

bool AssetReader::Has(std::string_view name) const { return Member(name) != nullptr; }

std::string AssetReader::Join(std::string_view name) const {
  // Under the path "stats", "speed" becomes "stats.speed"; at the root it stays "speed".
  return path_.empty() ? std::string(name) : path_ + "." + std::string(name);
}

void AssetReader::Error(const std::string& fieldPath, std::string message) const {
  result_.Add({file_, fieldPath, std::move(message)});
}

// The caller does the type test and passes its outcome. Passing false outright, as the last
// branches of ReadInteger and ReadVector do, simply records the mismatch.
bool AssetReader::Expect(const json& j, const std::string& at, bool okType, const char* expected) const {
  if (okType) return true;
  Error(at, std::string("expected ") + expected + ", got " + j.type_name());
  return false;
}

bool AssetReader::ReadFloat(const json& j, const std::string& at, double& out, const char* expected) const {
  if (!Expect(j, at, j.is_number(), expected)) return false;
  out = j.get<double>();
  return true;
}

bool AssetReader::ReadInteger(const json& j, const std::string& at, long double lo, long double hi,
                              long double& out) const {
  long double v = 0;
  // Tested before the signed case because the library also counts unsigned values as integers, and
  // one above the signed 64-bit maximum would be misread there.
  if (j.is_number_unsigned()) {
    v = static_cast<long double>(j.get<std::uint64_t>());
  } else if (j.is_number_integer()) {
    v = static_cast<long double>(j.get<std::int64_t>());
  } else if (j.is_number_float()) {
    // Tools that write every number as a double (3.0) still mean an integer.
    double d = j.get<double>();
    // 3.0 is accepted, 3.5 and infinity are not.
    if (!std::isfinite(d) || d != std::floor(d)) {
      Error(at, "expected integer, got " + j.dump());
      return false;
    }
    v = static_cast<long double>(d);
  } else {
    return Expect(j, at, false, "integer");
  }
  if (v < lo || v > hi) {
    Error(at, fmt::format("integer {} is out of range [{:.0f}, {:.0f}]", j.dump(), lo, hi));
    return false;
  }
  out = v;
  return true;
}

// [x, y, z] or {"x":.., "y":.., "z":..} (missing members keep their value).
bool AssetReader::ReadVector(const json& j, const std::string& at, float* out, const char* const* names, int count,
                             int minCount) const {
  float v[4] = {};
  // Working on a copy of the current values lets absent components keep theirs and leaves `out`
  // whole if a later component fails. The copy holds four floats, so count may be at most 4.
  for (int i = 0; i < count; ++i) v[i] = out[i];
  bool ok = true;
  if (j.is_array()) {
    if (j.size() < static_cast<size_t>(minCount) || j.size() > static_cast<size_t>(count)) {
      Error(at, "expected " + std::to_string(minCount == count ? count : minCount) +
                    (minCount == count ? "" : " to " + std::to_string(count)) + " numbers, got " +
                    std::to_string(j.size()));
      return false;
    }
    // The read comes before `&& ok`, so one bad element does not stop the others from being
    // checked and reported.
    for (size_t i = 0; i < j.size(); ++i) ok = ReadValue(j[i], at + "[" + std::to_string(i) + "]", v[i]) && ok;
  } else if (j.is_object()) {
    // Carries the path along, so a bad member is named in full, such as "tint.g".
    AssetReader obj(j, file_, result_, at);
    for (int i = 0; i < count; ++i)
      if (obj.Has(names[i])) ok = obj.Read(names[i], v[i]) && ok;
  } else {
    return Expect(j, at, false, "array of numbers or object");
  }
  if (!ok) return false;
  for (int i = 0; i < count; ++i) out[i] = v[i];
  return true;
}

// [r, g, b], [r, g, b, a], {"r", "g", "b", "a"} with components in 0..1, or "#RRGGBB" / "#RRGGBBAA".
bool AssetReader::ReadColor(const json& j, const std::string& at, Color& out) const {
  if (j.is_string()) {
    const std::string& s = j.get_ref<const std::string&>();
    bool hex = (s.size() == 7 || s.size() == 9) && s[0] == '#';
    // The cast matters because isxdigit is undefined for negative char values. Once all digits
    // pass, stoul has nothing to reject.
    for (size_t i = 1; hex && i < s.size(); ++i) hex = std::isxdigit(static_cast<unsigned char>(s[i])) != 0;
    if (!hex) {
      Error(at, "expected a colour \"#RRGGBB\" or \"#RRGGBBAA\", got " + j.dump());
      return false;
    }
    std::uint32_t rgba = static_cast<std::uint32_t>(std::stoul(s.substr(1), nullptr, 16));
    // Six digits get full alpha: "#FF8000" becomes 0xFF8000FF.
    if (s.size() == 7) rgba = (rgba << 8) | 0xFFu;
    out = Color::FromHex(rgba);
    return true;
  }
  static const char* const n[] = {"r", "g", "b", "a"};
  // Treats the colour as four consecutive floats starting at r, so its member order must match
  // these names. A three-element array leaves the existing alpha alone.
  return ReadVector(j, at, &out.r, n, 4, 3);
}

// The curve has its own JSON form and logs its own errors; they are caught here so they count as
// errors of this asset and name its file and field.
bool AssetReader::ReadCurve(const json& j, const std::string& at, AnimationCurve& out) const {
  const std::string context = file_ + ": " + at;
  std::vector<std::string> errors;
  int sink = Debug::AddSink([&](LogLevel level, const std::string& text) {
    // Filtering by context ignores errors that other code logs in the meantime.
    if (level == LogLevel::Error && text.find(context) != std::string::npos) errors.push_back(text);
  });
  AnimationCurve curve = AnimationCurve::FromJson(j, context);
  // The sink refers to local variables, so it has to be gone before this function returns.
  Debug::RemoveSink(sink);
  if (!errors.empty()) {
    std::string message = errors.front();
    // AssetError::Text adds file and field again, so the prefix is removed here.
    if (message.rfind(context + ": ", 0) == 0) message.erase(0, context.size() + 2);
    // The final true marks the error as already logged. Only the first message is recorded.
    result_.Add({file_, at, std::move(message), true});
    return false;
  }
  out = std::move(curve);
  return true;
}

std::optional<json> ParseJson(std::string_view text, const std::string& file, ValidationResult& result) {
  try {
    return json::parse(text.begin(), text.end());
  } catch (const json::exception& e) {
    std::string what = e.what();
    // "[json.exception.parse_error.101] parse error at line 2, column 5: ..." -> from "parse error" on.
    if (auto p = what.find("] "); what.rfind("[json.exception", 0) == 0 && p != std::string::npos)
      what.erase(0, p + 2);
    // The field is empty because the fault belongs to the whole file, and Text then leaves that
    // part out.
    result.Add({file, "", "malformed JSON: " + what});
    return std::nullopt;
  }
}

}  // namespace engine
