// Reading JSON data assets into plain structs: members by name with defaults kept, errors collected with
// the file and the field path ("assets/data/levels.json: levels[3].numberTarget: expected integer").
#pragma once
// Only the forward declarations: the JSON library itself stays inside asset_reader.cpp, so the
// headers of data structs can include this one cheaply.
#include <nlohmann/json_fwd.hpp>

#include <cmath>
#include <cstddef>
#include <concepts>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/assets/text_file.h"
#include "engine/core/curve.h"
#include "engine/core/math.h"
#include "engine/core/methods.h"

namespace engine {

struct AssetError {
  std::string file;   // as shown to people, e.g. "assets/data/levels.json"
  std::string field;  // path inside the file, e.g. "levels[3].numberTarget"; empty for the whole file
  std::string message;
  bool logged = false;  // already in the debug log (by a reader that logs for itself)
  std::string Text() const;  // "file: field: message"
};

// What a load found wrong. An empty result means the asset was read completely.
class ValidationResult {
 public:
  bool ok() const { return errors_.empty(); }
  const std::vector<AssetError>& errors() const { return errors_; }
  void Add(AssetError e) { errors_.push_back(std::move(e)); }
  void Merge(const ValidationResult& other);
  // True when some error's text contains the fragment (for tests and tools).
  bool Mentions(std::string_view fragment) const;
  // Every error not logged yet through Debug::LogError; returns ok().
  bool LogErrors() const;

 private:
  std::vector<AssetError> errors_;
};

class AssetReader;

// A struct the reader can fill: the game provides `void ReadAsset(engine::AssetReader&, T&)` beside T
// (found by argument-dependent lookup) and reads its members there.
template <class T>
concept AssetStruct = requires(AssetReader& r, T& t) { ReadAsset(r, t); };

// A name for each enumerator, for enums written as text in the data.
template <class E>
using EnumNames = std::initializer_list<std::pair<std::string_view, E>>;

// Reads members of one JSON object. A missing member keeps the field's value; a member of the wrong
// type is recorded and also keeps it; members nobody reads are ignored.
class AssetReader {
 public:
  AssetReader(const nlohmann::json& node, std::string file, ValidationResult& result, std::string path = "");

  const nlohmann::json& node() const;
  const std::string& file() const { return file_; }
  const std::string& path() const { return path_; }
  ValidationResult& result() const { return result_; }
  bool Has(std::string_view name) const;

  // Supported: bool, integers (range-checked), float, double, std::string, enums (as their integer),
  // std::vector and std::optional of supported types, Vector2/3/4, Quaternion, Color, AnimationCurve
  // and AssetStruct types. Returns true when the member was present and read without error.
  template <class T>
  bool Read(std::string_view name, T& field) {
    const nlohmann::json* m = Member(name);
    return m && ReadValue(*m, Join(name), field);
  }

  // A number that must also lie in [min, max]; outside it is an error and the field is kept.
  template <class T>
    requires std::is_arithmetic_v<T>
  bool Read(std::string_view name, T& field, T min, T max) {
    const nlohmann::json* m = Member(name);
    if (!m) return false;
    T v = field;
    if (!ReadValue(*m, Join(name), v)) return false;
    if (v < min || v > max) {
      Error(Join(name), "value " + Show(v) + " is outside [" + Show(min) + ", " + Show(max) + "]");
      return false;
    }
    field = v;
    return true;
  }

  // An enum written as one of its names or as the integer of a named value.
  template <class E>
    requires std::is_enum_v<E>
  bool ReadEnum(std::string_view name, E& field, EnumNames<E> names) {
    const nlohmann::json* m = Member(name);
    return m && ReadEnumValue(*m, Join(name), field, names);
  }

  // A member that must be present: its absence is an error too.
  template <class T>
  bool Require(std::string_view name, T& field) {
    if (!Has(name)) {
      Error(Join(name), "missing");
      return false;
    }
    return Read(name, field);
  }
  template <class T>
    requires std::is_arithmetic_v<T>
  bool Require(std::string_view name, T& field, T min, T max) {
    if (!Has(name)) {
      Error(Join(name), "missing");
      return false;
    }
    return Read(name, field, min, max);
  }

  // Each element of the array member `name` read as an object by `fn(AssetReader& element, size_t index)`;
  // an element that is not an object is an error and skipped. Gives the element count, or nullopt when
  // the member is absent (an error too when `required`) or not an array.
  template <class F>
  std::optional<size_t> ReadEach(std::string_view name, F&& fn, bool required = false) {
    using Fn = std::remove_reference_t<F>;
    return ReadEachObject(
        name, required, [](void* f, AssetReader& element, size_t i) { (*static_cast<Fn*>(f))(element, i); },
        static_cast<void*>(&fn));
  }

