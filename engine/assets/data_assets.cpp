// Storage of the data-asset cache, keyed by struct type and asset name.
#include "engine/assets/data_assets.h"

#include <map>
#include <utility>

namespace engine {

// Holds each loaded asset behind a base pointer under its struct type and name, so one name read
// as two structs gives two separate entries.
struct DataAssets::Storage {
  std::map<std::pair<std::type_index, std::string>, std::unique_ptr<EntryBase>> entries;
};

DataAssets::Storage& DataAssets::Store() {
  static Storage storage;
  return storage;
}

DataAssets::EntryBase* DataAssets::Find(std::type_index type, std::string_view name) {
  auto& entries = Store().entries;
  auto it = entries.find({type, std::string(name)});
  return it == entries.end() ? nullptr : it->second.get();
}

DataAssets::EntryBase* DataAssets::Insert(std::type_index type, std::string_view name,
                                          std::unique_ptr<EntryBase> entry) {
  // Indexing creates the slot when the key is new. Assigning over a filled slot destroys the entry
  // it held, and references to that entry dangle.
  auto& slot = Store().entries[{type, std::string(name)}];
  slot = std::move(entry);
  return slot.get();
}

void DataAssets::Clear() { Store().entries.clear(); }

}  // namespace engine
