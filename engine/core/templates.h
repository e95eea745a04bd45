// Templates (the original's prefabs) by name: registered builders, built once per engine into its
// template store on first use, then copied with Instantiate.
#pragma once
#include <functional>
#include <string>

#include "engine/core/gameobject.h"

namespace engine {

class Templates {
 public:
  // The builder creates one root object (and its children) and returns the root.
  using Builder = std::function<GameObject*()>;
  static void Register(const std::string& name, Builder builder);
  static bool Has(const std::string& name);
  // Null, with a logged error, for an unknown name or a builder that returned nothing.
  static GameObject* Get(const std::string& name);
};

// A reference to a template by name, as data files hold them; resolves in the current engine.
struct TemplateRef {
  std::string name;
  TemplateRef() = default;
  TemplateRef(std::string n) : name(std::move(n)) {}
  GameObject* get() const { return name.empty() ? nullptr : Templates::Get(name); }
  explicit operator bool() const { return !name.empty(); }
};

}  // namespace engine
