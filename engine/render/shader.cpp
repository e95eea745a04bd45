// The shader registry and its built-in programs.
#include "engine/render/shader.h"

#include <map>
#include <mutex>

#include "engine/core/log.h"

namespace engine {
namespace {

// Keeps one process-wide map from shader name to shared Shader object, filled with the built-in
// descriptions the first time it is used. Find and Register reach it through Shaders() and hold
// its mutex only while they touch the map; messages are logged after the lock is gone. Registering
// a known name rewrites the description inside the existing object, so pointers handed out earlier
// stay valid and show the new one.
std::vector<ShaderDesc> BuiltIns() {
  using P = ShaderProperty;
  std::vector<ShaderDesc> list;
  list.push_back({ShaderNames::Standard,
                  {P::ColorValue("_Color", Color::white()), P::TextureSlot("_MainTex"), P::Float("_Glossiness", 0.5f),
                   P::Float("_Metallic", 0.0f)},
                  {},
                  RenderQueue::Geometry});
  list.push_back({ShaderNames::UnlitColor, {P::ColorValue("_Color", Color::white())}, {}, RenderQueue::Geometry});
  list.push_back({ShaderNames::UnlitTexture,
                  {P::ColorValue("_Color", Color::white()), P::TextureSlot("_MainTex")},
                  {},
                  RenderQueue::Geometry});
  list.push_back({ShaderNames::DebugLines, {P::ColorValue("_Color", Color::white())}, {}, RenderQueue::Overlay});
  list.push_back({ShaderNames::Error, {}, {}, RenderQueue::Geometry});
  // The view cone's skin: the five mode keywords and the detection front's floats (game time in
  // seconds, speeds in world units a second, offset in world units); the colours are our look.
  // The front is compared with each fragment's world distance from the cone's origin.
  list.push_back({ShaderNames::ViewConeSkin,
                  {P::Float("_GameTime"), P::Float("_ExecutionStartTime"), P::Float("_FadeInSpeed"),
                   P::Float("_FadeOutSpeed"), P::Float("_SkinsOffset"),
                   P::ColorValue("_PassiveColor", Color(1.0f, 1.0f, 0.6f, 0.35f)),
                   P::ColorValue("_ActiveColor", Color(1.0f, 0.15f, 0.1f, 0.5f))},
                  {"NONE", "PASSIVE_MODE", "ACTIVE_MODE", "FADE_IN_MODE", "FADE_OUT_MODE"},
                  RenderQueue::Transparent, true});
  return list;
}

// The transparent comparator std::less<> lets Find look up a string_view without building a
// std::string first.
struct Registry {
  std::mutex mutex;
  std::map<std::string, std::shared_ptr<Shader>, std::less<>> shaders;
  Registry() {
    for (ShaderDesc& d : BuiltIns()) {
      // The key is copied before the description is moved into the shader, because d.name can't be
      // relied on after the move.
      std::string key = d.name;
      shaders.emplace(std::move(key), std::make_shared<Shader>(std::move(d)));
    }
  }
};

Registry& Shaders() {
  // Built on the first call, which C++ makes thread-safe, so lookups from other static
  // initialisers also find a filled map.
  static Registry registry;
  return registry;
}

}  // namespace

// The pointer leads into the description's own list and holds only until Register replaces that
// description.
const ShaderProperty* Shader::FindProperty(std::string_view propertyName) const {
  for (const ShaderProperty& p : desc_.properties)
    if (p.name == propertyName) return &p;
  return nullptr;
}

bool Shader::KnowsKeyword(std::string_view keyword) const {
  for (const std::string& k : desc_.keywords)
    if (k == keyword) return true;
  return false;
}

void Shader::SetSource(std::string vertex, std::string fragment) {
  vertexSource_ = std::move(vertex);
  fragmentSource_ = std::move(fragment);
  // Counts calls, not differences: setting identical text again still moves the version. It stays
  // 0 until a first source is set.
  ++sourceVersion_;
}

std::shared_ptr<Shader> Shader::Find(std::string_view shaderName) {
  Registry& r = Shaders();
  {
    std::lock_guard<std::mutex> lock(r.mutex);
    auto it = r.shaders.find(shaderName);
    if (it != r.shaders.end()) return it->second;
  }
  Debug::Errorf("Shader.Find: no shader named '{}'", shaderName);
  return nullptr;
}

std::shared_ptr<Shader> Shader::Register(ShaderDesc desc) {
  if (desc.name.empty()) {
    Debug::LogError("Shader.Register: a shader needs a name; not registered");
    return nullptr;
  }
  Registry& r = Shaders();
  std::shared_ptr<Shader> existing;
  {
    // Lookup and insertion share one lock, so two threads registering the same new name can't both
    // take the insertion path.
    std::lock_guard<std::mutex> lock(r.mutex);
    auto it = r.shaders.find(desc.name);
    if (it == r.shaders.end()) {
      std::string key = desc.name;
      auto shader = std::make_shared<Shader>(std::move(desc));
      r.shaders.emplace(std::move(key), shader);
      return shader;
    }
    existing = it->second;
    // Only the description is replaced; GLSL sources and sourceVersion() stay as they were.
    existing->desc_ = std::move(desc);
  }
  Debug::Warnf("Shader.Register: replaced the description of shader '{}'", existing->name());
  return existing;
}

std::shared_ptr<Shader> Shader::ErrorShader() {
  // Looked up once and kept. A later Register under this name still shows here, since it alters
  // the same object.
  static const std::shared_ptr<Shader> error = Find(ShaderNames::Error);
  return error;
}

}  // namespace engine
