// The key-value store: typed reads with defaults, keys, deletion, persistence, broken and unwritable files.
#include "engine/prefs/prefs.h"
#include "engine/prefs/prefs_faults.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <limits>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/trace.h"
#include "support/temp_dir.h"

namespace engine {
namespace {
namespace fs = std::filesystem;
using testing_support::TempDir;

// PlayerPrefs is one store for the whole process, so it is closed before and after each test;
// otherwise keys or an open file would carry over from one test to the next.
class PrefsTest : public ::testing::Test {
 protected:
  void SetUp() override { PlayerPrefs::Close(); }
  void TearDown() override { PlayerPrefs::Close(); }
  // Sends the data through the disk: closing drops what is in memory, so later reads show what the
  // files hold.
  void Reopen() {
    PlayerPrefs::Close();
    ASSERT_TRUE(PlayerPrefs::Open(dir.path()));
  }
  // Without an argument this looks in the fixture's own directory. Calling rfind with position 0
  // is a "starts with" test.
  std::vector<fs::path> CorruptCopies(const fs::path& where = {}) const {
    std::vector<fs::path> out;
    for (auto& e : fs::directory_iterator(where.empty() ? dir.path() : where))
      if (e.path().filename().string().rfind("prefs.db.corrupt-", 0) == 0) out.push_back(e.path());
    return out;
  }
  // Destroyed after TearDown has run, so the store is already closed by then.
  TempDir dir;
};

TEST_F(PrefsTest, WorksInMemoryWhenNeverOpened) {
  EXPECT_FALSE(PlayerPrefs::IsPersistent());
  EXPECT_TRUE(PlayerPrefs::DatabasePath().empty());
  PlayerPrefs::SetInt("Coin", 5);
  EXPECT_EQ(PlayerPrefs::GetInt("Coin"), 5);
  PlayerPrefs::Save();  // nothing to fold, must not fail
  PlayerPrefs::Close();
  // Closing throws the in-memory values away, and the store can still be queried afterwards.
  EXPECT_FALSE(PlayerPrefs::HasKey("Coin"));
}

TEST_F(PrefsTest, MissingKeysReadAsTheCallersDefault) {
  ASSERT_TRUE(PlayerPrefs::Open(dir.path()));
  EXPECT_FALSE(PlayerPrefs::HasKey("playerRank"));
  // With no default from the caller, a missing number reads as zero.
  EXPECT_EQ(PlayerPrefs::GetInt("playerRank"), 0);
  EXPECT_EQ(PlayerPrefs::GetInt("playerRank", 9999), 9999);
  EXPECT_EQ(PlayerPrefs::GetFloat("volume"), 0.0f);
  EXPECT_EQ(PlayerPrefs::GetFloat("volume", 0.5f), 0.5f);
  EXPECT_EQ(PlayerPrefs::GetString("PlayerNickName"), "");
  EXPECT_EQ(PlayerPrefs::GetString("PlayerNickName", "You"), "You");
}

// A key read as another type than the one stored gives the default, in memory and after a reopen.
TEST_F(PrefsTest, ReadingAnotherTypeGivesTheDefault) {
  ASSERT_TRUE(PlayerPrefs::Open(dir.path()));
  PlayerPrefs::SetInt("i", 7);
  PlayerPrefs::SetFloat("f", 2.5f);
  // Text that would parse as a number: a store that converted between types would return 12 below
  // instead of the default.
  PlayerPrefs::SetString("s", "12");
  // The first pass reads what was just written, the second what came back from disk; both must
  // give the same answers.
  for (bool reopened : {false, true}) {
    SCOPED_TRACE(reopened ? "after reopen" : "in memory");
    if (reopened) Reopen();
    EXPECT_EQ(PlayerPrefs::GetInt("i", -1), 7);
    EXPECT_EQ(PlayerPrefs::GetFloat("i", -1.0f), -1.0f);
    EXPECT_EQ(PlayerPrefs::GetString("i", "d"), "d");
    EXPECT_EQ(PlayerPrefs::GetFloat("f", -1.0f), 2.5f);
    EXPECT_EQ(PlayerPrefs::GetInt("f", -1), -1);
    EXPECT_EQ(PlayerPrefs::GetString("f", "d"), "d");
    EXPECT_EQ(PlayerPrefs::GetString("s", "d"), "12");
    EXPECT_EQ(PlayerPrefs::GetInt("s", -1), -1);
    EXPECT_EQ(PlayerPrefs::GetFloat("s", -1.0f), -1.0f);
  }
  // Writing another type replaces the value and its type.
  PlayerPrefs::SetString("i", "now text");
  // The key held the integer 7 before. Had the old type survived the write, the integer read below
  // would not give -1.
  Reopen();
  EXPECT_EQ(PlayerPrefs::GetInt("i", -1), -1);
  EXPECT_EQ(PlayerPrefs::GetString("i"), "now text");
}

TEST_F(PrefsTest, KeysAreCaseSensitive) {
  ASSERT_TRUE(PlayerPrefs::Open(dir.path()));
  PlayerPrefs::SetInt("WeaponIndex", 3);
  // Differs from the key above only in its first letter. If case were ignored, this write would
  // replace the 3 with 8.
  PlayerPrefs::SetInt("weaponIndex", 8);
  Reopen();
  EXPECT_EQ(PlayerPrefs::GetInt("WeaponIndex"), 3);
  EXPECT_EQ(PlayerPrefs::GetInt("weaponIndex"), 8);
  EXPECT_FALSE(PlayerPrefs::HasKey("WEAPONINDEX"));
  PlayerPrefs::DeleteKey("weaponIndex");
  // Deletion has to compare keys exactly too, or this one would be gone as well.
  EXPECT_EQ(PlayerPrefs::GetInt("WeaponIndex"), 3);
}

TEST_F(PrefsTest, DeleteKeyRemovesOnlyThatKeyForGood) {
  ASSERT_TRUE(PlayerPrefs::Open(dir.path()));
  // The stored 0 equals GetInt's built-in default, so the checks below use HasKey and a default of
  // -1 to tell a deleted key from a stored zero.
  PlayerPrefs::SetInt("Skin0", 0);
  PlayerPrefs::SetInt("Skin1", 4);
  PlayerPrefs::DeleteKey("Skin0");
  // Deleting a key that does not exist must do no harm.
  PlayerPrefs::DeleteKey("never-there");
  EXPECT_FALSE(PlayerPrefs::HasKey("Skin0"));
  EXPECT_EQ(PlayerPrefs::GetInt("Skin0", -1), -1);
  Reopen();
  EXPECT_FALSE(PlayerPrefs::HasKey("Skin0"));
  EXPECT_EQ(PlayerPrefs::GetInt("Skin1", -1), 4);
}

TEST_F(PrefsTest, DeleteAllEmptiesTheStoreForGood) {
  ASSERT_TRUE(PlayerPrefs::Open(dir.path()));
  PlayerPrefs::SetInt("Level", 12);
  PlayerPrefs::SetString("PlayerNickName", "Ann");
  PlayerPrefs::DeleteAll();
  EXPECT_FALSE(PlayerPrefs::HasKey("Level"));
  Reopen();
  EXPECT_FALSE(PlayerPrefs::HasKey("Level"));
  EXPECT_EQ(PlayerPrefs::GetString("PlayerNickName", "You"), "You");
  PlayerPrefs::SetInt("Level", 1);  // the store keeps working after a wipe
  Reopen();
  EXPECT_EQ(PlayerPrefs::GetInt("Level"), 1);
}

// Values and keys that trip naive storage: extremes, special floats, quotes, NUL bytes, empty texts.
TEST_F(PrefsTest, ReopeningKeepsEveryValueExactly) {
  ASSERT_TRUE(PlayerPrefs::Open(dir.path()));
  // The length is passed because the constructor would otherwise stop at the NUL and keep just
  // "a".
  const std::string withNul("a\0b", 3);
  // Pasted unescaped into a statement, this would end the quoted text and empty the table. It is
  // used as both key and value below.
  const std::string injection = "x'); DELETE FROM prefs; --";
  PlayerPrefs::SetInt("min", std::numeric_limits<int>::min());
  PlayerPrefs::SetInt("max", std::numeric_limits<int>::max());
  PlayerPrefs::SetFloat("tenth", 0.1f);
  // Negative zero compares equal to zero, so the read below looks at the sign bit, with a positive
  // default so that a lost key fails too.
  PlayerPrefs::SetFloat("negzero", -0.0f);
  PlayerPrefs::SetFloat("inf", std::numeric_limits<float>::infinity());
  // SQLite turns a NaN bound as a double into NULL, so this value is lost unless it is stored with
  // more care. NaN is unequal to itself, hence isnan below.
  PlayerPrefs::SetFloat("nan", std::numeric_limits<float>::quiet_NaN());
  // The smallest positive float; flushing or rounding on the way to disk would turn it into zero.
  PlayerPrefs::SetFloat("tiny", std::numeric_limits<float>::denorm_min());
  PlayerPrefs::SetString("empty", "");
  PlayerPrefs::SetString("utf8", "Ba\xC3\xA9 \xE2\x98\x83");
  PlayerPrefs::SetString("nul", withNul);
  PlayerPrefs::SetString(injection, injection);
  PlayerPrefs::SetInt("", 42);
  PlayerPrefs::SetInt("over", 1);
  PlayerPrefs::SetInt("over", 2);
  // Capturing starts after the writes, so the count covers the reopening.
  LogCapture log;
  Reopen();
  EXPECT_EQ(log.Count(LogLevel::Error), 0);
  EXPECT_TRUE(CorruptCopies().empty());
  EXPECT_EQ(PlayerPrefs::GetInt("min"), std::numeric_limits<int>::min());
  EXPECT_EQ(PlayerPrefs::GetInt("max"), std::numeric_limits<int>::max());
  EXPECT_EQ(PlayerPrefs::GetFloat("tenth"), 0.1f);
  EXPECT_TRUE(std::signbit(PlayerPrefs::GetFloat("negzero", 1.0f)));
  EXPECT_EQ(PlayerPrefs::GetFloat("inf"), std::numeric_limits<float>::infinity());
  EXPECT_TRUE(std::isnan(PlayerPrefs::GetFloat("nan")));
  EXPECT_EQ(PlayerPrefs::GetFloat("tiny"), std::numeric_limits<float>::denorm_min());
  EXPECT_TRUE(PlayerPrefs::HasKey("empty"));
  EXPECT_EQ(PlayerPrefs::GetString("empty", "d"), "");
  EXPECT_EQ(PlayerPrefs::GetString("utf8"), "Ba\xC3\xA9 \xE2\x98\x83");
  EXPECT_EQ(PlayerPrefs::GetString("nul"), withNul);
  EXPECT_EQ(PlayerPrefs::GetString(injection), injection);
  EXPECT_EQ(PlayerPrefs::GetInt(""), 42);
  EXPECT_EQ(PlayerPrefs::GetInt("over"), 2);
  EXPECT_EQ(PlayerPrefs::GetInt("max"), std::numeric_limits<int>::max());  // the quoted key deleted nothing
}

// Save folds the write-ahead log into the database file, so the main file alone holds the writes.
TEST_F(PrefsTest, SaveLeavesEveryWriteInTheMainFile) {
  ASSERT_TRUE(PlayerPrefs::Open(dir.path()));
  PlayerPrefs::SetInt("DAILY_REWARD_TIME", 77);
  PlayerPrefs::Save();
  TempDir copy;
  // Copied while the store is still open, because closing folds the log too and would hide a Save
  // that did nothing. The log file is left behind on purpose.
  fs::copy_file(dir / "prefs.db", copy / "prefs.db");
  PlayerPrefs::Close();
  ASSERT_TRUE(PlayerPrefs::Open(copy.path()));
  EXPECT_EQ(PlayerPrefs::GetInt("DAILY_REWARD_TIME"), 77);
}

// Replaces the whole content. The temporary stream is flushed and closed at the end of the
// statement, so the bytes are on file when the function returns.
void WriteFile(const fs::path& p, const std::string& bytes) {
  std::ofstream(p, std::ios::binary) << bytes;
}
std::string ReadFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

void Exec(const fs::path& db, const char* sql) {
  sqlite3* h = nullptr;
  // sqlite3_open creates the file when it is missing, which is how the cases below build other
  // programs' databases.
  ASSERT_EQ(sqlite3_open(db.c_str(), &h), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(h, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(h);
  sqlite3_close(h);
}

// A store with enough rows for several pages, closed (log folded), then one inner page overwritten.
void MakeDamagedPages(const fs::path& dataDir) {
  ASSERT_TRUE(PlayerPrefs::Open(dataDir));
  for (int i = 0; i < 400; ++i) PlayerPrefs::SetString("key" + std::to_string(i), std::string(60, 'v'));
  PlayerPrefs::Close();
  std::string bytes = ReadFile(dataDir / "prefs.db");
  // More than 16384 bytes, so the page overwritten below lies well inside the file.
  ASSERT_GT(bytes.size(), 4096u * 4);
  // Overwrites bytes 8192 to 12287, the third page. The header in the first page stays intact, so
  // the file still looks like a database and the damage shows only when its content is examined.
  for (size_t i = 4096 * 2; i < 4096 * 3; ++i) bytes[i] = static_cast<char>(0xA5 ^ (i * 31));
  WriteFile(dataDir / "prefs.db", bytes);
}

// prefs.db.corrupt-YYYYMMDD-HHMMSS, optionally -N when that second was taken already.
bool IsDatedAsideName(const std::string& name) {
  const std::string prefix = "prefs.db.corrupt-";
  if (name.rfind(prefix, 0) != 0) return false;
  std::string rest = name.substr(prefix.size());
  // Checking the length first keeps the indexing below in range: 8 digits, a dash at index 8, then
  // 6 digits make 15 characters.
  if (rest.size() < 15 || rest[8] != '-') return false;
  for (size_t i = 0; i < 15; ++i)
    if (i != 8 && !std::isdigit(static_cast<unsigned char>(rest[i]))) return false;
  // After the time the name must end or go on with a dash; what follows the dash is not examined.
  return rest.size() == 15 || rest[15] == '-';
}

struct CorruptCase {
  const char* name;
  // A plain function pointer is enough: lambdas without captures convert to it, and
  // MakeDamagedPages fits as it is.
  void (*make)(const fs::path& dataDir);
};

TEST_F(PrefsTest, BrokenFileIsMovedAsideAndAFreshStoreStarts) {
  // The cases run from files that are no database at all to sound databases whose tables are not
  // this store's. Each must be set aside rather than written into.
  const CorruptCase cases[] = {
      {"garbage bytes", [](const fs::path& d) { WriteFile(d / "prefs.db", std::string(3000, '\x7f') + "junk"); }},
      {"database header then garbage",
       [](const fs::path& d) { WriteFile(d / "prefs.db", std::string("SQLite format 3\0", 16) + std::string(5000, '\x13')); }},
      {"another program's table",
       [](const fs::path& d) { Exec(d / "prefs.db", "CREATE TABLE prefs(name TEXT, data BLOB)"); }},
      {"damaged inner page", MakeDamagedPages},
      {"prefs is a view",
       [](const fs::path& d) { Exec(d / "prefs.db", "CREATE TABLE t(a); CREATE VIEW prefs AS SELECT a FROM t"); }},
      {"prefs is an index", [](const fs::path& d) { Exec(d / "prefs.db", "CREATE TABLE t(a); CREATE INDEX prefs ON t(a)"); }},
      {"another program's database without prefs",
       [](const fs::path& d) { Exec(d / "prefs.db", "CREATE TABLE scores(name TEXT, points INTEGER)"); }},
  };
  // The errors are expected, so they are kept off the console; LogCapture still receives them.
  Debug::SetConsoleEnabled(false);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh directory per case, so the count of files moved aside can be exactly one.
    TempDir caseDir;
    c.make(caseDir.path());
    // Read before Open touches the file, to prove below that the moved copy is the same byte for
    // byte.
    std::string original = ReadFile(caseDir / "prefs.db");
    LogCapture log;
    ASSERT_TRUE(PlayerPrefs::Open(caseDir.path()));
    EXPECT_TRUE(PlayerPrefs::IsPersistent());
    // The damaged-page store did hold key1, so finding it here would mean that old rows had leaked
    // into the fresh store.
    EXPECT_FALSE(PlayerPrefs::HasKey("key1"));
    EXPECT_TRUE(log.Contains((caseDir / "prefs.db").string(), LogLevel::Error));
    std::vector<fs::path> aside;
    for (auto& e : fs::directory_iterator(caseDir.path()))
      if (IsDatedAsideName(e.path().filename().string())) aside.push_back(e.path());
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_EQ(ReadFile(aside[0]), original);
    // The log has to name both the broken file and the place it went, so that a player's data can
    // be found again.
    EXPECT_TRUE(log.Contains(aside[0].string(), LogLevel::Error));
    PlayerPrefs::SetInt("after", 1);
    PlayerPrefs::Close();
    // The replacement must itself be a valid store: this second Open has to accept it and find the
    // value on disk.
    ASSERT_TRUE(PlayerPrefs::Open(caseDir.path()));
    EXPECT_EQ(PlayerPrefs::GetInt("after"), 1);
    PlayerPrefs::Close();
  }
  Debug::SetConsoleEnabled(true);
}

TEST_F(PrefsTest, UnwritableDataDirIsAnErrorAndTheStoreRunsInMemory) {
  WriteFile(dir / "plain-file", "x");
  // A folder where the database file should be, so SQLite cannot open that path.
  fs::create_directories(dir / "db-is-a-folder" / "prefs.db");
  const std::pair<const char*, fs::path> cases[] = {
      {"below a regular file", dir / "plain-file" / "data"},
      {"the directory is a regular file", dir / "plain-file"},
      {"the database is a folder", dir / "db-is-a-folder"},
  };
  Debug::SetConsoleEnabled(false);
  for (const auto& [name, path] : cases) {
    SCOPED_TRACE(name);
    LogCapture log;
    EXPECT_FALSE(PlayerPrefs::Open(path));
    EXPECT_TRUE(log.Contains(path.string(), LogLevel::Error));
    EXPECT_FALSE(PlayerPrefs::IsPersistent());
    // A failed Open leaves a working store behind, so the game can go on without saving.
    PlayerPrefs::SetInt("Coin", 10);
    EXPECT_EQ(PlayerPrefs::GetInt("Coin"), 10);
    EXPECT_TRUE(fs::is_directory(dir / "db-is-a-folder" / "prefs.db"));  // nothing moved aside
  }
  Debug::SetConsoleEnabled(true);
}

// A store that exists but cannot be written is an error, never taken for a broken file.
TEST_F(PrefsTest, ReadOnlyFilesAreAnErrorAndNothingIsMovedAside) {
  // Permission bits do not bind root (CI runs as root): the store is then told to open its files as
  // their owner would without privileges, so the same refusals reach the same code.
  struct OwnerOnly {
    // For an ordinary user this passes false, since the permission bits already bind.
    OwnerOnly() { PrefsFaults::OwnerPermissionsOnly(geteuid() == 0); }
    // Done in a destructor so that an ASSERT leaving the test early cannot carry the setting over
    // to later tests.
    ~OwnerOnly() { PrefsFaults::OwnerPermissionsOnly(false); }
  } ownerOnly;
  using fs::perms;
  struct Case {
    const char* name;
    // When false no file is created, and filePerms goes unused.
    bool withStore;
    // The second case leaves the file writable but lets nothing new be created beside it, as
    // SQLite's log files must be. The third opens the directory fully and blocks just the file.
    perms dirPerms, filePerms;
  } cases[] = {
      {"empty read-only directory", false, perms::owner_read | perms::owner_exec, perms::none},
      {"store in a read-only directory", true, perms::owner_read | perms::owner_exec, perms::owner_read | perms::owner_write},
      {"read-only store file", true, perms::owner_all, perms::owner_read},
  };
  Debug::SetConsoleEnabled(false);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fs::path d = dir / c.name;
    if (c.withStore) {
      // The directory does not exist yet; Open creates it.
      ASSERT_TRUE(PlayerPrefs::Open(d));
      PlayerPrefs::SetInt("Level", 4);
      PlayerPrefs::Close();
      fs::permissions(d / "prefs.db", c.filePerms);
    } else {
      fs::create_directories(d);
    }
    // Restricted last, because the store above has to be created inside it first.
    fs::permissions(d, c.dirPerms);
    LogCapture log;
    EXPECT_FALSE(PlayerPrefs::Open(d));
    EXPECT_TRUE(log.Contains(d.string(), LogLevel::Error));
    EXPECT_FALSE(PlayerPrefs::IsPersistent());
    // Access is given back before the checks, so that the directory can be changed again by the
    // steps below and by cleanup.
    fs::permissions(d, perms::owner_all);
    EXPECT_TRUE(CorruptCopies(d).empty());
    if (c.withStore) {
      // SQLite gives its log files the database's permissions, so all of them need restoring.
      for (auto& e : fs::directory_iterator(d)) fs::permissions(e.path(), perms::owner_read | perms::owner_write);
      ASSERT_TRUE(PlayerPrefs::Open(d));
      // The refused Open must have left the earlier data intact.
      EXPECT_EQ(PlayerPrefs::GetInt("Level"), 4);
      PlayerPrefs::Close();
    }
  }
  Debug::SetConsoleEnabled(true);
}

struct TraceLines {
  std::vector<nlohmann::json> lines;
  // Static because the listener is a plain function with a void pointer beside it; that pointer
  // carries the object. Lines of other types are dropped, and the rest are copied, as the
  // reference belongs to the caller.
  static void Listen(const nlohmann::json& line, void* self) {
    if (line.value("type", "") == "pref") static_cast<TraceLines*>(self)->lines.push_back(line);
  }
};

TEST_F(PrefsTest, EveryWriteIsTraced) {
  TraceLines seen;
  // The trace now holds a pointer to a local object. It is cleared below before the first ASSERT,
  // which could leave the function while the listener was still set.
  Trace::SetListener(&TraceLines::Listen, &seen);
  PlayerPrefs::SetInt("Coin", 500);
  PlayerPrefs::SetFloat("volume", 0.1f);
  PlayerPrefs::SetString("PlayerNickName", "You");
  PlayerPrefs::DeleteKey("Coin");
  PlayerPrefs::DeleteAll();
  Trace::SetListener(nullptr, nullptr);
  ASSERT_EQ(seen.lines.size(), 5u);
  // Works on a copy and removes the frame and time, which vary between runs, and the type, which
  // the listener has already checked. Comparing whole objects then also catches unexpected extra
  // fields.
  auto fields = [&](size_t i) {
    nlohmann::json f = seen.lines[i];
    for (const char* k : {"type", "frame", "time"}) f.erase(k);
    return f;
  };
  EXPECT_EQ(fields(0), (nlohmann::json{{"key", "Coin"}, {"value", 500}}));
  // The expected value is the double 0.1. Widening 0.1f directly gives about 0.100000001, which
  // would not match, so the trace has to carry the short decimal form.
  EXPECT_EQ(fields(1), (nlohmann::json{{"key", "volume"}, {"value", 0.1}}));
  EXPECT_EQ(fields(2), (nlohmann::json{{"key", "PlayerNickName"}, {"value", "You"}}));
  // A deletion has a null value and an extra mark, which sets it apart from a write.
  EXPECT_EQ(fields(3), (nlohmann::json{{"key", "Coin"}, {"value", nullptr}, {"deleted", true}}));
  // Wiping the store gives one line with a null key, not one line for each key removed.
  EXPECT_EQ(fields(4), (nlohmann::json{{"key", nullptr}, {"value", nullptr}, {"deleted", true}}));
}

// Sets a variable, or unsets it when given null, for the lifetime of the object, then puts the
// earlier state back.
class EnvVar {
 public:
  EnvVar(const char* name, const char* value) : name_(name) {
    // Copied at once, because the setenv below may invalidate the pointer.
    if (const char* old = std::getenv(name)) old_ = old;
    if (value) setenv(name, value, 1); else unsetenv(name);
  }
  ~EnvVar() {
    if (old_) setenv(name_, old_->c_str(), 1); else unsetenv(name_);
  }

