// Look-up by name for things the data refers to by name: clips, sprites, templates.
#pragma once
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/log.h"

namespace engine {

// Entries keep their address until removed, so a found pointer stays valid while others are added.
// Names are case-sensitive. Main thread only.
template <class T>
class NamedRegistry {
 public:
  // `kind` names the entries in error messages ("clip", "sprite").
  explicit NamedRegistry(std::string kind) : kind_(std::move(kind)) {}

  // A name already taken is an error: logged, the first entry kept, false returned.
  bool Add(std::string name, T value) {
    auto [it, added] = items_.try_emplace(std::move(name), std::move(value));
    if (!added) Debug::Errorf("NamedRegistry: a {} named '{}' exists already; the new one is ignored", kind_, it->first);
    return added;
  }
  // Adds or replaces.
  void Set(std::string name, T value) { items_.insert_or_assign(std::move(name), std::move(value)); }

  // nullptr when absent, silently.
  T* Find(std::string_view name) {
    auto it = items_.find(name);
    return it == items_.end() ? nullptr : &it->second;
  }
  const T* Find(std::string_view name) const {
    auto it = items_.find(name);
    return it == items_.end() ? nullptr : &it->second;
  }
  // nullptr when absent, with a logged error naming who asked (`context`, e.g. "assets/anim/mom.json").
  T* Require(std::string_view name, std::string_view context) {
    T* found = Find(name);
    if (!found) Debug::Errorf("{}: no {} named '{}'", context, kind_, name);
    return found;
  }

  bool Contains(std::string_view name) const { return items_.find(name) != items_.end(); }
  bool Remove(std::string_view name) {
    auto it = items_.find(name);
    if (it == items_.end()) return false;
    items_.erase(it);
    return true;
  }
  void Clear() { items_.clear(); }
  size_t size() const { return items_.size(); }
  bool empty() const { return items_.empty(); }
  const std::string& kind() const { return kind_; }
  // Sorted by name.
  std::vector<std::string> Names() const {
    std::vector<std::string> out;
    out.reserve(items_.size());
    for (const auto& [n, v] : items_) out.push_back(n);
    return out;
  }
  auto begin() const { return items_.begin(); }
  auto end() const { return items_.end(); }

 private:
  std::string kind_;
  std::map<std::string, T, std::less<>> items_;
};

}  // namespace engine
