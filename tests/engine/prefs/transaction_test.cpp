// Writes committed as one, and writes the database refuses: in every case memory, the file and the
// trace tell the same story.
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

#include "engine/core/log.h"
#include "engine/core/trace.h"
#include "engine/prefs/prefs.h"
#include "engine/prefs/prefs_faults.h"
#include "support/store_file.h"
#include "support/temp_dir.h"

namespace engine {
namespace {
namespace fs = std::filesystem;
using nlohmann::json;
using testing_support::TempDir;

// Reads by path alone, so a test can see the file still holding old values while PlayerPrefs
// already returns the new ones.
std::map<std::string, std::string> FileRows(const fs::path& db) { return testing_support::StoredRows(db); }

// Collects the trace's "pref" lines for as long as it lives. The listener holds a raw pointer to
// this object, so the destructor must clear it before the vector goes.
struct TraceLines {
  std::vector<json> lines;
  TraceLines() { Trace::SetListener(&Listen, this); }
  ~TraceLines() { Trace::SetListener(nullptr, nullptr); }
  static void Listen(const json& line, void* self) {
    if (line.value("type", "") != "pref") return;
    json f = line;
    // The type is the same on each kept line, and frame and time depend on the run; without them a
    // line can be compared whole with an expected one.
    for (const char* k : {"type", "frame", "time"}) f.erase(k);
    static_cast<TraceLines*>(self)->lines.push_back(f);
  }
};

// PlayerPrefs and PrefsFaults are static state shared by the whole process, so both are put back
// before and after each test. TearDown closes the store while the dir member still exists.
class TransactionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    PlayerPrefs::Close();
    PrefsFaults::Reset();
    Debug::SetConsoleEnabled(false);
  }
  void TearDown() override {
    PlayerPrefs::Close();
    PrefsFaults::Reset();
    Debug::SetConsoleEnabled(true);
  }
  fs::path File() const { return dir / "prefs.db"; }
  TempDir dir;
};

TEST_F(TransactionTest, WritesShowAtOnceAndReachTheFileTogetherWhenTheOutermostScopeEnds) {
  ASSERT_TRUE(PlayerPrefs::Open(dir.path()));
  PlayerPrefs::SetInt("Coin", 100);
  PlayerPrefs::SetInt("WeaponIndex", 0);
  // Starts listening after the two setup writes, so they are absent from the expected lines.
  TraceLines trace;
  {
    PlayerPrefs::Transaction buy("buy");
    PlayerPrefs::SetInt("Coin", 0);
    PlayerPrefs::SetInt("item2", 1);
    EXPECT_TRUE(PlayerPrefs::InTransaction());
    {
      PlayerPrefs::Transaction equip("equip");
      PlayerPrefs::SetInt("WeaponIndex", 2);
      // Keys are case-sensitive: this one was never set and WeaponIndex keeps its 2. The deletion
      // is traced and counted even so, which makes the commit's keys 4 rather than 3.
      PlayerPrefs::DeleteKey("weaponIndex");
      // A joined scope answers true without anything reaching the file; that waits for the commit
      // of buy.
      EXPECT_TRUE(equip.Commit());
    }
    EXPECT_EQ(PlayerPrefs::GetInt("Coin", -1), 0) << "reads see the writes at once";
    EXPECT_EQ(PlayerPrefs::GetInt("item2"), 1);
    EXPECT_EQ(FileRows(File()), (std::map<std::string, std::string>{{"Coin", "100"}, {"WeaponIndex", "0"}}))
        << "the joined scope committed nothing";
    EXPECT_TRUE(buy.Commit());
    EXPECT_FALSE(PlayerPrefs::InTransaction());
  }
  EXPECT_EQ(FileRows(File()),
            (std::map<std::string, std::string>{{"Coin", "0"}, {"WeaponIndex", "2"}, {"item2", "1"}}));
  // Writes made inside equip carry the outer name "buy", and equip gets no commit line of its own.
  const std::vector<json> expected = {
      {{"key", "Coin"}, {"value", 0}, {"tx", "buy"}},
      {{"key", "item2"}, {"value", 1}, {"tx", "buy"}},
      {{"key", "WeaponIndex"}, {"value", 2}, {"tx", "buy"}},
      {{"key", "weaponIndex"}, {"value", nullptr}, {"deleted", true}, {"tx", "buy"}},
      {{"commit", "buy"}, {"keys", 4}},
  };
  EXPECT_EQ(trace.lines, expected);
  // A scope that writes nothing leaves no line; single writes still commit at once.
  { PlayerPrefs::Transaction nothing("nothing"); }
  PlayerPrefs::SetInt("Coin", 5);
  EXPECT_EQ(trace.lines.size(), expected.size() + 1);
  EXPECT_EQ(FileRows(File())["Coin"], "5");
}

