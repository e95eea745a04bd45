// PlayerPrefs: the persisted key-value store (int, float and string values by key), kept in a SQLite
// database in the data directory and mirrored in memory for reads.
#pragma once
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

// The data directory: the override (--data-dir) when given and not empty, else $XDG_DATA_HOME/hideseek
// (when set and absolute), else ~/.local/share/hideseek.
std::filesystem::path ResolveDataDir(const std::optional<std::string>& override = std::nullopt);

// Main thread only: no locks are taken.
//
// Every Set/Delete outside a transaction is committed to the database before it returns (WAL with
// synchronous=NORMAL: a killed process loses nothing acknowledged; a power cut may roll back the last
// commits unless Save ran after them). Reads come from memory. Until Open succeeds (and after Close) the store lives in memory only, so
// tests and tools that never open it still work.
//
// A write that the database refuses (a full disk, an I/O error) changes nothing: memory keeps what
// the file holds, the error is logged with the key and the file, and the game goes on.
//
// Several writes that must not be split (a payment: the coins and what they bought) go into one
// Transaction: they are committed together when its scope ends, or none of them is.
//
// Trace, type "pref"; the "value" of a line is what the key holds once the line is done, so the last
// line of a key tells what is stored:
//   a write               {"key":k,"value":v}   DeleteKey {"key":k,"value":null,"deleted":true}
//                         DeleteAll {"key":null,"value":null,"deleted":true}
//   a refused write       {"key":k,"value":kept,"wanted":v,"failed":true,"error":why}   (kept: null
//                         when the key is absent; wanted: null for a deletion)
//   inside a transaction  the write's line with "tx":name, at once (reads see the value at once)
//   its commit            {"commit":name,"keys":n}   (nothing when the transaction wrote nothing)
//   a refused commit      {"commit":name,"keys":n,"failed":true,"error":why}, then for each key it
//                         touched {"key":k,"value":before,"tx":name,"undone":true} (with
//                         "deleted":true when the key was absent before)
class PlayerPrefs {
 public:
  // One scope of writes committed as one, on the stack: the writes made while it is open show in
  // memory at once and reach the database together when it ends (Commit, or the destructor). When
  // the commit is refused every key it touched is put back to its value before the scope, so memory
  // still equals the file. A scope opened inside another joins the outermost one: its end commits
  // nothing, its writes are committed or undone with the outermost's.
  class Transaction {
   public:
    explicit Transaction(std::string_view name);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;
    // Ends the scope (later calls return the same answer). The outermost scope commits and returns
    // whether its writes are stored; a joined scope returns true and leaves the answer to the outermost.
    bool Commit();

   private:
    unsigned long id_;
    bool done_ = false;
    bool stored_ = true;
  };
  // True while a transaction is open.
  static bool InTransaction();

  // Opens (or creates) dataDir/prefs.db and loads it, replacing whatever the memory held. A file that is
  // not a database or fails the integrity check is moved aside as prefs.db.corrupt-YYYYMMDD-HHMMSS and a
  // fresh store starts (logged, returns true). A directory that cannot be created or written logs an
  // error and returns false; the store then keeps working in memory only.
  static bool Open(const std::filesystem::path& dataDir);
  // Closes the database and empties the memory; an open transaction is committed first.
  static void Close();
  // True while a database backs the store.
  static bool IsPersistent();
  // The database file in use (empty while in memory only).
  static std::filesystem::path DatabasePath();

  // A key stored with another type reads as the default.
  static int GetInt(std::string_view key, int defaultValue = 0);
  static float GetFloat(std::string_view key, float defaultValue = 0.0f);
  static std::string GetString(std::string_view key, std::string_view defaultValue = "");
  static void SetInt(std::string_view key, int value);
  static void SetFloat(std::string_view key, float value);
  static void SetString(std::string_view key, std::string_view value);
  static bool HasKey(std::string_view key);
  static void DeleteKey(std::string_view key);
  static void DeleteAll();
  // Writes are already committed; Save folds the write-ahead log into the database file, which also
  // makes them survive a power cut.
  static void Save();
};

}  // namespace engine
