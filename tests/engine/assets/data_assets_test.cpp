// Text assets by name under the assets root, and the once-per-process cache of data assets.
#include "engine/assets/data_assets.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include "engine/core/log.h"
#include "support/temp_dir.h"

namespace fixture {
// Writes small files into a temporary folder and loads them by name, either as plain text or as
// structs kept in a cache for the whole process. The fixture points the assets root at that folder
// and empties the cache before and after each test, so neither carries over to the next one. The
// cache tells entries apart by type as well as name, which the tests show with two structs over
// one file. Failures are checked in the captured log and in the stored validation result.
struct Names {
  std::vector<std::string> names;
  // A default of -1 tells a count that was not read from a 0 in the file.
  int count = -1;
};
void ReadAsset(engine::AssetReader& r, Names& n) {
  r.Read("names", n.names);
  r.Read("count", n.count);
}
// A second struct over the same file: each type gets its own copy.
struct Count {
  int count = -1;
};
// The names in the same file are an unknown member to this struct and are ignored.
void ReadAsset(engine::AssetReader& r, Count& c) { r.Read("count", c.count); }
}  // namespace fixture

namespace engine {
namespace {
namespace fs = std::filesystem;
using fixture::Names;

// Creates the folders on the way. The stream is a temporary that closes at the end of its
// statement, so the file is complete before the test goes on to load it.
void WriteFile(const fs::path& p, const std::string& text) {
  fs::create_directories(p.parent_path());
  std::ofstream(p, std::ios::binary) << text;
}

class AssetsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    AssetsRoot::Set(root.path());
    DataAssets::Clear();
  }
  // An empty path removes the override, and the root comes from the environment or the build
  // again. The console is turned on here, so a test that silences it gets it back even after a
  // failed assertion.
  void TearDown() override {
    AssetsRoot::Set({});
    DataAssets::Clear();
    Debug::SetConsoleEnabled(true);
  }
  // A member, so the folder still exists while TearDown runs; each test has a fixture object, and
  // so a folder, of its own.
  testing_support::TempDir root;
};

