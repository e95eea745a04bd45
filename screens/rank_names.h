// The rank list's built-in opponent nicknames (rank_names.cpp).
#pragma once

inline constexpr int kRankNameCount = 1144;
extern const char* const kRankNames[kRankNameCount];
