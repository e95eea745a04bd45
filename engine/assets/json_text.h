// Parsing JSON text into the library's own value, for the few readers that walk the value
// themselves. Everything else reads through AssetReader (asset_reader.h), which keeps the
// library's header out of the files that include it.
#pragma once
#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <string_view>

#include "engine/assets/asset_reader.h"

namespace engine {

// Parses JSON text; malformed text, text nested deeper than kMaxJsonDepth or longer than
// kMaxJsonBytes, and numbers the library cannot hold (1e400) are recorded and give nullopt.
std::optional<nlohmann::json> ParseJson(std::string_view text, const std::string& file, ValidationResult& result);

}  // namespace engine
