// The non-template half of the asset reader: type checks, numbers, vectors, colours, curves, parsing.
#include "engine/assets/asset_reader.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cctype>

#include "engine/assets/json_text.h"

#include "engine/core/log.h"

namespace engine {
using json = nlohmann::json;

// With an empty field the middle part is dropped, so an error about the whole file reads "file:
// message".
std::string AssetError::Text() const {
  std::string t = file;
  if (!field.empty()) t += ": " + field;
  return t + ": " + message;
}

// The `logged` flags are copied too, so an error that is already in the log stays silent when the
// merged result is logged.
void ValidationResult::Merge(const ValidationResult& other) {
  errors_.insert(errors_.end(), other.errors_.begin(), other.errors_.end());
}

// Searches the joined text, so a fragment may span the field and the message, such as "reward:
// missing".
bool ValidationResult::Mentions(std::string_view fragment) const {
  for (const auto& e : errors_)
    if (e.Text().find(fragment) != std::string::npos) return true;
  return false;
}

// Errors already logged are skipped but still count in the return value. Nothing is marked as
// logged here, so a second call writes the same lines again.
bool ValidationResult::LogErrors() const {
  for (const auto& e : errors_)
    if (!e.logged) Debug::LogError(e.Text());
  return ok();
}

// The node and the result are held by reference and must outlive the reader. Child readers get the
// same result, which gathers the errors of a whole load in one list.
AssetReader::AssetReader(const json& node, std::string file, ValidationResult& result, std::string path)
    : node_(node), file_(std::move(file)), result_(result), path_(std::move(path)) {}

// A node that is not an object acts as one without members. A member whose value is null is still
// found, so Has() is true for it.
const json* AssetReader::Member(std::string_view name) const {
  if (!node_.is_object()) return nullptr;
  auto it = node_.find(name);
  return it == node_.end() ? nullptr : &*it;
}

bool AssetReader::Has(std::string_view name) const { return Member(name) != nullptr; }

const json& AssetReader::node() const { return node_; }

bool AssetReader::IsNull(const json& j) { return j.is_null(); }

// No bounds check: `i` must be below the count ArraySize gave for the same value.
const json& AssetReader::Element(const json& j, size_t i) { return j[i]; }

bool AssetReader::ReadBool(const json& j, const std::string& at, bool& out) const {
  if (!Expect(j, at, j.is_boolean(), "boolean")) return false;
  out = j.get<bool>();
  return true;
}

bool AssetReader::ReadString(const json& j, const std::string& at, std::string& out) const {
  if (!Expect(j, at, j.is_string(), "string")) return false;
  out = j.get_ref<const std::string&>();
  return true;
}

std::optional<size_t> AssetReader::ArraySize(const json& j, const std::string& at) const {
  if (!Expect(j, at, j.is_array(), "array")) return std::nullopt;
  return j.size();
}

bool AssetReader::ExpectObject(const json& j, const std::string& at) const { return Expect(j, at, j.is_object(), "object"); }

// Goes through the JSON writer to get the short form of a number: 0.5 gives "0.5", where
// std::to_string would give "0.500000".
std::string AssetReader::ShowNumber(double v) { return JsonExcerpt(json(v)); }

// Tries each table entry as a name and as a number, and collects the names on the way for the
// error text. `out` is written only on a match.
bool AssetReader::ReadEnumNumber(const json& j, const std::string& at, const std::pair<std::string_view, long long>* names,
                                 size_t count, long long& out) const {
  std::string known;
  for (size_t i = 0; i < count; ++i) {
    const auto& [n, v] = names[i];
    if (j.is_string() && j.get_ref<const std::string&>() == n) {
      out = v;
      return true;
    }
    // The library reports unsigned values as integers too, so they are excluded here and compared
    // in the next test.
    if (j.is_number_integer() && !j.is_number_unsigned() && j.get<long long>() == v) {
      out = v;
      return true;
    }
    // Compared as unsigned 64-bit: converted to long long, 18446744073709551615 would become -1
    // and match an enumerator of that value. Negative entries are ruled out before the cast.
    if (j.is_number_unsigned() && v >= 0 && j.get<std::uint64_t>() == static_cast<std::uint64_t>(v)) {
      out = v;
      return true;
    }
    known += known.empty() ? "" : ", ";
    known += n;
  }
  // A number with a fraction part in the text, even 2.0, ends up here as a type error, unlike in
  // ReadInteger.
  if (!Expect(j, at, j.is_string() || j.is_number_integer(), "name or integer")) return false;
  Error(at, "unknown value " + JsonExcerpt(j) + " (one of " + known + ")");
  return false;
}

// The part of ReadEach that needs the JSON library: `user` points to the caller's callable and
// `fn` casts it back and calls it, so that pointer is used only during this call.
std::optional<size_t> AssetReader::ReadEachObject(std::string_view name, bool required,
                                                  void (*fn)(void*, AssetReader&, size_t), void* user) {
  const json* m = Member(name);
  const std::string at = Join(name);
  if (!m) {
    if (required) Error(at, "missing");
    return std::nullopt;
  }
  if (!Expect(*m, at, m->is_array(), "array")) return std::nullopt;
  for (size_t i = 0; i < m->size(); ++i) {
    const std::string ep = at + "[" + std::to_string(i) + "]";
    const json& e = (*m)[i];
    // The index still advances past a skipped element, so `i` matches the position in the file.
    // The returned size counts skipped elements as well.
    if (!ExpectObject(e, ep)) continue;
    AssetReader element(e, file_, result_, ep);
    fn(user, element, i);
  }
  return m->size();
}

// An absent member gives false without an error. The field is assigned only once every check has
// passed.
bool AssetReader::ReadRotation(std::string_view name, Quaternion& field) {
  const json* m = Member(name);
  if (!m) return false;
  const std::string at = Join(name);
  float f[4] = {};
  bool numbers = m->is_array() && (m->size() == 3 || m->size() == 4);
  for (size_t i = 0; numbers && i < m->size(); ++i) {
    const json& v = (*m)[i];
    // The range is checked as a double, before narrowing, because converting a value beyond the
    // float range is undefined.
    numbers = v.is_number() && std::fabs(v.get<double>()) <= std::numeric_limits<float>::max();
    if (numbers) f[i] = static_cast<float>(v.get<double>());
  }
  if (!numbers) {
    Error(at, "expected Euler degrees [x, y, z] or a quaternion [x, y, z, w], got " + JsonExcerpt(*m));
    return false;
  }
  if (m->size() == 3) {
    field = Quaternion::Euler(f[0], f[1], f[2]);
    return true;
  }
  Quaternion q{f[0], f[1], f[2], f[3]};
  // The limit is on the squared length, so it refuses lengths below about 1e-6. Writing it as a
  // negated >= also catches NaN. Components that fit a float can still overflow when squared: 1e20
  // becomes 1e40.
  if (!(Quaternion::Dot(q, q) >= 1e-12f) || !std::isfinite(Quaternion::Dot(q, q))) {
    Error(at, "a rotation quaternion of zero or unbounded length");
    return false;
  }
  field = q.normalized();
  return true;
}

// Counts the members present, not those read well. A single member of the wrong type records its
// error, leaves `out` empty and still returns true; false means more than one was given.
bool AssetReader::ReadMethodArgument(MethodArg& out) {
  out = std::monostate{};
  int found = 0;
  if (Has("int")) {
    int i = 0;
    if (Read("int", i)) out = i;
    ++found;
  }
  if (Has("float")) {
    float f = 0;
    if (Read("float", f)) out = f;
    ++found;
  }
  if (Has("string")) {
    std::string s;
    if (Read("string", s)) out = s;
    ++found;
  }
  if (Has("bool")) {
    bool b = false;
    if (Read("bool", b)) out = b;
    ++found;
  }
  if (found > 1) {
    Error(path_, "more than one argument (int, float, string, bool)");
    return false;
  }
  return true;
}

// At the root the path is empty and the name stands alone, without a leading dot.
std::string AssetReader::Join(std::string_view name) const {
  return path_.empty() ? std::string(name) : path_ + "." + std::string(name);
}

// Can be const because only the referenced result changes, which lets the const Read helpers
// record errors.
void AssetReader::Error(const std::string& fieldPath, std::string message) const {
  result_.Add({file_, fieldPath, std::move(message)});
}

// The caller does the type test; this turns a failed one into an error naming the actual JSON
// type, and passes the verdict on so it can be returned directly.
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

// The bounds and the value travel as long double so that one function serves signed and unsigned
// types of every width; ReadValue passes the limits of T and casts back.
bool AssetReader::ReadInteger(const json& j, const std::string& at, long double lo, long double hi,
                              long double& out) const {
  long double v = 0;
  // Tested first because is_number_integer() is true for unsigned values as well, and those above
  // the int64 maximum would turn negative in the branch below.
  if (j.is_number_unsigned()) {
    v = static_cast<long double>(j.get<std::uint64_t>());
  } else if (j.is_number_integer()) {
    v = static_cast<long double>(j.get<std::int64_t>());
  } else if (j.is_number_float()) {
    // Tools that write every number as a double (3.0) still mean an integer.
    double d = j.get<double>();
    if (!std::isfinite(d) || d != std::floor(d)) {
      Error(at, "expected integer, got " + JsonExcerpt(j));
      return false;
    }
    v = static_cast<long double>(d);
  } else {
    return Expect(j, at, false, "integer");
  }
  // For a std::uint8_t field, 300 gives "integer 300 is out of range [0, 255]".
  if (v < lo || v > hi) {
    Error(at, fmt::format("integer {} is out of range [{:.0f}, {:.0f}]", JsonExcerpt(j), lo, hi));
    return false;
  }
  out = v;
  return true;
}

// [x, y, z] or {"x":.., "y":.., "z":..} (missing members keep their value).
bool AssetReader::ReadVector(const json& j, const std::string& at, float* out, const char* const* names, int count,
                             int minCount) const {
  // Works on a copy, so one bad component leaves all of `out` as it was. The copy has room for
  // four, the highest `count` it can take.
  float v[4] = {};
  // Starting from the current values is what keeps object members that are absent. It also means a
  // colour given as [r, g, b] keeps its present alpha.
  for (int i = 0; i < count; ++i) v[i] = out[i];
  bool ok = true;
  if (j.is_array()) {
    if (j.size() < static_cast<size_t>(minCount) || j.size() > static_cast<size_t>(count)) {
      Error(at, "expected " + std::to_string(minCount == count ? count : minCount) +
                    (minCount == count ? "" : " to " + std::to_string(count)) + " numbers, got " +
                    std::to_string(j.size()));
      return false;
    }
    // The read stands before `&& ok` so that it runs for each element and every bad one is
    // reported, not just the first.
    for (size_t i = 0; i < j.size(); ++i) ok = ReadValue(j[i], at + "[" + std::to_string(i) + "]", v[i]) && ok;
  } else if (j.is_object()) {
    // A reader over the object itself, so that errors carry the member's path, such as
    // "position.x".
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
    // With every digit checked and at most eight of them, std::stoul below cannot throw and the
    // value fits 32 bits.
    for (size_t i = 1; hex && i < s.size(); ++i) hex = std::isxdigit(static_cast<unsigned char>(s[i])) != 0;
    if (!hex) {
      Error(at, "expected a colour \"#RRGGBB\" or \"#RRGGBBAA\", got " + JsonExcerpt(j));
      return false;
    }
    std::uint32_t rgba = static_cast<std::uint32_t>(std::stoul(s.substr(1), nullptr, 16));
    // Six digits are moved up and given full alpha: "#FF8000" becomes 0xFF8000FF.
    if (s.size() == 7) rgba = (rgba << 8) | 0xFFu;
    out = Color::FromHex(rgba);
    return true;
  }
  static const char* const n[] = {"r", "g", "b", "a"};
  // Relies on r, g, b and a being consecutive floats in Color; three array elements are enough.
  return ReadVector(j, at, &out.r, n, 4, 3);
}

// The curve has its own JSON form and logs its own errors; they are caught here so they count as
// errors of this asset and name its file and field.
bool AssetReader::ReadCurve(const json& j, const std::string& at, AnimationCurve& out) const {
  // Serves as the marker by which the sink tells this curve's errors from other log output.
  const std::string context = file_ + ": " + at;
  std::vector<std::string> errors;
  int sink = Debug::AddSink([&](LogLevel level, const std::string& text) {
    if (level == LogLevel::Error && text.find(context) != std::string::npos) errors.push_back(text);
  });
  AnimationCurve curve = AnimationCurve::FromJson(j, context);
  // The sink refers to locals of this call, so it has to go before the function returns.
  Debug::RemoveSink(sink);
  if (!errors.empty()) {
    std::string message = errors.front();
    // The file and field are stored separately and Text() puts them in front again, so the prefix
    // would otherwise appear twice.
    if (message.rfind(context + ": ", 0) == 0) message.erase(0, context.size() + 2);
    // Only the first message is kept. The final `true` marks it as logged, so LogErrors() does not
    // repeat it.
    result_.Add({file_, at, std::move(message), true});
    return false;
  }
  out = std::move(curve);
  return true;
}

std::string JsonExcerpt(const json& j) {
  constexpr size_t kMax = 60;
  switch (j.type()) {
    case json::value_t::array: return "an array of " + std::to_string(j.size());
    case json::value_t::object: return "an object of " + std::to_string(j.size()) + " members";
    case json::value_t::string: {
      const std::string& s = j.get_ref<const std::string&>();
      // Cutting by bytes can split a UTF-8 sequence; the `replace` handler below then writes a
      // replacement character where the default would throw.
      json cut = s.size() > kMax ? json(s.substr(0, kMax)) : j;
      std::string text = cut.dump(-1, ' ', false, json::error_handler_t::replace);
      // Goes in before the closing quote, so the cut text still reads as one quoted string.
      if (s.size() > kMax) text.insert(text.size() - 1, "...");
      return text;
    }
    case json::value_t::binary: return "binary data";
    case json::value_t::discarded: return "nothing";
    default: return j.dump();  // a number, a boolean or null: short by nature
  }
}

namespace {
// The deepest nesting of arrays and objects in the text, stopping once it passes `limit`; strings
// are skipped so that brackets inside them do not count.
int NestingDepth(std::string_view text, int limit) {
  // "[[1]]" gives 2. Both kinds of bracket share one counter without being matched; mismatched or
  // stray closers are left for the parser to refuse.
  int depth = 0, deepest = 0;
  bool inString = false, escaped = false;
  for (char c : text) {
    if (inString) {
      if (escaped) escaped = false;
      else if (c == '\\') escaped = true;
      else if (c == '"') inString = false;
      continue;
    }
    if (c == '"') inString = true;
    else if (c == '[' || c == '{') {
      deepest = std::max(deepest, ++depth);
      // Returns limit + 1 at most, enough for the caller's comparison without scanning the rest.
      if (deepest > limit) return deepest;
    } else if (c == ']' || c == '}') --depth;
  }
  return deepest;
}
}  // namespace

std::optional<json> ParseJson(std::string_view text, const std::string& file, ValidationResult& result) {
  // Checked before anything walks the text. The depth scan comes next, so the parser only sees
  // text within both limits.
  if (text.size() > kMaxJsonBytes) {
    result.Add({file, "", fmt::format("the file is {} bytes, more than the {} a data file may have", text.size(),
                                      kMaxJsonBytes)});
    return std::nullopt;
  }
  if (NestingDepth(text, kMaxJsonDepth) > kMaxJsonDepth) {
    result.Add({file, "", fmt::format("values nested deeper than {} levels", kMaxJsonDepth)});
    return std::nullopt;
  }
  try {
    return json::parse(text.begin(), text.end());
  } catch (const json::exception& e) {
    std::string what = e.what();
    // "[json.exception.parse_error.101] parse error at line 2, column 5: ..." -> from "parse error" on.
    if (auto p = what.find("] "); what.rfind("[json.exception", 0) == 0 && p != std::string::npos)
      what.erase(0, p + 2);
    if (what.size() > 200) what = what.substr(0, 200) + "...";
    result.Add({file, "", "malformed JSON: " + what});
    return std::nullopt;
  } catch (const std::exception& e) {
    result.Add({file, "", std::string("unreadable JSON: ") + e.what()});
    return std::nullopt;
  }
}

// The parsed value lives only in this call and the readers refer into it, so `fn` must copy out
// what it needs and keep no reader.
ValidationResult ReadJsonText(std::string_view text, const std::string& file, void (*fn)(void*, AssetReader&),
                              void* user) {
  ValidationResult result;
  std::optional<json> j = ParseJson(text, file, result);
  if (!j) return result;
  AssetReader root(*j, file, result);
  if (!j->is_object()) {
    root.Error("", std::string("expected an object at the top level, got ") + j->type_name());
    return result;
  }
  // Reading only looks at parsed values, but a reader written against the library may still call
  // something that throws; that is an error of the file, never of the game.
  try {
    // If this throws, members already read stay in the caller's target and the errors recorded so
    // far are returned along with the new one.
    fn(user, root);
  } catch (const std::exception& e) {
    root.Error("", std::string("unreadable: ") + e.what());
  }
  return result;
}

}  // namespace engine
