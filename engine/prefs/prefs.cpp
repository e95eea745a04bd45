// The key-value store: a memory map for reads in front of one SQLite table written through prepared
// statements, one autocommitted statement per write, or one SQL transaction per store transaction.
#include "engine/prefs/prefs.h"

#include <sqlite3.h>

#include <cmath>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <limits>
#include <memory>
#include <system_error>
#include <unordered_map>
#include <utility>
#include <variant>
#include <vector>

#include <pwd.h>
#include <unistd.h>

#include "engine/core/log.h"
#include "engine/core/trace.h"
#include "engine/prefs/fault_hooks.h"

namespace engine {
namespace fs = std::filesystem;

namespace {

// Stored type codes; part of the file format, never renumber.
enum TypeCode : int { kInt = 0, kFloat = 1, kString = 2 };

using Value = std::variant<int, float, std::string>;

// is_transparent, together with equal_to<>, lets the map be searched by string_view without
// building a std::string. The standard guarantees that a string and a view of the same text hash
// alike.
struct StringHash {
  using is_transparent = void;
  size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};
using ValueMap = std::unordered_map<std::string, Value, StringHash, std::equal_to<>>;

struct StmtDeleter {
  void operator()(sqlite3_stmt* s) const { sqlite3_finalize(s); }
};
using Stmt = std::unique_ptr<sqlite3_stmt, StmtDeleter>;

// The difference decides the file's fate in PlayerPrefs::Open: Corrupt has it moved aside and a
// new one started, while Failed leaves it in place and keeps preferences in memory.
enum class OpenStatus { Ok, Corrupt, Failed };
struct OpenResult {
  OpenStatus status = OpenStatus::Ok;
  std::string reason;
};

// Extended codes carry the primary code in their low eight bits: 267 & 0xff is 11, which is
// SQLITE_CORRUPT.
bool IsCorruption(int rc) {
  int primary = rc & 0xff;
  return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
}

// One open database file with its prepared statements.
class Database {
 public:
  Database() = default;
  Database(const Database&) = delete;
  Database& operator=(const Database&) = delete;
  ~Database() { Close(); }

  OpenResult Open(const fs::path& file, ValueMap& out) {
    file_ = file;
    int rc = sqlite3_open_v2(file.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                             prefs_internal::FileLayerName());
    if (rc != SQLITE_OK) return Fail(rc);
    sqlite3_extended_result_codes(db_, 1);
    // Another copy of the game on the same data directory waits briefly instead of failing a write.
    sqlite3_busy_timeout(db_, 2000);

    // Checks that only read come first, so a file moved aside stays exactly as it was found.
    std::string check;
    rc = QueryText("PRAGMA integrity_check", check);
    if (rc != SQLITE_OK) return Fail(rc);
    if (check != "ok") return {OpenStatus::Corrupt, "integrity check: " + check};
    std::string kind, objects;
    rc = QueryText("SELECT coalesce((SELECT type FROM sqlite_master WHERE name = 'prefs'), '')", kind);
    if (rc != SQLITE_OK) return Fail(rc);
    rc = QueryText("SELECT count(*) FROM sqlite_master", objects);
    if (rc != SQLITE_OK) return Fail(rc);
    // "prefs" as a view, an index or a trigger, or a database of other tables without it, is another
    // program's file: moved aside like any foreign file, never written into.
    if (!kind.empty() && kind != "table") return {OpenStatus::Corrupt, "not a preferences database: 'prefs' is a " + kind};
    if (kind.empty() && objects != "0")
      return {OpenStatus::Corrupt, "not a preferences database: " + objects + " other objects and no 'prefs' table"};
    const bool existing = kind == "table";
    // A table of that name with other columns is another program's file: unusable.
    if (existing && !PrepareAll()) return Schema();

    std::string mode;
    rc = QueryText("PRAGMA journal_mode=WAL", mode);
    if (rc != SQLITE_OK) return Fail(rc);
    if (mode != "wal") return {OpenStatus::Failed, "cannot switch to write-ahead logging (journal mode " + mode + ")"};
    // NORMAL: a commit is in the log before the call returns, so a killed process loses nothing; only a
    // power cut can drop the newest commits (Save narrows that window).
    rc = sqlite3_exec(db_, "PRAGMA synchronous=NORMAL", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) return Fail(rc);
    if (!existing) {
      rc = sqlite3_exec(db_,
                        "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value) WITHOUT ROWID",
                        nullptr, nullptr, nullptr);
      if (rc != SQLITE_OK) return Fail(rc);
      if (!PrepareAll()) return Schema();
    }
    if (sqlite3_db_readonly(db_, "main") == 1) return {OpenStatus::Failed, "the file is read-only"};
    // Proves the file and its log can be written now rather than at the first Set.
    rc = sqlite3_exec(db_, "BEGIN IMMEDIATE; COMMIT", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) return Fail(rc);
    return Load(select_.get(), out);
  }

