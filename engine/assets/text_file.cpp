// Bounded reads and whole-file replacement over the POSIX calls, so that pipes and devices are read
// the same way as files and a replacement is a rename.
#include "engine/assets/text_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

namespace engine {
namespace fs = std::filesystem;

namespace {
// Closes the descriptor on every way out.
struct Fd {
  int fd = -1;
  ~Fd() {
    if (fd >= 0) ::close(fd);
  }
};

bool WriteAll(int fd, std::string_view text) {
  while (!text.empty()) {
    ssize_t n = ::write(fd, text.data(), text.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    text.remove_prefix(static_cast<size_t>(n));
  }
  return true;
}
}  // namespace

std::string TextFile::Why() const {
  switch (problem) {
    case FileProblem::None: return "";
    case FileProblem::CannotOpen: return "cannot open the file";
    case FileProblem::IsDirectory: return "is a directory, not a file";
    case FileProblem::TooLarge: return "larger than " + std::to_string(limit) + " bytes";
    case FileProblem::CannotRead: return "cannot read the file";
  }
  return "cannot read the file";
}

TextFile ReadTextFile(const fs::path& path, size_t maxBytes) {
  TextFile out;
  out.limit = maxBytes;
  Fd f;
  // Non-blocking only for the open: a FIFO without a writer would hold it for good.
  do f.fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  while (f.fd < 0 && errno == EINTR);
  if (f.fd < 0) {
    out.missing = errno == ENOENT || errno == ENOTDIR;
    out.problem = errno == EISDIR ? FileProblem::IsDirectory : FileProblem::CannotOpen;
    return out;
  }
  struct stat st {};
  if (::fstat(f.fd, &st) == 0 && S_ISDIR(st.st_mode)) {
    out.problem = FileProblem::IsDirectory;
    return out;
  }
  int flags = ::fcntl(f.fd, F_GETFL);
  if (flags >= 0) ::fcntl(f.fd, F_SETFL, flags & ~O_NONBLOCK);
  // A regular file's size is known: refused before anything is read.
  if (S_ISREG(st.st_mode) && static_cast<unsigned long long>(st.st_size) > maxBytes) {
    out.problem = FileProblem::TooLarge;
    return out;
  }
  std::string text;
  if (S_ISREG(st.st_mode)) text.reserve(static_cast<size_t>(st.st_size));
  std::vector<char> buf(64 * 1024);
  for (;;) {
    size_t want = std::min(buf.size(), maxBytes + 1 - text.size());
    ssize_t n = ::read(f.fd, buf.data(), want);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      out.problem = FileProblem::CannotRead;
      return out;
    }
    if (n == 0) break;
    text.append(buf.data(), static_cast<size_t>(n));
    if (text.size() > maxBytes) {
      out.problem = FileProblem::TooLarge;
      return out;
    }
  }
  out.text = std::move(text);
  return out;
}

bool ReplaceFile(const fs::path& path, std::string_view text, std::string* why) {
  auto fail = [&](const std::string& what) {
    if (why) *why = what + ": " + std::strerror(errno);
    return false;
  };
  // A name of its own per writer: two processes replacing the same file never write into one file.
  std::string temp = path.string() + ".XXXXXX";
  std::vector<char> name(temp.begin(), temp.end());
  name.push_back('\0');
  Fd f;
  f.fd = ::mkstemp(name.data());
  if (f.fd < 0) return fail("cannot create a file beside " + path.string());
  const std::string written(name.data());
  ::fchmod(f.fd, 0644);
  if (!WriteAll(f.fd, text) || ::fsync(f.fd) != 0) {
    int e = errno;
    ::unlink(written.c_str());
    errno = e;
    return fail("cannot write " + written);
  }
  ::close(f.fd);
  f.fd = -1;
  if (::rename(written.c_str(), path.c_str()) != 0) {
    int e = errno;
    ::unlink(written.c_str());
    errno = e;
    return fail("cannot rename " + written + " to " + path.string());
  }
  // The rename itself reaches the disk with the folder.
  fs::path dir = path.parent_path().empty() ? fs::path(".") : path.parent_path();
  Fd d;
  d.fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (d.fd >= 0) ::fsync(d.fd);
  return true;
}

}  // namespace engine
