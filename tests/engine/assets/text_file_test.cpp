// Whole files read with a limit whatever they are (files, devices, FIFOs with or without a writer)
// and replaced in one step.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <thread>

#include "engine/assets/text_file.h"
#include "support/temp_dir.h"

namespace fs = std::filesystem;
using engine::FileProblem;
using engine::ReadTextFile;

namespace {
// Reads through a plain stream and not through ReadTextFile, so the checks on ReplaceFile do not
// lean on the reader tested above. A file that cannot be opened gives an empty string, which then
// fails the comparison with the expected text.
std::string Slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), {});
}
}  // namespace

TEST(TextFileTest, EveryKindOfFileIsReadUpToTheLimitAndNoFurther) {
  testing_support::TempDir dir;
  // Each unnamed stream is destroyed at the end of its statement, which flushes and closes the
  // file before anything reads it.
  std::ofstream(dir / "ten") << "0123456789";
  std::ofstream(dir / "eleven") << "0123456789A";
  std::ofstream(dir / "empty");
  // A blocking open for reading would wait here for a writer that never comes, so this case also
  // fails by hanging.
  ASSERT_EQ(mkfifo((dir / "unfed").c_str(), 0600), 0);
  struct Case {
    const char* name;
    fs::path path;
    FileProblem problem;
    const char* text;
    const char* why;
  };
  // A null text means that no text may come back at all; an empty one means that the read
  // succeeded with zero bytes.
  const Case cases[] = {
      {"at the limit", dir / "ten", FileProblem::None, "0123456789", ""},
      {"one byte past it", dir / "eleven", FileProblem::TooLarge, nullptr, "larger than 10 bytes"},
      {"empty", dir / "empty", FileProblem::None, "", ""},
      {"an endless device", "/dev/zero", FileProblem::TooLarge, nullptr, "larger than 10 bytes"},
      {"a FIFO nobody writes", dir / "unfed", FileProblem::None, "", ""},
      {"a directory", dir.path(), FileProblem::IsDirectory, nullptr, "is a directory, not a file"},
      {"nothing there", dir / "none", FileProblem::CannotOpen, nullptr, "cannot open the file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    engine::TextFile f = ReadTextFile(c.path, 10);
    EXPECT_EQ(f.problem, c.problem);
    EXPECT_EQ(f.Why(), c.why);
    EXPECT_EQ(f.text.has_value(), c.text != nullptr);
    // Both sides are checked because reading an empty optional is undefined; a mismatch has
    // already been reported by the line above.
    if (c.text && f.text) {
      EXPECT_EQ(*f.text, c.text);
    }
  }
  EXPECT_TRUE(ReadTextFile(dir / "none", 10).missing);
  EXPECT_FALSE(ReadTextFile(dir / "eleven", 10).missing);
}

TEST(TextFileTest, AFifoFedWithoutEndIsRefusedAtTheLimit) {
  testing_support::TempDir dir;
  const fs::path fifo = dir / "fed";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  // The open blocks until a reader appears, then blocks are written until the reader goes away and
  // write fails. This end never closes first, so only the limit can stop the read.
  std::thread writer([&] {
    int fd = ::open(fifo.c_str(), O_WRONLY);
    if (fd < 0) return;
    char block[4096] = {};
    while (::write(fd, block, sizeof block) > 0) {
    }
    ::close(fd);
  });
  // By default the signal would end the whole test process. No write can come before this line
  // takes effect, since the writer stays in its open until the first read below.
  signal(SIGPIPE, SIG_IGN);  // the writer learns of the reader's end by EPIPE
  // The writer may not have opened yet: until it has, the FIFO reads as empty.
  engine::TextFile f;
  // Tries at most 1000 times with 5 ms between them, so about five seconds of waiting, and stops
  // at the first problem of whatever kind.
  for (int i = 0; i < 1000 && f.problem == FileProblem::None; ++i) {
    f = ReadTextFile(fifo, 1 << 20);
    if (f.problem == FileProblem::None) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  EXPECT_EQ(f.problem, FileProblem::TooLarge);
  // Unblock a writer that never saw a reader.
  int fd = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
  // Closing this reader makes a write still under way fail, so the thread leaves its loop and the
  // join below returns.
  if (fd >= 0) ::close(fd);
  writer.join();
}

TEST(TextFileTest, AReplacementIsWholeAndLeavesNothingBeside) {
  testing_support::TempDir dir;
  const fs::path file = dir / "set.json";
  std::string why;
  ASSERT_TRUE(engine::ReplaceFile(file, "first", &why)) << why;
  ASSERT_TRUE(engine::ReplaceFile(file, "second, longer", &why)) << why;
  EXPECT_EQ(Slurp(file), "second, longer");
  int files = 0;
  // Adds one for each regular file, so a leftover beside set.json would make the count 2.
  for (const auto& e : fs::directory_iterator(dir.path())) files += e.is_regular_file();
  EXPECT_EQ(files, 1) << "no temporary file is left";
  // The parent folder does not exist, so the call has to fail with a reason, and the file written
  // earlier must keep its text.
  EXPECT_FALSE(engine::ReplaceFile(dir / "no/such/folder/set.json", "x", &why));
  EXPECT_NE(why.find("cannot create a file beside"), std::string::npos) << why;
  EXPECT_EQ(Slurp(file), "second, longer");
}
