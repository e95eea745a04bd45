// Typed JSON members with file-and-field error messages.
#include "engine/anim/json_fields.h"

#include <cmath>
#include <fstream>
#include <limits>
#include <sstream>

#include "engine/core/log.h"

namespace engine::jsonfields {
namespace {
std::string Got(const Json& v) { return std::string("got ") + v.type_name(); }

// Takes the parser's events and ignores the values. Returning true from each event keeps the parse
// going until `parse_error` records where it stopped.
struct ErrorPosition : nlohmann::json_sax<Json> {
  size_t byte = 0;
  std::string message = "syntax error";
  bool null() override { return true; }
  bool boolean(bool) override { return true; }
  bool number_integer(number_integer_t) override { return true; }
  bool number_unsigned(number_unsigned_t) override { return true; }
  bool number_float(number_float_t, const string_t&) override { return true; }
  bool string(string_t&) override { return true; }
  bool binary(binary_t&) override { return true; }
  bool start_object(std::size_t) override { return true; }
  bool key(string_t&) override { return true; }
  bool end_object() override { return true; }
  bool start_array(std::size_t) override { return true; }
  bool end_array() override { return true; }
  bool parse_error(std::size_t position, const std::string& token, const nlohmann::detail::exception&) override {
    // An empty token is reported as an unexpected end; otherwise the default message stands.
    // Returning false ends the pass.
    byte = position;
    if (token.empty()) message = "unexpected end";
    return false;
  }
};
}  // namespace

std::string Member(const std::string& path, const char* key) {
  // A top-level field has no parent path, so it gets no leading dot: "layers", but
  // "layers[0].name" under "layers[0]".
  return path.empty() ? std::string(key) : path + "." + key;
}

std::string Item(const std::string& path, size_t index) { return path + "[" + std::to_string(index) + "]"; }

std::string DisplayName(const std::string& path) {
#ifdef HS_ASSETS_DIR
  const std::string root = HS_ASSETS_DIR;
  // The slash test keeps a sibling folder from matching: with root "/g/assets",
  // "/g/assets/anim/a.json" becomes "assets/anim/a.json", while "/g/assets_old/a.json" stays
  // whole.
  if (path.size() > root.size() && path.compare(0, root.size(), root) == 0 && path[root.size()] == '/')
    return "assets" + path.substr(root.size());
#endif
  return path;
}

std::string ResolveAsset(const std::string& folder, const std::string& nameOrPath) {
  // A path is returned as given, so "hero/run" gets neither the folder nor an added ".json".
  bool isPath = nameOrPath.find('/') != std::string::npos ||
                (nameOrPath.size() > 5 && nameOrPath.compare(nameOrPath.size() - 5, 5, ".json") == 0);
  if (isPath) return nameOrPath;
#ifdef HS_ASSETS_DIR
  return std::string(HS_ASSETS_DIR) + "/" + folder + "/" + nameOrPath + ".json";
#else
  return "assets/" + folder + "/" + nameOrPath + ".json";
#endif
}

void Reader::Error(const std::string& field, std::string_view message) {
  // `ok()` and `errorCount()` rest on this count. It only grows, so one bad field marks the whole
  // read as failed even if later fields succeed.
  ++errors_;
  if (field.empty())
    Debug::Errorf("{}: {}", file_, message);
  else
    Debug::Errorf("{}: {}: {}", file_, field, message);
}

bool Reader::Parse(std::string_view text, Json& out) {
  // With exceptions off, a syntax error comes back as a discarded value, which carries no
  // position.
  out = Json::parse(text.begin(), text.end(), nullptr, /*allow_exceptions=*/false);
  if (out.is_discarded()) {
    // A second, event-only pass finds where the text breaks without exceptions.
    ErrorPosition where;
    (void)Json::sax_parse(text.begin(), text.end(), &where, nlohmann::json::input_format_t::json, false);
    Error("", "not valid JSON (" + where.message + " at byte " + std::to_string(where.byte) + ")");
    return false;
  }
  // The field readers look members up by key, so a top-level array or number is refused here,
  // once, with a clear message.
  if (!out.is_object()) {
    Error("", "expected a JSON object at the top, " + Got(out));
    return false;
  }
  return true;
}

bool Reader::ReadFile(const std::string& path, std::string& out) {
  // Binary mode keeps line endings as they are on disk, so the byte position in a syntax error
  // matches the file.
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    Error("", "cannot open the file");
    return false;
  }
  std::ostringstream ss;
  ss << in.rdbuf();
  out = ss.str();
  return true;
}

