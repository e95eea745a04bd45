// The process-wide cache of data assets: each JSON asset is read once into its struct and shared, so
// changes made in memory last until the process ends. Main thread only.
#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>

#include "engine/assets/asset_reader.h"
#include "engine/assets/text_asset.h"

namespace engine {

class DataAssets {
 public:
  // The asset `name` (a TextAsset name, e.g. "data/levels") read into a T. The first call loads it and
  // logs every error with its file and field; a missing or malformed asset gives a default T (with
  // whatever members did read). Later calls, for any caller, return the same object.
  template <AssetStruct T>
  static T& Get(std::string_view name) {
    return Entry<T>(name).value;
  }
  // What the load of that asset found wrong (loads it when not loaded yet).
  template <AssetStruct T>
  static const ValidationResult& Result(std::string_view name) {
    return Entry<T>(name).result;
  }
  // Forgets every loaded asset; for tests and tools only (references handed out become dangling).
  static void Clear();

 private:
  struct EntryBase {
    virtual ~EntryBase() = default;
    ValidationResult result;
  };
  template <class T>
  struct Typed : EntryBase {
    T value{};
  };

  struct Storage;
  static Storage& Store();
  static EntryBase* Find(std::type_index type, std::string_view name);
  static EntryBase* Insert(std::type_index type, std::string_view name, std::unique_ptr<EntryBase> entry);

  template <class T>
  static Typed<T>& Entry(std::string_view name) {
    if (EntryBase* e = Find(typeid(T), name)) return static_cast<Typed<T>&>(*e);
    auto entry = std::make_unique<Typed<T>>();
    std::string why;
    if (auto text = TextAsset::Load(name, &why)) {
      entry->result = ReadJson(text->text, text->label, entry->value);
      entry->result.LogErrors();
    } else {
      entry->result.Add({"assets/" + std::string(name), "", why, true});
    }
    return static_cast<Typed<T>&>(*Insert(typeid(T), name, std::move(entry)));
  }
};

}  // namespace engine