  // Preparing also tests the schema: a missing column makes compilation fail. The numbered
  // parameters must match Upsert and BindKey: 1 is the key, 2 the type, 3 the value.
  bool PrepareAll() {
    return Prepare("INSERT INTO prefs(key, type, value) VALUES(?1, ?2, ?3) "
                   "ON CONFLICT(key) DO UPDATE SET type = excluded.type, value = excluded.value",
                   upsert_) &&
           Prepare("DELETE FROM prefs WHERE key = ?1", delete_) && Prepare("DELETE FROM prefs", deleteAll_) &&
           Prepare("SELECT key, type, value FROM prefs", select_);
  }

  // Statements go before the connection, because sqlite3_close_v2 keeps a connection alive while
  // statements remain. A second call does nothing, as the pointers are null by then.
  void Close() {
    upsert_.reset();
    select_.reset();
    delete_.reset();
    deleteAll_.reset();
    if (db_) sqlite3_close_v2(db_);
    db_ = nullptr;
  }

  // Each returns the database's reason for refusing, or an empty text when the write is stored.
  std::string Upsert(std::string_view key, const Value& value) {
    sqlite3_stmt* s = upsert_.get();
    sqlite3_reset(s);
    BindKey(s, key);
    switch (value.index()) {
      case 0:
        sqlite3_bind_int(s, 2, kInt);
        sqlite3_bind_int(s, 3, std::get<int>(value));
        break;
      case 1:
        sqlite3_bind_int(s, 2, kFloat);
        sqlite3_bind_double(s, 3, std::get<float>(value));  // NaN is stored as NULL; Load restores it
        break;
      default: {
        const std::string& text = std::get<std::string>(value);
        sqlite3_bind_int(s, 2, kString);
        BindText(s, 3, text);
        break;
      }
    }
    return Step(s);
  }

  std::string Delete(std::string_view key) {
    sqlite3_stmt* s = delete_.get();
    sqlite3_reset(s);
    BindKey(s, key);
    return Step(s);
  }

  std::string DeleteAll() {
    sqlite3_reset(deleteAll_.get());
    return Step(deleteAll_.get());
  }

  // One SQL transaction: every key of `keys` takes its value in `values`, or is deleted when absent
  // there. All or nothing: a refused statement or commit rolls the whole transaction back.
  std::string Apply(const std::vector<std::string>& keys, const ValueMap& values) {
    std::string error = Exec("BEGIN IMMEDIATE");
    for (size_t i = 0; error.empty() && i < keys.size(); ++i) {
      auto it = values.find(keys[i]);
      error = it != values.end() ? Upsert(keys[i], it->second) : Delete(keys[i]);
    }
    if (error.empty()) error = Exec("COMMIT");
    // A refused statement or commit may or may not have ended the transaction already.
    if (!error.empty() && !sqlite3_get_autocommit(db_)) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    return error;
  }

  // A passive checkpoint copies what it can from the log into the main file without waiting for
  // other connections. Busy is not reported as an error: the commits remain in the log for a later
  // checkpoint.
  void Checkpoint() {
    int rc = sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
    if (rc != SQLITE_OK && rc != SQLITE_BUSY)
      Debug::Errorf("PlayerPrefs: saving {} failed: {}", file_.string(), sqlite3_errmsg(db_));
  }