  // A rotation written as Euler degrees [x, y, z] or as a quaternion [x, y, z, w] (normalised).
  bool ReadRotation(std::string_view name, Quaternion& field);
  // The optional argument of a method called by name: at most one of the members "int", "float",
  // "string" and "bool". Absent leaves an empty argument.
  bool ReadMethodArgument(MethodArg& out);

  // Records an error at `fieldPath` (a full path, see Join).
  void Error(const std::string& fieldPath, std::string message) const;
  // The path of a member of this object: "levels[3]" + "reward" -> "levels[3].reward".
  std::string Join(std::string_view name) const;

  // Reads one value at an explicit path; the building block of Read, usable for top-level arrays.
  template <class T>
  bool ReadValue(const nlohmann::json& j, const std::string& at, T& out) const;

 private:
  const nlohmann::json* Member(std::string_view name) const;
  std::optional<size_t> ReadEachObject(std::string_view name, bool required,
                                       void (*fn)(void*, AssetReader&, size_t), void* user);
  // The small steps ReadValue is made of; the JSON library is used in the .cpp only.
  static bool IsNull(const nlohmann::json& j);
  bool ReadBool(const nlohmann::json& j, const std::string& at, bool& out) const;
  bool ReadString(const nlohmann::json& j, const std::string& at, std::string& out) const;
  // The element count of an array, or nullopt (and an error) when `j` is not one.
  std::optional<size_t> ArraySize(const nlohmann::json& j, const std::string& at) const;
  static const nlohmann::json& Element(const nlohmann::json& j, size_t i);
  // A child reader's node when `j` is an object; an error otherwise.
  bool ExpectObject(const nlohmann::json& j, const std::string& at) const;
  bool ReadEnumNumber(const nlohmann::json& j, const std::string& at, const std::pair<std::string_view, long long>* names,
                      size_t count, long long& out) const;
  static std::string ShowNumber(double v);
  bool Expect(const nlohmann::json& j, const std::string& at, bool okType, const char* expected) const;
  bool ReadFloat(const nlohmann::json& j, const std::string& at, double& out, const char* expected) const;
  bool ReadInteger(const nlohmann::json& j, const std::string& at, long double lo, long double hi,
                   long double& out) const;
  bool ReadVector(const nlohmann::json& j, const std::string& at, float* out, const char* const* names, int count,
                  int minCount) const;
  bool ReadColor(const nlohmann::json& j, const std::string& at, Color& out) const;
  bool ReadCurve(const nlohmann::json& j, const std::string& at, AnimationCurve& out) const;

  template <class E>
  bool ReadEnumValue(const nlohmann::json& j, const std::string& at, E& out, EnumNames<E> names) const;

  template <class T>
  static std::string Show(T v) {
    if constexpr (std::is_floating_point_v<T>) {
      return ShowNumber(static_cast<double>(v));
    } else {
      return std::to_string(v);
    }
  }

