// Material property storage with the shader's defaults behind it.
#include "engine/render/material.h"

#include "engine/core/log.h"

namespace engine {

// Holds property values set by name and answers reads from them, falling back on the shader's
// defaults. The setters wrap their argument in a typed Value and hand it to Store; the number,
// colour and vector getters go through Find, which looks in the map first and the shader second,
// and then convert or reject by type. The shader pointer is dereferenced without a check, so
// SetShader swaps null for the error shader. Changes to the shader, a value or the keyword set end
// in Touch, which moves the version on.
Material::Material(std::shared_ptr<Shader> shader) { SetShader(std::move(shader)); }

void Material::SetShader(std::shared_ptr<Shader> shader) {
  if (!shader) {
    Debug::Errorf("Material '{}': no shader given; using '{}'", name, ShaderNames::Error);
    shader = Shader::ErrorShader();
  }
  shader_ = std::move(shader);
  Touch();
}

// The result points either into values_ or at the caller's `fallback`, so it is good only while
// that object lives and the map entry stays. Null means that neither the material nor the shader
// knows the name.
const Material::Value* Material::Find(std::string_view property, Value& fallback) const {
  auto it = values_.find(property);
  if (it != values_.end()) return &it->second;
  const ShaderProperty* p = shader_->FindProperty(property);
  if (!p) return nullptr;
  // Shader defaults; textures named by default ("white") are bound by the front end.
  fallback.type = p->type;
  fallback.vector = p->defaultValue;
  // An Int default is cut to a whole number here: 2.9 reads as 2 from GetInt and as 2.0 from
  // GetFloat.
  fallback.integer = static_cast<int>(p->defaultValue.x);
  return &fallback;
}

// Replaces the whole Value, type included: after SetTexture on a float property, GetFloat gives 0
// and not the shader's default.
void Material::Store(std::string_view property, Value value) {
  auto it = values_.find(property);
  if (it == values_.end()) values_.emplace(std::string(property), std::move(value));
  else it->second = std::move(value);
  Touch();
}

void Material::SetFloat(std::string_view property, float value) {
  Store(property, {ShaderPropertyType::Float, {value, 0, 0, 0}, 0, nullptr});
}

float Material::GetFloat(std::string_view property) const {
  Value fallback;
  const Value* v = Find(property, fallback);
  if (!v) return 0.0f;
  if (v->type == ShaderPropertyType::Float) return v->vector.x;
  if (v->type == ShaderPropertyType::Int) return static_cast<float>(v->integer);
  return 0.0f;
}

void Material::SetInt(std::string_view property, int value) {
  Store(property, {ShaderPropertyType::Int, {static_cast<float>(value), 0, 0, 0}, value, nullptr});
}

int Material::GetInt(std::string_view property) const {
  Value fallback;
  const Value* v = Find(property, fallback);
  if (!v) return 0;
  if (v->type == ShaderPropertyType::Int) return v->integer;
  if (v->type == ShaderPropertyType::Float) {
    const float f = v->vector.x;  // truncates, as the original; out-of-range values saturate
    // Casting NaN or an out-of-range float to int is undefined, so those cases return before the
    // cast; -2.7 reaches it and gives -2.
    if (!(f == f)) return 0;
    if (f >= 2147483520.0f) return 2147483647;
    if (f <= -2147483648.0f) return -2147483647 - 1;
    return static_cast<int>(f);
  }
  return 0;
}

void Material::SetColor(std::string_view property, Color value) {
  Store(property, {ShaderPropertyType::Color, {value.r, value.g, value.b, value.a}, 0, nullptr});
}

Color Material::GetColor(std::string_view property) const {
  const Vector4 v = GetVector(property);
  return {v.x, v.y, v.z, v.w};
}

void Material::SetVector(std::string_view property, Vector4 value) {
  Store(property, {ShaderPropertyType::Vector, value, 0, nullptr});
}

Vector4 Material::GetVector(std::string_view property) const {
  Value fallback;
  const Value* v = Find(property, fallback);
  if (!v || (v->type != ShaderPropertyType::Color && v->type != ShaderPropertyType::Vector)) return {};
  return v->vector;
}

void Material::SetTexture(std::string_view property, std::shared_ptr<Texture> texture) {
  Store(property, {ShaderPropertyType::Texture, {}, 0, std::move(texture)});
}

// Reads only values set on the material, so a texture the shader merely declares gives null
// although HasProperty is true.
std::shared_ptr<Texture> Material::GetTexture(std::string_view property) const {
  auto it = values_.find(property);
  if (it == values_.end() || it->second.type != ShaderPropertyType::Texture) return nullptr;
  return it->second.texture;
}

bool Material::HasProperty(std::string_view property) const {
  return values_.find(property) != values_.end() || shader_->FindProperty(property) != nullptr;
}

void Material::EnableKeyword(std::string_view keyword) {
  // Leaving early keeps the version still, so enabling a keyword twice counts as one change.
  if (keyword.empty() || keywords_.find(keyword) != keywords_.end()) return;
  keywords_.emplace(keyword);
  Touch();
}

void Material::DisableKeyword(std::string_view keyword) {
  auto it = keywords_.find(keyword);
  if (it == keywords_.end()) return;
  keywords_.erase(it);
  Touch();
}

bool Material::IsKeywordEnabled(std::string_view keyword) const { return keywords_.find(keyword) != keywords_.end(); }

std::vector<std::string> Material::shaderKeywords() const { return {keywords_.begin(), keywords_.end()}; }

std::shared_ptr<Material> Material::CreateInstance() const {
  auto copy = std::make_shared<Material>(*this);
  copy->name = name + " (Instance)";
  copy->version_ = 0;
  return copy;
}

}  // namespace engine
