// The asset checker behind `hideseek-assets --check`: every data file of the game and the rules
// between them (catalogue, level table, prizes, maps, templates, pools).
#pragma once
#include <string>
#include <vector>

// Reads everything under the assets root afresh; one "file: field: why" line per problem.
std::vector<std::string> CheckGameAssets();
