// A file of text lines with a size cap: before a line would take it past the cap, the file is
// moved aside as the newest of a few older files and a new one is started. Used by the log file
// and by the desktop analytics events, which a player's machine keeps for as long as it plays.
#pragma once
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>

namespace engine {

struct RotatingFileLimits {
  std::uintmax_t maxBytes = 2u << 20;  ///< Size one file may reach. [Limit: >= 1 byte; one line longer than it fills a file alone]
  int keptFiles = 1;                   ///< Older files kept beside it, "name.1.ext" the newest. [Limit: 1..9]
};

class RotatingFile {
 public:
  RotatingFile(std::filesystem::path path, RotatingFileLimits limits);
  ~RotatingFile();
  RotatingFile(const RotatingFile&) = delete;
  RotatingFile& operator=(const RotatingFile&) = delete;

  // Opens the file for appending, creating it. False (and why()) when it cannot be opened.
  bool Open();
  // Moves the current file aside now and starts an empty one (an owner's fresh start). The
  // current file is never lost: when it cannot be moved aside, writing goes on at its end, the
  // next try waits until another quarter of the cap has been written, and why() says what failed.
  bool Rotate();
  // Appends `line` and a line break as one write, flushed at once, moving the file aside first
  // when the line would take it past the cap. False when nothing could be written.
  bool WriteLine(std::string_view line);
  void Close();
  // True when a line of `lineBytes` (without its line break) would move the file aside first.
  bool Full(std::uintmax_t lineBytes) const;

  bool isOpen() const { return file_ != nullptr; }
  std::uintmax_t size() const { return size_; }
  const std::filesystem::path& path() const { return path_; }
  const RotatingFileLimits& limits() const { return limits_; }
  // What went wrong last (opening, moving aside, writing), cleared by TakeError.
  const std::string& why() const { return why_; }
  std::string TakeError();

  // The path of the n-th older file: "hideseek.log" gives "hideseek.1.log" for 1.
  static std::filesystem::path OlderPath(const std::filesystem::path& path, int n);

 private:
  bool OpenAppend();
  std::filesystem::path path_;
  RotatingFileLimits limits_;
  FILE* file_ = nullptr;
  std::uintmax_t size_ = 0;
  std::uintmax_t retryAt_ = 0;  // after a failed rotation: the size at which to try again
  std::string why_;
};

}  // namespace engine
