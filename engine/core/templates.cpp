// Template builders by name; the built trees live in the current engine's template store.
#include "engine/core/templates.h"

#include <map>

#include "engine/core/engine.h"
#include "engine/core/log.h"

namespace engine {
namespace {
// Keeps named builder functions for the whole process and, per engine, references to the trees
// they made. Get looks in the current engine's cache first and runs the builder only when no live
// tree is found there.
std::map<std::string, Templates::Builder>& Builders() {
  static std::map<std::string, Templates::Builder> b;
  return b;
}
struct Built {
  std::map<std::string, Ref<GameObject>> roots;
};
}  // namespace

void Templates::Register(const std::string& name, Builder builder) { Builders()[name] = std::move(builder); }

bool Templates::Has(const std::string& name) { return Builders().count(name) != 0; }

GameObject* Templates::Get(const std::string& name) {
  Engine& e = Engine::Current();
  auto& built = e.Service<Built>().roots;
  auto it = built.find(name);
  // An entry can outlast its object. A reference that no longer tests true falls through, so the
  // template is built again and the entry replaced.
  if (it != built.end() && it->second) return it->second.get();
  auto b = Builders().find(name);
  if (b == Builders().end()) {
    Debug::Errorf("Unknown template '{}'", name);
    return nullptr;
  }
  GameObject* root = nullptr;
  e.BuildTemplates([&] { root = b->second(); });
  if (!root) {
    Debug::Errorf("The builder of template '{}' made nothing", name);
    return nullptr;
  }
  root->name = name;
  built[name] = root;
  return root;
}

}  // namespace engine
