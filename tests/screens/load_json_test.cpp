// The name loader: the shipped lists, broken and odd lists, and the reload calls.
#include <gtest/gtest.h>

#include <set>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "screens/load_json.h"

namespace {

// Feeds JSON texts to a LoadJson component and checks the resulting lists and error log. Text
// wraps a literal as a text asset whose label is the path quoted in error messages. Tests set the
// loader's two assets, then either run one frame, which loads both lists, or call a single load
// method to reload one. A LogCapture has to be opened before the load it is meant to observe.
engine::TextAsset Text(std::string text, std::string label = "assets/data/test_names.json") {
  return engine::TextAsset{"data/test_names", {}, std::move(label), std::move(text)};
}

// Members are initialised in the order declared, so the engine exists before the loader's object
// is created.
struct LoadJsonTest : ::testing::Test {
  engine::Engine engine;
  LoadJson* loader = engine::GameObject::Create("names")->AddComponent<LoadJson>();
};

}  // namespace

TEST_F(LoadJsonTest, ShippedListsLoadOnTheFirstFrame) {
  auto random = engine::TextAsset::Load(LoadJson::kRandomNamesAsset);
  auto alphabet = engine::TextAsset::Load(LoadJson::kAlphabetNamesAsset);
  ASSERT_TRUE(random && alphabet);
  loader->textJson = *random;
  loader->textJson2 = *alphabet;
  // Setting the assets loads nothing by itself; the names arrive with the frame below.
  EXPECT_TRUE(loader->nameList.randomNames.empty());
  engine::LogCapture log;
  engine.Run(1);
  EXPECT_EQ(log.Count(engine::LogLevel::Error), 0);

  std::set<std::string> seen;
  for (const auto& n : loader->nameList.randomNames) {
    EXPECT_FALSE(n.name.empty());
    // insert reports false in second when the name is already in the set, which is how a duplicate
    // is found.
    EXPECT_TRUE(seen.insert(n.name).second) << "repeated name " << n.name;
  }
  EXPECT_GE(seen.size(), 200u);
  ASSERT_GE(loader->alphabetList.alphabetName.size(), 26u);
  // The alphabet list runs from A to Z.
  char last = 'A';
  // Initials may repeat or skip a letter but never go back: A, A, C passes, while B, A fails. The
  // empty check must come first because the initial is read from index 0.
  for (const auto& n : loader->alphabetList.alphabetName) {
    ASSERT_FALSE(n.alphabetT.empty());
    EXPECT_GE(n.alphabetT[0], last) << n.alphabetT;
    last = n.alphabetT[0];
  }
  EXPECT_EQ(last, 'Z');
}

TEST_F(LoadJsonTest, BrokenListsAreLoggedAndReadAsEmpty) {
  const struct {
    const char* text;
    const char* logged;
  } cases[] = {
      {R"({"randomNames": [{"name": "Ace"},)", "assets/data/test_names.json: malformed JSON"},
      {"", "malformed JSON"},
      {R"([{"name": "Ace"}])", "expected an object at the top level"},
  };
  for (const auto& c : cases) {
    // A good list is loaded first, so the empty list afterwards proves that the failed load
    // cleared the old names.
    loader->textJson = Text(R"({"randomNames": [{"name": "Kept"}]})");
    loader->LoadRandomNames();
    ASSERT_EQ(loader->nameList.randomNames.size(), 1u);
    loader->textJson = Text(c.text);
    engine::LogCapture log;
    loader->LoadRandomNames();
    EXPECT_TRUE(loader->nameList.randomNames.empty()) << c.text;
    EXPECT_TRUE(log.Contains(c.logged, engine::LogLevel::Error)) << c.text;
  }
}

TEST_F(LoadJsonTest, WrongTypesAreLoggedWithTheFieldAndTheRestIsKept) {
  loader->textJson2 = Text(R"({"alphabetName": [{"alphabetT": "Ace"}, {"alphabetT": 7}, {"alphabetT": "Bolt"}]})");
  engine::LogCapture log;
  loader->LoadAlphabetNames();
  EXPECT_TRUE(log.Contains("test_names.json: alphabetName[1].alphabetT", engine::LogLevel::Error));
  // The entry with the wrong type keeps its place, so the list still has three entries and "Bolt"
  // stays at index 2.
  ASSERT_EQ(loader->alphabetList.alphabetName.size(), 3u);
  EXPECT_EQ(loader->alphabetList.alphabetName[0].alphabetT, "Ace");
  EXPECT_EQ(loader->alphabetList.alphabetName[2].alphabetT, "Bolt");
}

TEST_F(LoadJsonTest, OtherMembersAreIgnoredAndAMissingListIsEmpty) {
  loader->textJson = Text(R"({"version": 2, "randomNames": [{"name": "Ace", "score": 5}]})");
  // This text has no alphabetName member, which counts as an empty list and not as an error.
  loader->textJson2 = Text(R"({"names": []})");
  engine::LogCapture log;
  engine.Run(1);
  EXPECT_EQ(log.Count(engine::LogLevel::Error), 0);
  ASSERT_EQ(loader->nameList.randomNames.size(), 1u);
  EXPECT_EQ(loader->nameList.randomNames[0].name, "Ace");
  EXPECT_TRUE(loader->alphabetList.alphabetName.empty());
}

TEST_F(LoadJsonTest, AnUnsetAssetIsLogged) {
  engine::LogCapture log;
  engine.Run(1);
  EXPECT_TRUE(log.Contains("LoadJson: textJson has no text asset", engine::LogLevel::Error));
  // Both messages are expected from one frame, so the first unset asset must not stop the second
  // from being reported.
  EXPECT_TRUE(log.Contains("LoadJson: textJson2 has no text asset", engine::LogLevel::Error));
  EXPECT_TRUE(loader->nameList.randomNames.empty());
}