// A process ended at any step of a transaction (each write, the commit) leaves all of it or none.
TEST_F(TransactionTest, AProcessEndedAtAnyStepLeavesAllOrNone) {
  const std::map<std::string, std::string> before = {{"Coin", "100"}, {"item2", "3"}};
  const std::map<std::string, std::string> after = {{"Coin", "40"}, {"WeaponIndex", "2"}, {"item2", "1"}};
  // Four writes and the commit are steps 1 to 5 of the transaction; step 6 is the write after it.
  for (long at = 1; at <= 6; ++at) {
    SCOPED_TRACE("ended at step " + std::to_string(at) + " of the transaction");
    TempDir d;
    // The child works on its own copy of the static store and fault state, so ending it leaves the
    // parent's untouched.
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      Debug::SetConsoleEnabled(false);
      if (!PlayerPrefs::Open(d.path())) _exit(2);
      PlayerPrefs::SetInt("Coin", 100);
      PlayerPrefs::SetInt("item2", 3);
      // Steps() already includes the two setup writes, so adding at counts from the transaction's
      // first write.
      PrefsFaults::ExitAtStep(PrefsFaults::Steps() + at);
      {
        // No Commit call follows: the end of the scope commits.
        PlayerPrefs::Transaction buy("buy");
        PlayerPrefs::SetInt("Coin", 40);
        PlayerPrefs::SetInt("item2", 1);
        PlayerPrefs::SetInt("WeaponIndex", 2);
        // Writing the same value again is still a step, which puts the commit at step 5.
        PlayerPrefs::SetInt("WeaponIndex", 2);
      }
      PlayerPrefs::SetInt("after", 1);
      // _exit skips destructors, so the child does not destroy its copy of d while the parent
      // still needs the directory. Status 0 here, or 2 from a failed Open, fails the parent's
      // check for kExitStatus.
      _exit(0);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_EQ(WEXITSTATUS(status), PrefsFaults::kExitStatus);
    LogCapture log;
    ASSERT_TRUE(PlayerPrefs::Open(d.path()));
    EXPECT_EQ(log.Count(LogLevel::Error), 0);
    PlayerPrefs::Close();
    // Ending at step 5 stops the commit before it takes effect, so the old rows remain. At step 6
    // the transaction is in the file, but the key "after" is not.
    EXPECT_EQ(FileRows(d / "prefs.db"), at <= 5 ? before : after);
  }
}

// One way of writing to a full store. The write is a plain function pointer, so its lambda cannot
// capture and works through the static PlayerPrefs.
struct Refusal {
  const char* name;
  void (*write)();
  // Chooses what the log must name: the transaction, or the key of a single write.
  bool inTransaction;
  std::vector<json> lines;  // the trace of the refused writes
};

