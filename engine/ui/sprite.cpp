// The sprite registry.
#include "engine/ui/sprite.h"

#include <mutex>
#include <unordered_map>

#include "engine/core/log.h"

namespace engine {
namespace {
// Stores sprites by name behind one mutex and hands out raw pointers to them. Register repairs bad
// input before taking the lock, then swaps the new sprite in and moves the old one to the retired
// list. Find returns the current sprite of a name.
std::mutex g_mutex;
// Sprites are kept alive until Clear so that pointers handed out stay valid across a replacement.
std::unordered_map<std::string, std::shared_ptr<Sprite>>& Map() {
  // Built on first use, so sprites can be registered during static initialisation.
  static std::unordered_map<std::string, std::shared_ptr<Sprite>> m;
  return m;
}
std::vector<std::shared_ptr<Sprite>>& Retired() {
  static std::vector<std::shared_ptr<Sprite>> r;
  return r;
}
}  // namespace

const Sprite* SpriteRegistry::Register(const std::string& name, int width, int height, Vector4 border) {
  Sprite s;
  s.name = name;
  s.width = width;
  s.height = height;
  s.border = border;
  return Register(std::move(s));
}

const Sprite* SpriteRegistry::Register(Sprite sprite) {
  if (sprite.name.empty()) {
    Debug::LogError("SpriteRegistry: a sprite needs a name");
    return nullptr;
  }
  // Must precede the byte count, where a negative size would convert to a huge unsigned value.
  if (sprite.width < 0 || sprite.height < 0) {
    Debug::Errorf("SpriteRegistry: sprite '{}' has a negative size {}x{}; using 0x0", sprite.name, sprite.width,
                  sprite.height);
    sprite.width = sprite.height = 0;
  }
  // Widened before multiplying, so large sizes do not overflow int; 2x3 needs 24 bytes.
  size_t want = static_cast<size_t>(sprite.width) * static_cast<size_t>(sprite.height) * 4;
  if (!sprite.pixels.empty() && sprite.pixels.size() != want) {
    Debug::Errorf("SpriteRegistry: sprite '{}' has {} pixel bytes, {}x{} needs {}; pixels dropped", sprite.name,
                  sprite.pixels.size(), sprite.width, sprite.height, want);
    sprite.pixels.clear();
  }
  std::lock_guard<std::mutex> l(g_mutex);
  auto& slot = Map()[sprite.name];
  // The slot is empty for a new name; otherwise the old sprite is kept for its pointer holders.
  if (slot) Retired().push_back(slot);
  slot = std::make_shared<Sprite>(std::move(sprite));
  return slot.get();
}

const Sprite* SpriteRegistry::Find(const std::string& name) {
  if (name.empty()) return nullptr;
  std::lock_guard<std::mutex> l(g_mutex);
  auto it = Map().find(name);
  return it == Map().end() ? nullptr : it->second.get();
}

void SpriteRegistry::Clear() {
  std::lock_guard<std::mutex> l(g_mutex);
  // Ends the life of every pointer handed out, unlike a replacement.
  Map().clear();
  Retired().clear();
}

}  // namespace engine