 private:
  // Without a handle there is no connection message to read, so the text comes from the code
  // alone.
  OpenResult Fail(int rc) {
    std::string reason = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc);
    return {IsCorruption(rc) ? OpenStatus::Corrupt : OpenStatus::Failed, reason};
  }
  OpenResult Schema() {
    return {OpenStatus::Corrupt, std::string("not a preferences database: ") + sqlite3_errmsg(db_)};
  }

  // Returns the first column of the first row as text. SQL NULL gives an empty string, and a query
  // without rows succeeds and leaves `out` untouched.
  int QueryText(const char* sql, std::string& out) {
    sqlite3_stmt* raw = nullptr;
    int rc = sqlite3_prepare_v2(db_, sql, -1, &raw, nullptr);
    Stmt s(raw);
    if (rc != SQLITE_OK) return rc;
    rc = sqlite3_step(s.get());
    if (rc == SQLITE_ROW) {
      const unsigned char* t = sqlite3_column_text(s.get(), 0);
      out = t ? reinterpret_cast<const char*>(t) : "";
      return SQLITE_OK;
    }
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
  }

  // The persistent flag tells SQLite that the statement will be kept for long and reused. On
  // failure `raw` is null, so `out` ends up empty.
  bool Prepare(const char* sql, Stmt& out) {
    sqlite3_stmt* raw = nullptr;
    int rc = sqlite3_prepare_v3(db_, sql, -1, SQLITE_PREPARE_PERSISTENT, &raw, nullptr);
    out.reset(raw);
    return rc == SQLITE_OK;
  }

  OpenResult Load(sqlite3_stmt* s, ValueMap& out) {
    out.clear();
    int rc;
    while ((rc = sqlite3_step(s)) == SQLITE_ROW) {
      const char* k = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
      // The length comes from SQLite rather than from a terminator, so a key with an embedded zero
      // byte survives. column_bytes must follow column_text, which may convert the value and
      // change its size.
      std::string key(k ? k : "", static_cast<size_t>(sqlite3_column_bytes(s, 0)));
      int type = sqlite3_column_int(s, 1);
      switch (type) {
        case kInt: out[key] = sqlite3_column_int(s, 2); break;
        case kFloat:
          out[key] = sqlite3_column_type(s, 2) == SQLITE_NULL
                         ? std::numeric_limits<float>::quiet_NaN()
                         : static_cast<float>(sqlite3_column_double(s, 2));
          break;
        case kString: {
          const char* t = reinterpret_cast<const char*>(sqlite3_column_text(s, 2));
          out[key] = std::string(t ? t : "", static_cast<size_t>(sqlite3_column_bytes(s, 2)));
          break;
        }
        // The row is skipped in memory but stays in the file.
        default:
          Debug::Errorf("PlayerPrefs: {}: key '{}' has unknown type code {}; ignored", file_.string(), key, type);
      }
    }
    sqlite3_reset(s);  // ends the read transaction; a checkpoint would wait on it
    if (rc != SQLITE_DONE) {
      // A read that breaks off midway must not leave half the keys looking like the whole store.
      out.clear();
      return Fail(rc);
    }
    return {};
  }

  // A null pointer would bind SQL NULL, so an empty text still needs a real address.
  static void BindText(sqlite3_stmt* s, int index, std::string_view text) {
    // SQLITE_STATIC makes SQLite borrow the text instead of copying it, so the caller's string
    // must stay alive until Step has cleared the bindings.
    sqlite3_bind_text64(s, index, text.empty() ? "" : text.data(), text.size(), SQLITE_STATIC, SQLITE_UTF8);
  }
  static void BindKey(sqlite3_stmt* s, std::string_view key) { BindText(s, 1, key); }

  std::string Step(sqlite3_stmt* s) {
    int rc = sqlite3_step(s);
    std::string error = rc == SQLITE_DONE ? "" : ErrorText(rc);
    sqlite3_reset(s);
    sqlite3_clear_bindings(s);  // the bound texts were borrowed
    return error;
  }

  std::string Exec(const char* sql) {
    int rc = sqlite3_exec(db_, sql, nullptr, nullptr, nullptr);
    return rc == SQLITE_OK ? "" : ErrorText(rc);
  }

