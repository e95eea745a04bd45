// Whole files read and replaced with the limits every reader of the game shares: data assets, the
// input script, the remote values and their kept set.
#pragma once
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

// The most any reader takes from one file or text; the largest asset is far below.
inline constexpr size_t kMaxTextBytes = 16u << 20;

enum class FileProblem { None, CannotOpen, IsDirectory, TooLarge, CannotRead };

struct TextFile {
  std::optional<std::string> text;  // the whole file; unset when `problem` says why not
  FileProblem problem = FileProblem::None;
  bool missing = false;             // CannotOpen because nothing is there
  size_t limit = kMaxTextBytes;
  // "cannot open the file", "is a directory, not a file", "larger than 16777216 bytes", ...
  std::string Why() const;
};

// Reads the file at `path` whatever it is (a regular file, a pipe, a FIFO, a device), never more
// than `maxBytes`: once maxBytes + 1 bytes have come the file is refused, so an endless source costs
// that much and no more. Opening never waits for a FIFO's writer (one without a writer reads as
// empty). Nothing is logged: the caller names the file in its own message.
TextFile ReadTextFile(const std::filesystem::path& path, size_t maxBytes = kMaxTextBytes);

// Replaces the file at `path` with `text` as one step: the text goes to a new file beside it, is
// flushed to the disk, and is then renamed over the old one. A crash or a kill at any moment leaves
// the old file or the new one, whole. False with `why` when it could not (the old file stays).
bool ReplaceFile(const std::filesystem::path& path, std::string_view text, std::string* why = nullptr);

}  // namespace engine
