// Look-up by name: duplicates refused, absent names reported with context, entries stay put.
#include "engine/assets/named_registry.h"

#include <gtest/gtest.h>

#include <memory>

#include "engine/core/log.h"

namespace engine {
namespace {

// Exercises a name-to-value registry through its public calls: adding, replacing, finding,
// removing and listing. Each test builds its own registry, and the noun given to the constructor
// turns up in the logged errors. Where an error is expected, the console is switched off around
// the call and the text is read from a log capture instead.
struct Clip {
  float length = 0;
};

TEST(NamedRegistryTest, FindsByExactNameAndRefusesDuplicates) {
  NamedRegistry<Clip> clips("clip");
  EXPECT_TRUE(clips.Add("Run", {1.5f}));
  Debug::SetConsoleEnabled(false);
  LogCapture log;
  EXPECT_FALSE(clips.Add("Run", {9.0f}));
  Debug::SetConsoleEnabled(true);
  EXPECT_TRUE(log.Contains("a clip named 'Run' exists already", LogLevel::Error));
  ASSERT_NE(clips.Find("Run"), nullptr);
  EXPECT_EQ(clips.Find("Run")->length, 1.5f);
  EXPECT_EQ(clips.Find("run"), nullptr);
  // Set overwrites where Add refuses, so the length changes and the count stays at 1.
  clips.Set("Run", {2.0f});
  EXPECT_EQ(clips.Find("Run")->length, 2.0f);
  EXPECT_EQ(clips.size(), 1u);
}

TEST(NamedRegistryTest, RequireLogsWhoAskedForWhatIsMissing) {
  NamedRegistry<Clip> clips("clip");
  Debug::SetConsoleEnabled(false);
  LogCapture log;
  EXPECT_EQ(clips.Require("Attack", "assets/anim/mom.json: states[2].clip"), nullptr);
  Debug::SetConsoleEnabled(true);
  EXPECT_TRUE(log.Contains("assets/anim/mom.json: states[2].clip: no clip named 'Attack'", LogLevel::Error));
}

TEST(NamedRegistryTest, EntriesKeepTheirAddressWhileOthersComeAndGo) {
  NamedRegistry<std::unique_ptr<Clip>> clips("clip");
  clips.Add("Idle", std::make_unique<Clip>(Clip{0.5f}));
  // This points at the stored unique_ptr itself, so the later comparison fails if an insert moves
  // the entry.
  auto* idle = clips.Find("Idle");
  for (int i = 0; i < 500; ++i) clips.Add("c" + std::to_string(i), std::make_unique<Clip>());
  clips.Remove("c7");
  EXPECT_EQ(clips.Find("Idle"), idle);
  EXPECT_FALSE(clips.Contains("c7"));
  EXPECT_FALSE(clips.Remove("c7"));
  auto names = clips.Names();
  EXPECT_TRUE(std::is_sorted(names.begin(), names.end()));
  // Idle plus 500 added, less c7, makes 500.
  EXPECT_EQ(names.size(), 500u);
}

}  // namespace
}  // namespace engine