  // Never empty: an empty text means success to the callers.
  std::string ErrorText(int rc) const {
    const char* m = sqlite3_errmsg(db_);
    return m && *m && std::string_view(m) != "not an error" ? m : sqlite3_errstr(rc);
  }

  sqlite3* db_ = nullptr;
  fs::path file_;
  Stmt upsert_, delete_, deleteAll_, select_;
};

// The open transaction: the keys it touched, in the order first touched, with what each held before.
struct Pending {
  int depth = 0;
  unsigned long id = 0;
  std::string name;
  std::vector<std::string> keys;
  std::unordered_map<std::string, std::optional<Value>> before;
};

struct Store {
  ValueMap values;
  std::unique_ptr<Database> db;
  fs::path file;
  Pending tx;
  unsigned long lastTx = 0;
};

// Built on first use and shared by the PlayerPrefs functions, which hold no state of their own.
Store& S() {
  static Store store;
  return store;
}

std::string DateStamp() {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y%m%d-%H%M%S", &local);
  return buf;
}

// Renames the broken file (and its log files) out of the way; returns the new name of the main file.
std::optional<fs::path> MoveAside(const fs::path& file) {
  std::string base = file.string() + ".corrupt-" + DateStamp();
  std::string aside = base;
  std::error_code ec;
  // The stamp is accurate to a second, so a second broken file within it would meet a taken name;
  // the loop then tries "-1", "-2" and so on up to "-999".
  for (int n = 1; fs::exists(aside, ec) && n < 1000; ++n) aside = base + "-" + std::to_string(n);
  fs::rename(file, aside, ec);
  if (ec) {
    Debug::Errorf("PlayerPrefs: cannot move the broken store {} aside: {}", file.string(), ec.message());
    return std::nullopt;
  }
  // SQLite finds the log by the database's name, so one left behind would be paired with the fresh
  // file. Adding the same suffix to the new name keeps the moved files together as one database.
  for (const char* suffix : {"-wal", "-shm"}) {
    fs::path side = file.string() + suffix;
    if (fs::exists(side, ec)) fs::rename(side, aside + suffix, ec);
  }
  return fs::path(aside);
}

void EmitPref(nlohmann::json fields) { Trace::Emit("pref", std::move(fields)); }

// The shortest text that reads back as the same float, so the trace shows 0.1 and not 0.100000001.
double TraceNumber(float f) {
  // Widening 0.1f directly would give about 0.10000000149; going through the text "0.1" gives the
  // double nearest to 0.1. Infinities and NaN have no digits to shorten and pass through.
  if (!std::isfinite(f)) return f;
  return std::strtod(fmt::format("{}", f).c_str(), nullptr);
}

nlohmann::json Traced(const Value& v) {
  switch (v.index()) {
    case 0: return std::get<int>(v);
    case 1: return TraceNumber(std::get<float>(v));
    default: return std::get<std::string>(v);
  }
}

nlohmann::json Held(std::string_view key) {
  Store& s = S();
  auto it = s.values.find(key);
  return it == s.values.end() ? nlohmann::json(nullptr) : Traced(it->second);
}

// Remembers what a key held before the open transaction first touched it.
void Touch(std::string_view key) {
  Pending& tx = S().tx;
  if (tx.before.count(std::string(key))) return;
  auto it = S().values.find(key);
  tx.before.emplace(std::string(key), it == S().values.end() ? std::nullopt : std::optional<Value>(it->second));
  tx.keys.emplace_back(key);
}

void Refused(std::string_view what, std::string_view key, nlohmann::json wanted, const std::string& error) {
  Store& s = S();
  Debug::Errorf("PlayerPrefs: could not {} '{}' in {}: {}; it keeps the value it had", what, key, s.file.string(), error);
  EmitPref({{"key", std::string(key)}, {"value", Held(key)}, {"wanted", std::move(wanted)}, {"failed", true},
            {"error", error}});
}

void Write(std::string_view key, Value value) {
  prefs_internal::BeginStep();
  Store& s = S();
  nlohmann::json line = {{"key", std::string(key)}, {"value", Traced(value)}};
  if (s.tx.depth > 0) {
    Touch(key);
    line["tx"] = s.tx.name;
  } else if (s.db) {
    if (std::string error = s.db->Upsert(key, value); !error.empty()) {
      Refused("store", key, line["value"], error);
      return;
    }
  }
  auto it = s.values.find(key);
  if (it != s.values.end())
    it->second = std::move(value);
  else
    s.values.emplace(std::string(key), std::move(value));
  EmitPref(std::move(line));
}

// Commits the open transaction (its outermost scope has ended); false when it was refused and undone.
bool CommitPending() {
  Store& s = S();
  Pending tx = std::move(s.tx);
  s.tx = Pending{};
  if (tx.keys.empty()) return true;
  prefs_internal::BeginStep();
  const std::string error = s.db ? s.db->Apply(tx.keys, s.values) : "";
  const int count = static_cast<int>(tx.keys.size());
  if (error.empty()) {
    EmitPref({{"commit", tx.name}, {"keys", count}});
    return true;
  }
  std::string names;
  for (const std::string& k : tx.keys) names += (names.empty() ? "'" : ", '") + k + "'";
  Debug::Errorf("PlayerPrefs: could not commit '{}' ({}) to {}: {}; none of it is stored, every key keeps the value "
                "it had before",
                tx.name, names, s.file.string(), error);
  EmitPref({{"commit", tx.name}, {"keys", count}, {"failed", true}, {"error", error}});
  for (const std::string& k : tx.keys) {
    const std::optional<Value>& old = tx.before[k];
    nlohmann::json line = {{"key", k}};
    if (old) {
      s.values[k] = *old;
      line["value"] = Traced(*old);
    } else {
      s.values.erase(k);
      line["value"] = nullptr;
      line["deleted"] = true;
    }
    line["tx"] = tx.name;
    line["undone"] = true;
    EmitPref(std::move(line));
  }
  return false;
}

template <class T>
const T* Find(std::string_view key) {
  Store& s = S();
  auto it = s.values.find(key);
  if (it == s.values.end()) return nullptr;
  // Null also when the key holds another type: a value stored with SetInt and read with GetFloat
  // gives the default, with no conversion. The pointer refers into the map, so callers copy from
  // it before anything changes the store.
  return std::get_if<T>(&it->second);
}

}  // namespace