// On a full disk every write is refused: memory keeps what the file holds, the trace says the write
// failed (its value is what the key still holds), the log says why, and the store goes on working.
TEST_F(TransactionTest, RefusedWritesLeaveMemoryEqualToTheFile) {
  const std::string full = "database or disk is full";
  const Refusal cases[] = {
      {"a changed key", [] { PlayerPrefs::SetInt("Coin", 0); }, false,
       {{{"key", "Coin"}, {"value", 100}, {"wanted", 0}, {"failed", true}, {"error", full}}}},
      {"a new key", [] { PlayerPrefs::SetString("PlayerNickName", "Ann"); }, false,
       {{{"key", "PlayerNickName"}, {"value", nullptr}, {"wanted", "Ann"}, {"failed", true}, {"error", full}}}},
      {"a deletion", [] { PlayerPrefs::DeleteKey("item2"); }, false,
       {{{"key", "item2"}, {"value", 3}, {"wanted", nullptr}, {"failed", true}, {"error", full}}}},
      {"a transaction",
       [] {
         PlayerPrefs::Transaction buy("buy");
         PlayerPrefs::SetInt("Coin", 0);
         PlayerPrefs::SetInt("item5", 1);
         PlayerPrefs::DeleteKey("item2");
         // Coin is written twice but counts as one key, hence keys 3. Its undo goes straight to
         // 100, the value before the scope, not through the 0 in between.
         PlayerPrefs::SetInt("Coin", 1);
         EXPECT_FALSE(buy.Commit());
         // Asking again adds no second commit line and no second round of undone lines.
         EXPECT_FALSE(buy.Commit()) << "the same answer again";
       },
       true,
       {{{"key", "Coin"}, {"value", 0}, {"tx", "buy"}},
        {{"key", "item5"}, {"value", 1}, {"tx", "buy"}},
        {{"key", "item2"}, {"value", nullptr}, {"deleted", true}, {"tx", "buy"}},
        {{"key", "Coin"}, {"value", 1}, {"tx", "buy"}},
        {{"commit", "buy"}, {"keys", 3}, {"failed", true}, {"error", full}},
        {{"key", "Coin"}, {"value", 100}, {"tx", "buy"}, {"undone", true}},
        {{"key", "item5"}, {"value", nullptr}, {"deleted", true}, {"tx", "buy"}, {"undone", true}},
        {{"key", "item2"}, {"value", 3}, {"tx", "buy"}, {"undone", true}}}},
  };
  for (const Refusal& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir d;
    PrefsFaults::Reset();
    // Set before Open, which takes no step itself: the two setup writes are the first and second
    // steps, and everything from the third is refused.
    PrefsFaults::DiskFullFromStep(PrefsFaults::Steps() + 3);  // after the two writes below
    ASSERT_TRUE(PlayerPrefs::Open(d.path()));
    PlayerPrefs::SetInt("Coin", 100);
    PlayerPrefs::SetInt("item2", 3);
    const std::map<std::string, std::string> stored = {{"Coin", "100"}, {"item2", "3"}};
    // Both captures start after the setup writes, so they hold just what the refused case
    // produces.
    LogCapture log;
    TraceLines trace;
    c.write();
    EXPECT_EQ(trace.lines, c.lines);
    EXPECT_TRUE(log.Contains(full, LogLevel::Error));
    EXPECT_TRUE(log.Contains((d / "prefs.db").string(), LogLevel::Error));
    EXPECT_TRUE(log.Contains(c.inTransaction ? "'buy'" : c.lines[0]["key"].get<std::string>(), LogLevel::Error));
    EXPECT_EQ(FileRows(d / "prefs.db"), stored);
    EXPECT_EQ(PlayerPrefs::GetInt("Coin"), 100);
    EXPECT_EQ(PlayerPrefs::GetInt("item2"), 3);
    EXPECT_FALSE(PlayerPrefs::HasKey("item5"));
    EXPECT_FALSE(PlayerPrefs::HasKey("PlayerNickName"));
    // Room again on the disk: the same store takes writes and transactions as before.
    PrefsFaults::Reset();
    PlayerPrefs::SetInt("Coin", 7);
    {
      PlayerPrefs::Transaction buy("buy");
      PlayerPrefs::SetInt("item5", 1);
    }
    PlayerPrefs::Close();
    // item2 is still 3 and Coin is 7, so refused writes are dropped, not kept and retried once
    // there is room.
    EXPECT_EQ(FileRows(d / "prefs.db"),
              (std::map<std::string, std::string>{{"Coin", "7"}, {"item2", "3"}, {"item5", "1"}}));
  }
}

// SetUp closed the store and nothing opens one for the first half, so that transaction has no file
// behind it.
TEST_F(TransactionTest, AStoreInMemoryOnlyCommitsTooAndClosingCommitsAnOpenScope) {
  TraceLines trace;
  {
    PlayerPrefs::Transaction t("claim");
    PlayerPrefs::SetInt("RewardIndex", 3);
    EXPECT_TRUE(t.Commit());
  }
  EXPECT_EQ(PlayerPrefs::GetInt("RewardIndex"), 3);
  EXPECT_EQ(trace.lines.back(), (json{{"commit", "claim"}, {"keys", 1}}));

  ASSERT_TRUE(PlayerPrefs::Open(dir.path()));
  PlayerPrefs::Transaction open("open at close");
  PlayerPrefs::SetInt("Level", 4);
  // Close commits the scope that is still open. The later Commit reports that result, and the
  // scope's destructor then runs with the store already closed.
  PlayerPrefs::Close();
  EXPECT_TRUE(open.Commit());
  EXPECT_EQ(FileRows(File())["Level"], "4");
}

}  // namespace
}  // namespace engine
