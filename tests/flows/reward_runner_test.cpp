// The win screen's doubled collect played by the game executable from a fresh data directory,
// its buttons clicked by path: with `--ads reward` the video pays twice the level reward and the
// rank list follows; with `--ads unavailable` nothing is paid and the screen stays.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

using nlohmann::json;

namespace {

std::vector<json> RunGame(const std::string& args, int* code) {
  std::string cmd = std::string(HS_BINARY_DIR) + "/hideseek " + args + " 2>/dev/null";
  FILE* p = popen(cmd.c_str(), "r");
  std::string out;
  char buf[4096];
  size_t n;
  while (p && (n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
  *code = p ? WEXITSTATUS(pclose(p)) : -1;
  std::vector<json> lines;
  std::istringstream in(out);
  for (std::string line; std::getline(in, line);)
    if (!line.empty()) lines.push_back(json::parse(line, nullptr, false));
  return lines;
}

// The stored coins after the run, from the trace's store writes; -1 when never written.
int LastCoin(const std::vector<json>& lines) {
  int coin = -1;
  for (auto& l : lines)
    if (l.value("type", "") == "pref" && l.value("key", "") == "Coin" && l["value"].is_number()) coin = l["value"];
  return coin;
}

bool Has(const std::vector<json>& lines, const char* type, const char* field, const json& value) {
  for (auto& l : lines)
    if (l.value("type", "") == type && l.contains(field) && l[field] == value) return true;
  return false;
}

}  // namespace

TEST(RewardRunner, DoubledCollectByVideoAndWithNone) {
  struct Case { const char* ads; int coins; bool rank; };
  for (Case c : {Case{"reward", 200, true}, Case{"unavailable", 0, false}}) {
    SCOPED_TRACE(c.ads);
    const std::string dir = std::string(HS_BINARY_DIR) + "/reward_runner/" + c.ads;
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    // Play starts 359 frames after the tap (the intro, then the 3-2-1); the win screen 2 s after Home.
    std::ofstream(dir + "/script.json") << R"({"events":[
        {"frame":100,"do":"click","target":"Canvas/MainMenu/MenuGroup/TapToPlay"},
        {"frame":470,"do":"key","key":"Home"},
        {"frame":620,"do":"click","target":"Canvas/gameWinUI/X2Btn"}]})";
    int code = 0;
    auto lines = RunGame("--headless --frames 780 --ads " + std::string(c.ads) + " --trace - --data-dir " + dir +
                             " --script " + dir + "/script.json",
                         &code);
    ASSERT_EQ(code, 0);
    EXPECT_EQ(std::max(LastCoin(lines), 0), c.coins);
    EXPECT_EQ(Has(lines, "pref", "key", "playerRank"), c.rank) << "the rank list fills 0.9 s after the payment";
    for (auto& l : lines)
      if (l.value("type", "") == "input") ADD_FAILURE() << "an input event was not applied: " << l.dump();
  }
}