TEST_F(AssetsTest, TextAssetFindsTheNameWithOrWithoutExtension) {
  WriteFile(root / "data/names.json", R"({"names": []})");
  WriteFile(root / "data/readme.txt", "plain");
  WriteFile(root / "maps/one", "exact");
  struct Case {
    const char* name;
    const char* label;
    const char* text;
  } cases[] = {
      {"data/names", "assets/data/names.json", R"({"names": []})"},
      {"data/names.json", "assets/data/names.json", R"({"names": []})"},
      {"data/readme", "assets/data/readme.txt", "plain"},
      {"maps/one", "assets/maps/one", "exact"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto t = TextAsset::Load(c.name);
    ASSERT_TRUE(t.has_value());
    // The label carries the extension that was found, while the name below stays as it was asked
    // for: "data/names" has the label "assets/data/names.json".
    EXPECT_EQ(t->label, c.label);
    EXPECT_EQ(t->text, c.text);
    EXPECT_EQ(t->name, c.name);
  }
}

TEST_F(AssetsTest, MissingTextAssetIsALoggedError) {
  fs::create_directories(root / "data/names");  // a folder is not an asset
  Debug::SetConsoleEnabled(false);
  LogCapture log;
  EXPECT_FALSE(TextAsset::Load("data/names").has_value());
  EXPECT_TRUE(log.Contains("no asset 'data/names' under " + root.path().string(), LogLevel::Error));
}

TEST_F(AssetsTest, RootComesFromTheSetterThenTheEnvironmentThenTheBuild) {
  const char* old = std::getenv("HS_ASSETS_DIR");
  // Copied before the first setenv, which may invalidate what getenv returned. The pointer itself
  // is used later only to tell whether the variable was set.
  std::string saved = old ? old : "";
  setenv("HS_ASSETS_DIR", "/from/env", 1);
  // The fixture has set a root, and that wins over the variable.
  EXPECT_EQ(AssetsRoot::Get(), root.path());
  AssetsRoot::Set({});
  EXPECT_EQ(AssetsRoot::Get(), fs::path("/from/env"));
  // A variable that is set but empty counts as not set, so the build's directory is used.
  setenv("HS_ASSETS_DIR", "", 1);
  EXPECT_EQ(AssetsRoot::Get(), fs::path(HS_ASSETS_DIR));
  unsetenv("HS_ASSETS_DIR");
  EXPECT_EQ(AssetsRoot::Get(), fs::path(HS_ASSETS_DIR));
  // If the variable was not set at the start, the unsetenv above has already restored that state.
  if (old) setenv("HS_ASSETS_DIR", saved.c_str(), 1);
}

TEST_F(AssetsTest, ADataAssetIsLoadedOnceAndShared) {
  WriteFile(root / "data/names.json", R"({"names": ["Ann", "Bo"], "count": 2})");
  // Held by reference: the change below goes into the cached object itself and not into a copy.
  Names& first = DataAssets::Get<Names>("data/names");
  ASSERT_EQ(first.names.size(), 2u);
  first.names.push_back("Cy");  // an in-memory change, seen by every later caller
  WriteFile(root / "data/names.json", R"({"names": [], "count": 0})");
  Names& again = DataAssets::Get<Names>("data/names");
  EXPECT_EQ(&again, &first);
  // Two names from the file and the one added in memory. A second load would have found none.
  EXPECT_EQ(again.names.size(), 3u);
  EXPECT_TRUE(DataAssets::Result<Names>("data/names").ok());
  // Another struct over the same file is its own load, of the file as it is now.
  EXPECT_EQ(DataAssets::Get<fixture::Count>("data/names").count, 0);
  // Loading the other struct must not refresh this one: the count is still 2 although the file now
  // says 0.
  EXPECT_EQ(DataAssets::Get<Names>("data/names").count, 2);
}

TEST_F(AssetsTest, ABrokenAssetIsLoggedOnceWithFileAndField) {
  WriteFile(root / "data/names.json", R"({"names": ["Ann", 7], "count": "two"})");
  Debug::SetConsoleEnabled(false);
  LogCapture log;
  Names& n = DataAssets::Get<Names>("data/names");
  // The second call finds the cached struct and logs nothing, so the two bad fields give 2 errors
  // and not 4.
  DataAssets::Get<Names>("data/names");
  EXPECT_EQ(log.Count(LogLevel::Error), 2);
  EXPECT_TRUE(log.Contains("assets/data/names.json: names[1]: expected string, got number", LogLevel::Error));
  EXPECT_TRUE(log.Contains("assets/data/names.json: count: expected integer, got string", LogLevel::Error));
  EXPECT_EQ(n.count, -1);
  EXPECT_EQ(n.names, (std::vector<std::string>{"Ann", ""}));
  EXPECT_EQ(DataAssets::Result<Names>("data/names").errors().size(), 2u);
}

TEST_F(AssetsTest, MissingOrMalformedAssetGivesTheDefaults) {
  WriteFile(root / "data/bad.json", R"({"names": ["Ann")");
  Debug::SetConsoleEnabled(false);
  LogCapture log;
  // A failed load still hands out a usable struct. The name in the broken file does not matter, as
  // parsing fails before a member is read.
  EXPECT_EQ(DataAssets::Get<Names>("data/bad").count, -1);
  EXPECT_TRUE(log.Contains("assets/data/bad.json: malformed JSON: parse error at line 1", LogLevel::Error));
  EXPECT_EQ(DataAssets::Get<Names>("data/none").count, -1);
  EXPECT_TRUE(log.Contains("no asset 'data/none'", LogLevel::Error));
  EXPECT_FALSE(DataAssets::Result<Names>("data/none").ok());
  // One error for each failed load; asking for the result of "data/none" afterwards adds no other.
  EXPECT_EQ(log.Count(LogLevel::Error), 2);
}

}  // namespace
}  // namespace engine