namespace {
// Returns a pointer into `obj`, good only while `obj` lives unchanged. A non-object and an absent
// key both give null, but a key holding JSON null is found and then fails the caller's type check.
const Json* Find(const Json& obj, const char* key) {
  if (!obj.is_object()) return nullptr;
  auto it = obj.find(key);
  return it == obj.end() ? nullptr : &*it;
}
}  // namespace

bool Reader::Number(const Json& obj, const char* key, const std::string& path, float& out, bool required) {
  // Goes through the double overload, which does the lookup and the type check. `out` changes only
  // after the range check: 1e39 is a fine double but beyond the largest float, about 3.4e38.
  double d = out;
  if (!Number(obj, key, path, d, required)) return false;
  if (std::fabs(d) > std::numeric_limits<float>::max()) {
    Error(Member(path, key), "number out of range");
    return false;
  }
  out = static_cast<float>(d);
  return true;
}

bool Reader::Number(const Json& obj, const char* key, const std::string& path, double& out, bool required) {
  const Json* v = Find(obj, key);
  if (!v) {
    if (required) Error(Member(path, key), "missing");
    return false;
  }
  // Integers count as numbers too, so 2 is read as 2.0; a quoted "2" is refused.
  if (!v->is_number()) {
    Error(Member(path, key), "expected a number, " + Got(*v));
    return false;
  }
  double d = v->get<double>();
  if (!std::isfinite(d)) {
    Error(Member(path, key), "number out of range");
    return false;
  }
  out = d;
  return true;
}

bool Reader::Int(const Json& obj, const char* key, const std::string& path, int& out, bool required) {
  const Json* v = Find(obj, key);
  if (!v) {
    if (required) Error(Member(path, key), "missing");
    return false;
  }
  // Goes by how the number is written: 3 passes, but 3.0 is stored as floating point and is
  // refused.
  if (!v->is_number_integer()) {
    Error(Member(path, key), "expected an integer, " + Got(*v));
    return false;
  }
  // Read in 64 bits first so that a value such as 3000000000 is seen whole and reported instead of
  // being narrowed to a wrong int.
  auto i = v->get<int64_t>();
  if (i < std::numeric_limits<int>::min() || i > std::numeric_limits<int>::max()) {
    Error(Member(path, key), "integer out of range");
    return false;
  }
  out = static_cast<int>(i);
  return true;
}

bool Reader::Bool(const Json& obj, const char* key, const std::string& path, bool& out, bool required) {
  const Json* v = Find(obj, key);
  if (!v) {
    if (required) Error(Member(path, key), "missing");
    return false;
  }
  // No conversion from numbers: 0 and 1 are errors, not false and true.
  if (!v->is_boolean()) {
    Error(Member(path, key), "expected true or false, " + Got(*v));
    return false;
  }
  out = v->get<bool>();
  return true;
}

bool Reader::String(const Json& obj, const char* key, const std::string& path, std::string& out, bool required) {
  const Json* v = Find(obj, key);
  if (!v) {
    if (required) Error(Member(path, key), "missing");
    return false;
  }
  // Numbers are not turned into text. An empty string is a present value and does overwrite `out`.
  if (!v->is_string()) {
    Error(Member(path, key), "expected a string, " + Got(*v));
    return false;
  }
  out = v->get<std::string>();
  return true;
}

