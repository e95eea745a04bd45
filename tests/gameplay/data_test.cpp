// The shipped data assets load cleanly; broken ones are errors naming the file and field.
#include <gtest/gtest.h>

#include <fstream>

#include "gameplay/data/game_data.h"

namespace {
// The stream is a temporary, so it is flushed and closed at the end of its statement, before the
// caller opens the path. A file of the same name is overwritten.
std::string Write(const std::string& name, const std::string& text) {
  std::string p = std::string(HS_BINARY_DIR) + "/" + name;
  std::ofstream(p) << text;
  return p;
}
bool Has(const engine::ValidationResult& errors, const std::string& fragment) { return errors.Mentions(fragment); }
}  // namespace

TEST(GameData, ShippedAssetsLoadWithTheirInvariants) {
  engine::ValidationResult errors;
  ItemScriptable items;
  LevelDatas levels;
  SpinData spin;
  EXPECT_TRUE(ItemScriptable::Load(GameAssetPath("data/items.json"), items, errors));
  EXPECT_TRUE(LevelDatas::Load(GameAssetPath("data/levels.json"), levels, errors));
  EXPECT_TRUE(SpinData::Load(GameAssetPath("data/spin.json"), spin, errors));
  // The three loads share one error list; printing each entry shows which file and field failed,
  // not just that a load returned false.
  for (auto& e : errors.errors()) ADD_FAILURE() << e.Text();
  // Fatal on a mismatch, since the next line indexes both lists.
  ASSERT_EQ(items.listItems.size(), 2u);
  EXPECT_GE(items.listItems[0].items.size() + items.listItems[1].items.size(), 6u);
  EXPECT_GE(items.listSkin[0].items.size(), 8u);
  EXPECT_GE(items.listSkin[1].items.size(), 8u);
  EXPECT_GE(levels.levels.size(), 40u);
  EXPECT_EQ(spin.ItemList.size(), 7u);
}

TEST(GameData, BrokenFilesNameFileAndField) {
  struct Case { const char* text; const char* fragment; };
  // In order: text that is not JSON, a hard level without its time, an unknown level type, a
  // string where an integer belongs, and a missing top-level name.
  for (Case c : {Case{"{not json", "malformed"},
                 Case{R"({"Mom":"Mom","Dad":"Dad","levels":[{"levelType":"HardLevel","numberTarget":2}]})", "levels[0].TimePlayHard"},
                 Case{R"({"Mom":"Mom","Dad":"Dad","levels":[{"levelType":"Weird"}]})", "levels[0].levelType"},
                 Case{R"({"Mom":"Mom","Dad":"Dad","levels":[{"numberTarget":"three"}]})", "levels[0].numberTarget: expected integer"},
                 Case{R"({"Mom":"Mom","levels":[]})", "Dad"}}) {
    // A new list for each case, so a fragment cannot be matched by an error left from the case
    // before.
    engine::ValidationResult errors;
    LevelDatas d;
    std::string p = Write("levels_case.json", c.text);
    EXPECT_FALSE(LevelDatas::Load(p, d, errors)) << c.text;
    EXPECT_TRUE(Has(errors, c.fragment)) << c.text << " -> " << (errors.ok() ? "" : errors.errors()[0].Text());
    EXPECT_TRUE(Has(errors, "levels_case.json")) << c.text;
  }
  engine::ValidationResult errors;
  ItemScriptable items;
  std::string p = Write("items_case.json",
                        R"({"listItems":[{"type":"sword","items":[{"id":3}]}],"listSkin":[]})");
  EXPECT_FALSE(ItemScriptable::Load(p, items, errors));
  // Both faults must be reported from one load, so the reader has to go on after the first error.
  EXPECT_TRUE(Has(errors, "listItems[0].type"));
  EXPECT_TRUE(Has(errors, "listItems[0].items[0].id"));
}

TEST(GameData, LevelIndexPastTheEndLoopsOverTheLaterLevels) {
  LevelDatas d;
  d.levels.resize(10);
  // Each id equals its index, so the id returned tells which entry was picked.
  for (int i = 0; i < 10; ++i) d.levels[static_cast<size_t>(i)].idLevel = i;
  d.loopFrom = 6;
  struct Case { int index, id; };
  // Indexes past the end cycle through entries 6 to 9, four in all: 13 gives 6 + (13 - 10) % 4 =
  // 9, and 14 starts again at 6. A negative index gives the first level.
  for (Case c : {Case{0, 0}, Case{9, 9}, Case{10, 6}, Case{13, 9}, Case{14, 6}, Case{-3, 0}})
    EXPECT_EQ(d.At(c.index).idLevel, c.id) << c.index;
}