  const nlohmann::json& node_;
  std::string file_;
  ValidationResult& result_;
  std::string path_;
};

namespace asset_detail {
template <class T>
struct IsVector : std::false_type {};
template <class T, class A>
struct IsVector<std::vector<T, A>> : std::true_type {};
template <class T>
struct IsOptional : std::false_type {};
template <class T>
struct IsOptional<std::optional<T>> : std::true_type {};
}  // namespace asset_detail

template <class T>
bool AssetReader::ReadValue(const nlohmann::json& j, const std::string& at, T& out) const {
  if constexpr (std::is_same_v<T, bool>) {
    return ReadBool(j, at, out);
  } else if constexpr (std::is_integral_v<T>) {
    long double v = 0;
    if (!ReadInteger(j, at, static_cast<long double>(std::numeric_limits<T>::min()),
                     static_cast<long double>(std::numeric_limits<T>::max()), v))
      return false;
    out = static_cast<T>(v);
    return true;
  } else if constexpr (std::is_floating_point_v<T>) {
    double v = 0;
    if (!ReadFloat(j, at, v, "number")) return false;
    if constexpr (sizeof(T) < sizeof(double)) {
      if (std::fabs(v) > static_cast<double>(std::numeric_limits<T>::max())) {
        Error(at, "value " + Show(v) + " is too large for a float");
        return false;
      }
    }
    out = static_cast<T>(v);
    return true;
  } else if constexpr (std::is_enum_v<T>) {
    using U = std::underlying_type_t<T>;
    U v{};
    if (!ReadValue(j, at, v)) return false;
    out = static_cast<T>(v);
    return true;
  } else if constexpr (std::is_same_v<T, std::string>) {
    return ReadString(j, at, out);
  } else if constexpr (asset_detail::IsOptional<T>::value) {
    if (IsNull(j)) {
      out.reset();
      return true;
    }
    typename T::value_type v{};
    if (!ReadValue(j, at, v)) return false;
    out = std::move(v);
    return true;
  } else if constexpr (asset_detail::IsVector<T>::value) {
    std::optional<size_t> n = ArraySize(j, at);
    if (!n) return false;
    // Elements that fail stay default-constructed so the indices of the others hold.
    T list(*n);
    bool ok = true;
    for (size_t i = 0; i < *n; ++i) ok = ReadValue(Element(j, i), at + "[" + std::to_string(i) + "]", list[i]) && ok;
    out = std::move(list);
    return ok;
  } else if constexpr (std::is_same_v<T, Vector2>) {
    static const char* const n[] = {"x", "y"};
    return ReadVector(j, at, &out.x, n, 2, 2);
  } else if constexpr (std::is_same_v<T, Vector3>) {
    static const char* const n[] = {"x", "y", "z"};
    return ReadVector(j, at, &out.x, n, 3, 3);
  } else if constexpr (std::is_same_v<T, Vector4>) {
    static const char* const n[] = {"x", "y", "z", "w"};
    return ReadVector(j, at, &out.x, n, 4, 4);
  } else if constexpr (std::is_same_v<T, Quaternion>) {
    static const char* const n[] = {"x", "y", "z", "w"};
    return ReadVector(j, at, &out.x, n, 4, 4);
  } else if constexpr (std::is_same_v<T, Color>) {
    return ReadColor(j, at, out);
  } else if constexpr (std::is_same_v<T, AnimationCurve>) {
    return ReadCurve(j, at, out);
  } else if constexpr (AssetStruct<T>) {
    if (!ExpectObject(j, at)) return false;
    size_t before = result_.errors().size();
    AssetReader child(j, file_, result_, at);
    ReadAsset(child, out);
    return result_.errors().size() == before;
  } else {
    static_assert(sizeof(T) == 0, "no asset reader for this type: add ReadAsset(AssetReader&, T&)");
  }
}

template <class E>
bool AssetReader::ReadEnumValue(const nlohmann::json& j, const std::string& at, E& out, EnumNames<E> names) const {
  std::vector<std::pair<std::string_view, long long>> table;
  table.reserve(names.size());
  for (const auto& [n, v] : names) table.emplace_back(n, static_cast<long long>(v));
  long long v = 0;
  if (!ReadEnumNumber(j, at, table.data(), table.size(), v)) return false;
  out = static_cast<E>(v);
  return true;
}

// Refuses values nested deeper than this: no data of the game comes near it, and a deeper value
// would only make the reader recurse for nothing.
inline constexpr int kMaxJsonDepth = 64;
// Refuses texts longer than this: the limit of every file a reader takes (text_file.h).
inline constexpr size_t kMaxJsonBytes = kMaxTextBytes;

// A short excerpt of a value for error messages: scalars as written (long strings cut), arrays and
// objects by their size. Never recursive and never longer than about 80 characters.
std::string JsonExcerpt(const nlohmann::json& j);

// Fills the reader's target from JSON text whose top level is an object; the building block of
// ReadJson. `fn(user, root)` reads the members.
ValidationResult ReadJsonText(std::string_view text, const std::string& file, void (*fn)(void*, AssetReader&),
                              void* user);

// Fills `out` from JSON text whose top level is an object (the struct's members). Nothing is logged:
// the caller decides (DataAssets logs every error). Malformed text, nesting deeper than kMaxJsonDepth
// and every error of the JSON library (numbers out of range included) become errors of the result.
template <AssetStruct T>
ValidationResult ReadJson(std::string_view text, const std::string& file, T& out) {
  return ReadJsonText(
      text, file, [](void* p, AssetReader& root) { ReadAsset(root, *static_cast<T*>(p)); }, static_cast<void*>(&out));
}

// The same with a callable `fn(AssetReader& root)` instead of a struct.
template <class F>
  requires std::is_invocable_v<F&, AssetReader&>
ValidationResult ReadJsonWith(std::string_view text, const std::string& file, F&& fn) {
  using Fn = std::remove_reference_t<F>;
  return ReadJsonText(
      text, file, [](void* p, AssetReader& root) { (*static_cast<Fn*>(p))(root); }, static_cast<void*>(&fn));
}

}  // namespace engine
