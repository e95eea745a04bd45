// Reading animation and timeline JSON: typed members with errors that name the file and the field
// path ("assets/anim/player.json: layers[0].states[2].speed: expected a number").
#pragma once
#include <nlohmann/json.hpp>

#include <string>
#include <string_view>

#include "engine/core/math.h"
#include "engine/core/methods.h"

namespace engine::jsonfields {

using Json = nlohmann::json;

// "field" and "field.key" / "field[3]" for error paths.
std::string Member(const std::string& path, const char* key);
std::string Item(const std::string& path, size_t index);

// The file name shown to people: "assets/..." for files under the game's assets, else as given.
std::string DisplayName(const std::string& path);
// A bare name ("player") means `<assets>/<folder>/player.json`; anything with a '/' or ".json" is a path.
std::string ResolveAsset(const std::string& folder, const std::string& nameOrPath);

// Collects errors while one file is read; every error goes to the log at once.
class Reader {
 public:
  explicit Reader(std::string file) : file_(std::move(file)) {}

  const std::string& file() const { return file_; }
  bool ok() const { return errors_ == 0; }
  int errorCount() const { return errors_; }
  void Error(const std::string& field, std::string_view message);

  // Parses the whole text; a syntax error is logged with its byte position.
  bool Parse(std::string_view text, Json& out);
  // Reads a file from disk; a missing or unreadable file is logged.
  bool ReadFile(const std::string& path, std::string& out);

  // Optional members leave `out` untouched when absent; `required` makes absence an error.
  // A present member of the wrong kind is always an error. All return true when `out` was set.
  bool Number(const Json& obj, const char* key, const std::string& path, float& out, bool required = false);
  bool Number(const Json& obj, const char* key, const std::string& path, double& out, bool required = false);
  bool Int(const Json& obj, const char* key, const std::string& path, int& out, bool required = false);
  bool Bool(const Json& obj, const char* key, const std::string& path, bool& out, bool required = false);
  bool String(const Json& obj, const char* key, const std::string& path, std::string& out, bool required = false);
  // The array member `key`, or null (absent and optional, or an error already logged).
  const Json* Array(const Json& obj, const char* key, const std::string& path, bool required = false);
  // Checks that `value` is an object; logs "expected an object" otherwise.
  bool IsObject(const Json& value, const std::string& path);

  // [x, y, z].
  bool Vec3(const Json& value, const std::string& path, Vector3& out);
  // Euler degrees [x, y, z] or a quaternion [x, y, z, w] (normalised).
  bool Rotation(const Json& value, const std::string& path, Quaternion& out);
  // The optional argument of a method called by name: one of "int", "float", "string", "bool".
  bool MethodArgument(const Json& obj, const std::string& path, MethodArg& out);

 private:
  std::string file_;
  int errors_ = 0;
};

}  // namespace engine::jsonfields
