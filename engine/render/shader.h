// Shader programs known by name: their properties with defaults, keywords and render queue.
// The window front end attaches GLSL sources; headless nothing compiles.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/math.h"

namespace engine {

enum class ShaderPropertyType { Float, Int, Color, Vector, Texture };

struct ShaderProperty {
  std::string name;
  ShaderPropertyType type = ShaderPropertyType::Float;
  Vector4 defaultValue;        // a float or int in x; colours as (r, g, b, a)
  std::string defaultTexture;  // "white", "black" or "" for textures

  static ShaderProperty Float(std::string n, float v = 0) { return {std::move(n), ShaderPropertyType::Float, {v, 0, 0, 0}, {}}; }
  static ShaderProperty Int(std::string n, int v = 0) { return {std::move(n), ShaderPropertyType::Int, {static_cast<float>(v), 0, 0, 0}, {}}; }
  static ShaderProperty ColorValue(std::string n, Color c) { return {std::move(n), ShaderPropertyType::Color, {c.r, c.g, c.b, c.a}, {}}; }
  static ShaderProperty VectorValue(std::string n, Vector4 v) { return {std::move(n), ShaderPropertyType::Vector, v, {}}; }
  static ShaderProperty TextureSlot(std::string n, std::string def = "white") { return {std::move(n), ShaderPropertyType::Texture, {}, std::move(def)}; }
};

// The original's queue bands.
namespace RenderQueue {
inline constexpr int Background = 1000;
inline constexpr int Geometry = 2000;
inline constexpr int AlphaTest = 2450;
inline constexpr int Transparent = 3000;
inline constexpr int Overlay = 4000;
}  // namespace RenderQueue

struct ShaderDesc {
  std::string name;
  std::vector<ShaderProperty> properties;
  std::vector<std::string> keywords;
  int renderQueue = RenderQueue::Geometry;
  // Both faces drawn (flat decals seen from either side); otherwise back faces are culled, also
  // in the transparent queue, so that a closed see-through shape is blended once, not twice.
  bool doubleSided = false;
};

class Shader {
 public:
  explicit Shader(ShaderDesc desc) : desc_(std::move(desc)) {}

  const std::string& name() const { return desc_.name; }
  const std::vector<ShaderProperty>& properties() const { return desc_.properties; }
  const std::vector<std::string>& keywords() const { return desc_.keywords; }
  int renderQueue() const { return desc_.renderQueue; }
  bool doubleSided() const { return desc_.doubleSided; }
  const ShaderProperty* FindProperty(std::string_view propertyName) const;
  bool KnowsKeyword(std::string_view keyword) const;

  // GLSL for the window front end; sourceVersion() moves with every change so a compiled
  // program can be rebuilt.
  void SetSource(std::string vertex, std::string fragment);
  const std::string& vertexSource() const { return vertexSource_; }
  const std::string& fragmentSource() const { return fragmentSource_; }
  uint64_t sourceVersion() const { return sourceVersion_; }

  // Null and a logged error for an unknown name.
  static std::shared_ptr<Shader> Find(std::string_view shaderName);
  // Adds a shader, or replaces the description of one of that name (a warning) keeping the
  // same object so materials holding it see the change.
  static std::shared_ptr<Shader> Register(ShaderDesc desc);
  // The magenta stand-in for a missing shader.
  static std::shared_ptr<Shader> ErrorShader();

 private:
  ShaderDesc desc_;
  std::string vertexSource_;
  std::string fragmentSource_;
  uint64_t sourceVersion_ = 0;
};

// Names of the built-in programs the registry starts with.
namespace ShaderNames {
inline constexpr const char* Standard = "Standard";            // flat-lit, _Color and _MainTex
inline constexpr const char* UnlitColor = "Unlit/Color";       // _Color only
inline constexpr const char* UnlitTexture = "Unlit/Texture";   // _MainTex tinted by _Color
inline constexpr const char* DebugLines = "Hidden/Internal-Colored";  // vertex colours, debug lines
inline constexpr const char* Error = "Hidden/InternalErrorShader";
inline constexpr const char* ViewConeSkin = "Hidden/Field Of View/Skin Swap";
}  // namespace ShaderNames

}  // namespace engine