const Json* Reader::Array(const Json& obj, const char* key, const std::string& path, bool required) {
  const Json* v = Find(obj, key);
  if (!v) {
    if (required) Error(Member(path, key), "missing");
    return nullptr;
  }
  // An empty array passes and gives a non-null pointer, so callers can tell it from an absent one.
  // The pointer refers into `obj`, which must outlive its use.
  if (!v->is_array()) {
    Error(Member(path, key), "expected an array, " + Got(*v));
    return nullptr;
  }
  return v;
}

// For values already in hand, such as array elements, so `path` is the full path of the value
// itself.
bool Reader::IsObject(const Json& value, const std::string& path) {
  if (value.is_object()) return true;
  Error(path, "expected an object, " + Got(value));
  return false;
}

namespace {
// Reads n finite numbers of an array; false when it is not exactly that.
bool Numbers(const Json& v, size_t n, float* out) {
  if (!v.is_array() || v.size() != n) return false;
  for (size_t i = 0; i < n; ++i) {
    if (!v[i].is_number()) return false;
    double d = v[i].get<double>();
    if (!std::isfinite(d) || std::fabs(d) > std::numeric_limits<float>::max()) return false;
    // Elements ahead of a bad one are already written when the function returns false, so callers
    // pass a scratch buffer and use it only on success.
    out[i] = static_cast<float>(d);
  }
  return true;
}
}  // namespace

bool Reader::Vec3(const Json& value, const std::string& path, Vector3& out) {
  float f[3];
  // `Numbers` logs nothing itself; the error here prints the whole value, which shows a wrong
  // length as well as a wrong element.
  if (!Numbers(value, 3, f)) {
    Error(path, "expected [x, y, z], got " + value.dump());
    return false;
  }
  out = {f[0], f[1], f[2]};
  return true;
}

bool Reader::Rotation(const Json& value, const std::string& path, Quaternion& out) {
  float f[4];
  // The element count picks the form: three are Euler degrees, four a quaternion. A failed first
  // try is silent, so only a value that fits neither reaches the error at the end.
  if (Numbers(value, 3, f)) {
    out = Quaternion::Euler(f[0], f[1], f[2]);
    return true;
  }
  if (Numbers(value, 4, f)) {
    Quaternion q{f[0], f[1], f[2], f[3]};
    // The dot product is the squared length, so this refuses lengths under about 1e-6, which have
    // no usable direction. Other lengths are scaled: [0, 0, 0, 2] becomes [0, 0, 0, 1].
    if (Quaternion::Dot(q, q) < 1e-12f) {
      Error(path, "a rotation quaternion of zero length");
      return false;
    }
    out = q.normalized();
    return true;
  }
  Error(path, "expected Euler degrees [x, y, z] or a quaternion [x, y, z, w], got " + value.dump());
  return false;
}

bool Reader::MethodArgument(const Json& obj, const std::string& path, MethodArg& out) {
  // Clears what the caller had, so an object with none of the four keys yields an empty argument
  // and still succeeds.
  out = std::monostate{};
  int found = 0;
  // `found` counts keys that are present, even where the value is refused, so {"int": "x",
  // "float": 1} is reported both for the wrong type and for having two arguments.
  if (Find(obj, "int")) {
    int i = 0;
    if (Int(obj, "int", path, i)) out = i;
    ++found;
  }
  if (Find(obj, "float")) {
    float f = 0;
    if (Number(obj, "float", path, f)) out = f;
    ++found;
  }
  if (Find(obj, "string")) {
    std::string s;
    if (String(obj, "string", path, s)) out = s;
    ++found;
  }
  if (Find(obj, "bool")) {
    bool b = false;
    if (Bool(obj, "bool", path, b)) out = b;
    ++found;
  }
  // By now `out` holds the last value that was read, so on false the caller must not use it.
  if (found > 1) {
    Error(path, "more than one argument (int, float, string, bool)");
    return false;
  }
  return true;
}

}  // namespace engine::jsonfields
