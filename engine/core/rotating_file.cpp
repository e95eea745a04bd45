// Size-capped line files moved aside in generations.
#include "engine/core/rotating_file.h"

#include <fmt/format.h>

#include <algorithm>
#include <cerrno>
#include <system_error>

namespace engine {
namespace fs = std::filesystem;

RotatingFile::RotatingFile(fs::path path, RotatingFileLimits limits) : path_(std::move(path)), limits_(limits) {
  limits_.maxBytes = std::max<std::uintmax_t>(limits_.maxBytes, 1);
  limits_.keptFiles = std::clamp(limits_.keptFiles, 1, 9);
}

RotatingFile::~RotatingFile() { Close(); }

fs::path RotatingFile::OlderPath(const fs::path& path, int n) {
  fs::path older = path;
  older.replace_filename(path.stem().string() + "." + std::to_string(n) + path.extension().string());
  return older;
}

bool RotatingFile::OpenAppend() {
  std::error_code ec;
  if (path_.has_parent_path()) fs::create_directories(path_.parent_path(), ec);
  file_ = std::fopen(path_.c_str(), "a");
  if (!file_) {
    why_ = fmt::format("'{}' cannot be opened: {}", path_.string(), std::generic_category().message(errno));
    size_ = 0;
    return false;
  }
  const std::uintmax_t n = fs::file_size(path_, ec);
  size_ = ec ? 0 : n;
  return true;
}

bool RotatingFile::Open() { return file_ || OpenAppend(); }

void RotatingFile::Close() {
  if (file_) std::fclose(file_);
  file_ = nullptr;
}

std::string RotatingFile::TakeError() {
  std::string w;
  w.swap(why_);
  return w;
}

bool RotatingFile::Rotate() {
  Close();
  std::error_code ec;
  // The older files move up one place; the oldest is replaced. Only files of ours are moved:
  // anything else under one of the names stays, and the file before it is dropped instead.
  for (int n = limits_.keptFiles; n >= 2; --n) {
    const fs::path from = OlderPath(path_, n - 1);
    if (!fs::is_regular_file(from, ec)) continue;
    fs::rename(from, OlderPath(path_, n), ec);
    if (ec) why_ = fmt::format("'{}' could not be moved to '{}': {}", from.string(), OlderPath(path_, n).string(), ec.message());
  }
  if (fs::exists(path_, ec)) {
    const fs::path older = OlderPath(path_, 1);
    fs::rename(path_, older, ec);
    if (ec) {
      // Kept as it is and written on past its cap rather than lost.
      why_ = fmt::format("'{}' could not be moved to '{}': {}", path_.string(), older.string(), ec.message());
      OpenAppend();
      retryAt_ = size_ + std::max<std::uintmax_t>(limits_.maxBytes / 4, 1);
      return false;
    }
    if (!OpenAppend()) {
      // No new file: the moved one comes back so that the lines still have a place to go.
      const std::string openError = why_;
      fs::rename(older, path_, ec);
      OpenAppend();
      why_ = openError;
      retryAt_ = size_ + std::max<std::uintmax_t>(limits_.maxBytes / 4, 1);
      return false;
    }
  } else if (!OpenAppend()) {
    return false;
  }
  retryAt_ = 0;
  return true;
}

bool RotatingFile::Full(std::uintmax_t lineBytes) const {
  return size_ > 0 && size_ + lineBytes + 1 > limits_.maxBytes && size_ >= retryAt_;
}

bool RotatingFile::WriteLine(std::string_view line) {
  if (!file_ && !Open()) return false;
  const std::uintmax_t need = line.size() + 1;
  if (Full(line.size())) Rotate();
  if (!file_) return false;
  const bool ok = std::fwrite(line.data(), 1, line.size(), file_) == line.size() && std::fputc('\n', file_) != EOF &&
                  std::fflush(file_) == 0;
  if (!ok) {
    why_ = fmt::format("'{}' could not be written: {}", path_.string(), std::generic_category().message(errno));
    std::clearerr(file_);
    return false;
  }
  size_ += need;
  return true;
}

}  // namespace engine