// The first usable source wins: the override, an absolute XDG_DATA_HOME, HOME, the user database,
// then the current directory. The override is used as given, while the others get a subdirectory:
// HOME=/home/u gives /home/u/.local/share/hideseek.
fs::path ResolveDataDir(const std::optional<std::string>& override) {
  if (override && !override->empty()) return fs::path(*override);
  // Relative XDG paths are invalid by the base-directory rules and are ignored.
  const char* xdg = std::getenv("XDG_DATA_HOME");
  if (xdg && *xdg && fs::path(xdg).is_absolute()) return fs::path(xdg) / "hideseek";
  const char* home = std::getenv("HOME");
  std::string homeDir = home ? home : "";
  if (homeDir.empty()) {
    if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir) homeDir = pw->pw_dir;
  }
  if (homeDir.empty()) homeDir = ".";
  return fs::path(homeDir) / ".local" / "share" / "hideseek";
}

bool PlayerPrefs::Open(const fs::path& dataDir) {
  Close();
  prefs_internal::ReadFaultEnvironment();
  Store& s = S();
  std::error_code ec;
  fs::create_directories(dataDir, ec);
  if (ec || !fs::is_directory(dataDir)) {
    Debug::Errorf("PlayerPrefs: cannot create the data directory {}: {}; preferences stay in memory only",
                  dataDir.string(), ec ? ec.message() : "not a directory");
    return false;
  }
  fs::path file = dataDir / "prefs.db";
  for (int attempt = 0; attempt < 2; ++attempt) {
    auto db = std::make_unique<Database>();
    OpenResult r = db->Open(file, s.values);
    if (r.status == OpenStatus::Ok) {
      s.db = std::move(db);
      s.file = file;
      Debug::Logf("PlayerPrefs: {} keys in {}", s.values.size(), file.string());
      return true;
    }
    db.reset();
    s.values.clear();
    if (r.status == OpenStatus::Failed || attempt == 1) {
      Debug::Errorf("PlayerPrefs: cannot use {}: {}; preferences stay in memory only", file.string(), r.reason);
      return false;
    }
    auto aside = MoveAside(file);
    if (!aside) return false;
    Debug::Errorf("PlayerPrefs: {} was unreadable ({}); moved it to {} and started a fresh store",
                  file.string(), r.reason, aside->string());
  }
  return false;
}

