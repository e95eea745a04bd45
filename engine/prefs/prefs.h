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
// Every Set/Delete is committed to the database before it returns (WAL with synchronous=NORMAL: a killed
// process loses nothing acknowledged; a power cut may roll back the last commits unless Save ran after
// them). Reads come from memory. Until Open succeeds (and after Close) the store lives in memory only, so
// tests and tools that never open it still work.
//
// Every write appears in the trace as type "pref": {"key":k,"value":v}. DeleteKey writes
// {"key":k,"value":null,"deleted":true}; DeleteAll writes {"key":null,"value":null,"deleted":true}.
class PlayerPrefs {
 public:
  // Opens (or creates) dataDir/prefs.db and loads it, replacing whatever the memory held. A file that is
  // not a database or fails the integrity check is moved aside as prefs.db.corrupt-YYYYMMDD-HHMMSS and a
  // fresh store starts (logged, returns true). A directory that cannot be created or written logs an
  // error and returns false; the store then keeps working in memory only.
  static bool Open(const std::filesystem::path& dataDir);
  // Closes the database and empties the memory.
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
