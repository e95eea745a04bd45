// Materials: a shader plus property values by name, keywords and a render queue.
#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/math.h"
#include "engine/render/shader.h"
#include "engine/render/texture.h"

namespace engine {

class Material {
 public:
  // A null shader logs an error and uses the error shader, as the original draws magenta.
  explicit Material(std::shared_ptr<Shader> shader);
  Material(const Material&) = default;
  Material& operator=(const Material&) = default;

  std::string name;

  const std::shared_ptr<Shader>& shader() const { return shader_; }
  // Values already set stay, so properties of the same name carry over, as the original.
  void SetShader(std::shared_ptr<Shader> shader);

  // A value set on the material wins, then the shader's default, then zero (clear for colours,
  // null for textures). Floats and ints read as each other; colours and vectors too.
  void SetFloat(std::string_view property, float value);
  float GetFloat(std::string_view property) const;
  void SetInt(std::string_view property, int value);
  int GetInt(std::string_view property) const;
  void SetColor(std::string_view property, Color value);
  Color GetColor(std::string_view property) const;
  void SetVector(std::string_view property, Vector4 value);
  Vector4 GetVector(std::string_view property) const;
  void SetTexture(std::string_view property, std::shared_ptr<Texture> texture);
  std::shared_ptr<Texture> GetTexture(std::string_view property) const;
  // True when the shader declares it or a value was set on this material.
  bool HasProperty(std::string_view property) const;

  // "_Color" and "_MainTex", as the original's shortcuts.
  Color color() const { return GetColor("_Color"); }
  void SetColor(Color value) { SetColor("_Color", value); }
  std::shared_ptr<Texture> mainTexture() const { return GetTexture("_MainTex"); }
  void SetMainTexture(std::shared_ptr<Texture> texture) { SetTexture("_MainTex", std::move(texture)); }

  // Keywords are kept whether or not the shader lists them (the original allows global ones).
  void EnableKeyword(std::string_view keyword);
  void DisableKeyword(std::string_view keyword);
  bool IsKeywordEnabled(std::string_view keyword) const;
  std::vector<std::string> shaderKeywords() const;  // sorted

  // The shader's queue unless one was set; SetRenderQueue(-1) goes back to the shader's.
  int renderQueue() const { return renderQueue_ >= 0 ? renderQueue_ : shader_->renderQueue(); }
  void SetRenderQueue(int queue) { renderQueue_ = queue < 0 ? -1 : queue; Touch(); }

  // A private copy for one renderer ("<name> (Instance)"), sharing textures but nothing else.
  std::shared_ptr<Material> CreateInstance() const;

  // Bumped by every change, so uniforms need not be re-sent for an unchanged material.
  uint64_t version() const { return version_; }

 private:
  struct Value {
    ShaderPropertyType type = ShaderPropertyType::Float;
    Vector4 vector;  // floats in x, colours as (r, g, b, a)
    int integer = 0;
    std::shared_ptr<Texture> texture;
  };
  const Value* Find(std::string_view property, Value& fallback) const;
  void Store(std::string_view property, Value value);
  void Touch() { ++version_; }

  std::shared_ptr<Shader> shader_;
  std::map<std::string, Value, std::less<>> values_;
  std::set<std::string, std::less<>> keywords_;
  int renderQueue_ = -1;
  uint64_t version_ = 0;
};

}  // namespace engine