void PlayerPrefs::Close() {
  Store& s = S();
  if (s.tx.depth > 0) CommitPending();
  s.db.reset();
  s.file.clear();
  s.values.clear();
}

bool PlayerPrefs::IsPersistent() { return S().db != nullptr; }
fs::path PlayerPrefs::DatabasePath() { return S().file; }

int PlayerPrefs::GetInt(std::string_view key, int defaultValue) {
  const int* v = Find<int>(key);
  return v ? *v : defaultValue;
}

float PlayerPrefs::GetFloat(std::string_view key, float defaultValue) {
  const float* v = Find<float>(key);
  return v ? *v : defaultValue;
}

std::string PlayerPrefs::GetString(std::string_view key, std::string_view defaultValue) {
  const std::string* v = Find<std::string>(key);
  return v ? *v : std::string(defaultValue);
}

void PlayerPrefs::SetInt(std::string_view key, int value) { Write(key, value); }
void PlayerPrefs::SetFloat(std::string_view key, float value) { Write(key, value); }
void PlayerPrefs::SetString(std::string_view key, std::string_view value) { Write(key, std::string(value)); }

bool PlayerPrefs::HasKey(std::string_view key) {
  Store& s = S();
  return s.values.find(key) != s.values.end();
}

void PlayerPrefs::DeleteKey(std::string_view key) {
  prefs_internal::BeginStep();
  Store& s = S();
  nlohmann::json line = {{"key", std::string(key)}, {"value", nullptr}, {"deleted", true}};
  if (s.tx.depth > 0) {
    Touch(key);
    line["tx"] = s.tx.name;
  } else if (s.db) {
    if (std::string error = s.db->Delete(key); !error.empty()) {
      Refused("delete", key, nullptr, error);
      return;
    }
  }
  if (auto it = s.values.find(key); it != s.values.end()) s.values.erase(it);
  EmitPref(std::move(line));
}

void PlayerPrefs::DeleteAll() {
  prefs_internal::BeginStep();
  Store& s = S();
  nlohmann::json line = {{"key", nullptr}, {"value", nullptr}, {"deleted", true}};
  if (s.tx.depth > 0) {
    for (const auto& [k, v] : s.values) Touch(k);
    line["tx"] = s.tx.name;
  } else if (s.db) {
    if (std::string error = s.db->DeleteAll(); !error.empty()) {
      Debug::Errorf("PlayerPrefs: could not delete all keys in {}: {}; every key keeps the value it had",
                    s.file.string(), error);
      EmitPref({{"key", nullptr}, {"wanted", nullptr}, {"failed", true}, {"error", error}});
      return;
    }
  }
  s.values.clear();
  EmitPref(std::move(line));
}

// Earlier writes are already committed; this asks for the log to be moved into the main file. In
// memory-only operation it does nothing.
void PlayerPrefs::Save() {
  Store& s = S();
  if (s.db) s.db->Checkpoint();
}

PlayerPrefs::Transaction::Transaction(std::string_view name) {
  Store& s = S();
  if (s.tx.depth++ == 0) {
    s.tx.id = ++s.lastTx;
    s.tx.name = std::string(name);
  }
  id_ = s.tx.id;
}

PlayerPrefs::Transaction::~Transaction() { Commit(); }

bool PlayerPrefs::Transaction::Commit() {
  if (done_) return stored_;
  done_ = true;
  Store& s = S();
  // Closing the store committed the transaction already.
  if (s.tx.depth == 0 || s.tx.id != id_) return stored_;
  if (--s.tx.depth > 0) return stored_;
  stored_ = CommitPending();
  return stored_;
}

bool PlayerPrefs::InTransaction() { return S().tx.depth > 0; }

}  // namespace engine