 private:
  // Just the pointer is kept, so the name must outlive the object; the callers pass literals.
  const char* name_;
  // Without a value when the variable was unset, so the destructor unsets it again instead of
  // leaving it empty.
  std::optional<std::string> old_;
};

TEST(DataDirTest, OverrideThenXdgThenHome) {
  struct Case {
    // An override is used as it stands, while the other two sources get a subfolder: /srv/save
    // stays the same, but /x becomes /x/hideseek. A relative XDG path is passed over in favour of
    // HOME.
    std::optional<std::string> override;
    const char* xdg;
    const char* home;
    const char* expected;
  } cases[] = {
      {"/srv/save", "/x", "/h", "/srv/save"},
      {"", "/x", "/h", "/x/hideseek"},
      {std::nullopt, "/x", "/h", "/x/hideseek"},
      {std::nullopt, nullptr, "/h", "/h/.local/share/hideseek"},
      {std::nullopt, "", "/h", "/h/.local/share/hideseek"},
      {std::nullopt, "relative/dir", "/h", "/h/.local/share/hideseek"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.expected);
    // Both are restored at the end of each pass, so no case sees the environment of the one
    // before.
    EnvVar xdg("XDG_DATA_HOME", c.xdg), home("HOME", c.home);
    EXPECT_EQ(ResolveDataDir(c.override), fs::path(c.expected));
  }
}

}  // namespace
}  // namespace engine
