// libFuzzer target for one kind of the game's data assets, chosen when it is built
// (-DFUZZ_KIND=<kind>, one executable per kind): arbitrary bytes read through the struct's own
// reader, then the parts the game indexes walked. Any crash, sanitizer report or exception
// escaping is a fault; errors naming the file and field are the expected outcome.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "engine/assets/asset_reader.h"
#include "engine/core/log.h"
#include "gameplay/data/game_data.h"
#include "gameplay/data/scene_data.h"
#include "screens/game_config.h"
#include "screens/load_json.h"

namespace {

template <class T>
T Read(std::string_view text) {
  T value;
  engine::ValidationResult result = engine::ReadJson(text, "fuzz.json", value);
  for (const auto& e : result.errors())
    if (e.file != "fuzz.json") __builtin_trap();  // every error names its file
  return value;
}

volatile long sink = 0;

void Use(const LevelDatas& constLevels) {
  LevelDatas levels = constLevels;
  for (int i : {-5, 0, 1, 7, 40, 1000, 1 << 30}) sink = sink + levels.At(i).numberTarget;
}
void Use(const ItemScriptable& items) {
  for (const auto& l : items.listItems) sink = sink + static_cast<long>(l.items.size());
}
void Use(const SpinData& spin) { sink = sink + static_cast<long>(spin.ItemList.size()); }
void Use(const MapData& m) { sink = sink + static_cast<long>(m.hidePos.size() + m.walls.size()); }
template <class T>
void Use(const T&) {}

}  // namespace

#define HS_FUZZ_KINDS(X)                     \
  X(items, ItemScriptable)                   \
  X(levels, LevelDatas)                      \
  X(spin, SpinData)                          \
  X(map, MapData)                            \
  X(props, PropsData)                        \
  X(parents, ParentsData)                    \
  X(weapons, WeaponsData)                    \
  X(effects, EffectsData)                    \
  X(game_scene, GameSceneData)               \
  X(game_config, GameConfig)                 \
  X(names_random, LoadJson::randomNamesList) \
  X(names_alphabet, LoadJson::alphabetNameList)

#define HS_KIND_ID(name, type) kind_##name,
enum Kind { HS_FUZZ_KINDS(HS_KIND_ID) };
#define HS_CAT2(a, b) a##b
#define HS_CAT(a, b) HS_CAT2(a, b)

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool quiet = [] {
    engine::Debug::SetConsoleEnabled(false);
    return true;
  }();
  (void)quiet;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  switch (HS_CAT(kind_, FUZZ_KIND)) {
#define HS_KIND_CASE(name, type) \
  case kind_##name:              \
    Use(Read<type>(text));       \
    break;
    HS_FUZZ_KINDS(HS_KIND_CASE)
  }
  return 0;
}
