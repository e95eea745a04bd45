// The per-class method registry behind calls by name.
#include "engine/core/methods.h"

#include <mutex>

#include "engine/core/component.h"
#include "engine/core/log.h"

namespace engine {
namespace {
// Keeps two process-wide maps, one from a class to its named callables and one from a class to its
// base. Start-up registration fills them through Add and SetBase; CallMethod then asks Find for
// the nearest match up the base chain and invokes it. The As functions turn the loosely typed
// argument into what the bound method takes.
struct Registry {
  std::unordered_map<std::type_index, std::unordered_map<std::string, MethodRegistry::Fn>> methods;
  std::unordered_map<std::type_index, std::type_index> bases;
};
// Built on first use, because registrars made with HS_METHODS run during static initialisation, in
// no fixed order across source files.
Registry& Reg() { static Registry r; return r; }
}  // namespace

void MethodRegistry::SetBase(std::type_index type, std::type_index base) {
  if (type != base) Reg().bases.insert_or_assign(type, base);
}

void MethodRegistry::Add(std::type_index type, const std::string& name, Fn fn) {
  Reg().methods[type][name] = std::move(fn);
}

// Tries the class itself before its base, so a derived registration hides an inherited one of the
// same name.
const MethodRegistry::Fn* MethodRegistry::Find(std::type_index type, const std::string& name) {
  auto& r = Reg();
  // The bound ends the walk even if the recorded bases form a loop.
  for (int guard = 0; guard < 64; ++guard) {
    auto it = r.methods.find(type);
    if (it != r.methods.end()) {
      auto m = it->second.find(name);
      if (m != it->second.end()) return &m->second;
    }
    auto b = r.bases.find(type);
    if (b == r.bases.end()) return nullptr;
    type = b->second;
  }
  return nullptr;
}

int MethodRegistry::AsInt(const MethodArg& a) {
  if (auto* i = std::get_if<int>(&a)) return *i;
  // Truncates toward zero: 2.9 gives 2 and -2.9 gives -2.
  if (auto* f = std::get_if<float>(&a)) return static_cast<int>(*f);
  if (auto* b = std::get_if<bool>(&a)) return *b ? 1 : 0;
  return 0;
}
float MethodRegistry::AsFloat(const MethodArg& a) {
  if (auto* f = std::get_if<float>(&a)) return *f;
  if (auto* i = std::get_if<int>(&a)) return static_cast<float>(*i);
  return 0.0f;
}
bool MethodRegistry::AsBool(const MethodArg& a) {
  if (auto* b = std::get_if<bool>(&a)) return *b;
  if (auto* i = std::get_if<int>(&a)) return *i != 0;
  return false;
}
std::string MethodRegistry::AsString(const MethodArg& a) {
  if (auto* s = std::get_if<std::string>(&a)) return *s;
  return {};
}

bool CallMethod(Object& target, const std::string& name, const MethodArg& arg) {
  auto* c = dynamic_cast<Component*>(&target);
  const MethodRegistry::Fn* fn = c ? MethodRegistry::Find(c->DynamicType(), name) : nullptr;
  if (!fn) {
    Debug::Errorf("No method '{}' registered on {} '{}'", name, c ? c->TypeName() : "object", target.name);
    return false;
  }
  (*fn)(target, arg);
  return true;
}

}  // namespace engine
