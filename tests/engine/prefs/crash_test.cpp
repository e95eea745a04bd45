// A writer killed at random moments loses none of the writes it had been told were done.
#include <fmt/format.h>
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <chrono>
#include <csignal>
#include <cstdint>
#include <random>
#include <vector>

#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include "engine/core/log.h"
#include "engine/prefs/prefs.h"
#include "support/temp_dir.h"

namespace engine {
namespace {
namespace fs = std::filesystem;

// Forks a child that writes preferences without pause and reports each finished step through a
// pipe, kills it after a random delay, then opens the same directory in the parent and compares
// the stored values with the last step reported. The rounds share one directory, so every
// reopening also has to bring back what earlier rounds wrote, under keys that carry the round
// number. The parent closes its store before each fork, because an open SQLite connection must not
// be carried into a child.
std::string Key(int round, int step) { return fmt::format("r{}_{}", round, step); }

// Runs in the forked child: writes for ever, acknowledging each finished step through the pipe.
[[noreturn]] void Writer(const fs::path& dir, int round, int ackFd) {
  Debug::SetConsoleEnabled(false);
  if (!PlayerPrefs::Open(dir)) _exit(2);
  for (int32_t step = 0;; ++step) {
    PlayerPrefs::SetInt(Key(round, step), step);
    PlayerPrefs::SetFloat("progress", static_cast<float>(step) * 0.5f);
    PlayerPrefs::SetString("nick", std::to_string(step));
    // The step number goes out after all three writes have returned, so a number in the pipe
    // vouches for the whole step.
    if (write(ackFd, &step, sizeof step) != sizeof step) _exit(3);
  }
}

std::string IntegrityCheck(const fs::path& db) {
  sqlite3* h = nullptr;
  std::string result = "cannot open";
  if (sqlite3_open_v2(db.c_str(), &h, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
    sqlite3_stmt* s = nullptr;
    if (sqlite3_prepare_v2(h, "PRAGMA integrity_check", -1, &s, nullptr) == SQLITE_OK && sqlite3_step(s) == SQLITE_ROW)
      result = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
    sqlite3_finalize(s);
  }
  // SQLite can hand back a handle even when opening fails, so the close runs on both paths.
  sqlite3_close(h);
  return result;
}

TEST(PrefsCrashTest, KilledWriterLosesNoAcknowledgedWrite) {
  testing_support::TempDir dir;
  const unsigned seed = std::random_device{}();
  SCOPED_TRACE(fmt::format("seed {}", seed));
  std::mt19937 rng(seed);
  std::uniform_int_distribution<int> killDelayUs(0, 20000);
  constexpr int kRounds = 40;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(90);
  std::vector<int> lastAck;  // per round
  PlayerPrefs::Close();

  for (int round = 0; round < kRounds && std::chrono::steady_clock::now() < deadline; ++round) {
    SCOPED_TRACE(fmt::format("round {}", round));
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      close(fds[0]);
      Writer(dir.path(), round, fds[1]);
    }
    // With this copy closed, a child that exits early ends the pipe, and the first drain returns
    // at once instead of waiting ten seconds.
    close(fds[1]);

    int last = -1;
    auto drain = [&](int timeoutMs) {
      pollfd p{fds[0], POLLIN, 0};
      if (poll(&p, 1, timeoutMs) <= 0) return false;
      int32_t buf[256];
      ssize_t n = read(fds[0], buf, sizeof buf);
      if (n <= 0) return false;
      // Acks are 4 bytes, below the pipe's atomic write size, so they never arrive split.
      last = buf[n / 4 - 1];
      return true;
    };
    drain(10000);  // the first ack: the child is writing
    // Draining goes on during the delay, since a full pipe would block the child in write and stop
    // it from storing anything.
    const auto killAt = std::chrono::steady_clock::now() + std::chrono::microseconds(killDelayUs(rng));
    while (std::chrono::steady_clock::now() < killAt) drain(1);
    kill(pid, SIGKILL);
    int status = 0;
    // Once the child is reaped no more acks can arrive, so the drain that follows finds the true
    // last one.
    waitpid(pid, &status, 0);
    while (drain(0)) {
    }
    close(fds[0]);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the writer stopped by itself, status " << status;
    ASSERT_GE(last, 0) << "the writer acknowledged nothing";
    lastAck.push_back(last);

    LogCapture log;
    ASSERT_TRUE(PlayerPrefs::Open(dir.path()));
    EXPECT_EQ(log.Count(LogLevel::Error), 0);
    for (int r = 0; r <= round; ++r)
      for (int step = 0; step <= lastAck[r]; ++step)
        ASSERT_EQ(PlayerPrefs::GetInt(Key(r, step), -1), step) << Key(r, step);
    // Overwritten keys hold the last acknowledged step or the one after it, never an older one.
    const float progress = PlayerPrefs::GetFloat("progress", -1.0f);
    // The kill may land after these writes but before their ack. With last = 7, both 3.5 and 4 are
    // right, and halves of such small integers are exact in a float.
    EXPECT_TRUE(progress == last * 0.5f || progress == (last + 1) * 0.5f) << progress;
    const std::string nick = PlayerPrefs::GetString("nick");
    EXPECT_TRUE(nick == std::to_string(last) || nick == std::to_string(last + 1)) << nick;
    PlayerPrefs::Close();
    ASSERT_EQ(IntegrityCheck(dir / "prefs.db"), "ok");
  }
  EXPECT_GE(lastAck.size(), 10u) << "too few rounds ran before the time bound";
  for (auto& e : fs::directory_iterator(dir.path()))
    EXPECT_EQ(e.path().filename().string().find("corrupt"), std::string::npos) << e.path();
}

}  // namespace
}  // namespace engine
