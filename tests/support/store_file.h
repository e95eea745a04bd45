// What a store's database file holds, read by a connection of its own, as another process (or the
// next start) would see it: key to value as text. Empty when the file cannot be read.
#pragma once
#include <sqlite3.h>

#include <filesystem>
#include <map>
#include <string>

namespace testing_support {

inline std::map<std::string, std::string> StoredRows(const std::filesystem::path& db) {
  std::map<std::string, std::string> rows;
  sqlite3* h = nullptr;
  if (sqlite3_open_v2(db.c_str(), &h, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
    sqlite3_stmt* s = nullptr;
    if (sqlite3_prepare_v2(h, "SELECT key, value FROM prefs", -1, &s, nullptr) == SQLITE_OK)
      while (sqlite3_step(s) == SQLITE_ROW) {
        const unsigned char* v = sqlite3_column_text(s, 1);
        rows[reinterpret_cast<const char*>(sqlite3_column_text(s, 0))] = v ? reinterpret_cast<const char*>(v) : "";
      }
    sqlite3_finalize(s);
  }
  sqlite3_close(h);
  return rows;
}

}  // namespace testing_support
