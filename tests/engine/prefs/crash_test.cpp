// A writer killed at random moments loses none of the writes it had been told were done, and leaves
// every transaction whole or absent.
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

// Kills a writer (forked, writing for ever, acknowledging each step through a pipe) at random
// moments, round after round; after each kill `check` reopens the store and gets the last step
// acknowledged in every round so far.
template <class Writer, class Check>
void KillRounds(const fs::path& dir, Writer writer, Check check) {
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
      Debug::SetConsoleEnabled(false);
      if (!PlayerPrefs::Open(dir)) _exit(2);
      for (int32_t step = 0;; ++step) {
        writer(round, step);
        if (write(fds[1], &step, sizeof step) != sizeof step) _exit(3);
      }
    }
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
    const auto killAt = std::chrono::steady_clock::now() + std::chrono::microseconds(killDelayUs(rng));
    while (std::chrono::steady_clock::now() < killAt) drain(1);
    kill(pid, SIGKILL);
    int status = 0;
    waitpid(pid, &status, 0);
    while (drain(0)) {
    }
    close(fds[0]);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the writer stopped by itself, status " << status;
    ASSERT_GE(last, 0) << "the writer acknowledged nothing";
    lastAck.push_back(last);

    LogCapture log;
    ASSERT_TRUE(PlayerPrefs::Open(dir));
    EXPECT_EQ(log.Count(LogLevel::Error), 0);
    check(lastAck);
    PlayerPrefs::Close();
    ASSERT_EQ(IntegrityCheck(dir / "prefs.db"), "ok");
  }
  EXPECT_GE(lastAck.size(), 10u) << "too few rounds ran before the time bound";
  for (auto& e : fs::directory_iterator(dir))
    EXPECT_EQ(e.path().filename().string().find("corrupt"), std::string::npos) << e.path();
}

TEST(PrefsCrashTest, KilledWriterLosesNoAcknowledgedWrite) {
  testing_support::TempDir dir;
  KillRounds(
      dir.path(),
      [](int round, int32_t step) {
        PlayerPrefs::SetInt(Key(round, step), step);
        PlayerPrefs::SetFloat("progress", static_cast<float>(step) * 0.5f);
        PlayerPrefs::SetString("nick", std::to_string(step));
      },
      [](const std::vector<int>& lastAck) {
        for (int r = 0; r < static_cast<int>(lastAck.size()); ++r)
          for (int step = 0; step <= lastAck[r]; ++step)
            ASSERT_EQ(PlayerPrefs::GetInt(Key(r, step), -1), step) << Key(r, step);
        // Overwritten keys hold the last acknowledged step or the one after it, never an older one.
        const int last = lastAck.back();
        const float progress = PlayerPrefs::GetFloat("progress", -1.0f);
        EXPECT_TRUE(progress == last * 0.5f || progress == (last + 1) * 0.5f) << progress;
        const std::string nick = PlayerPrefs::GetString("nick");
        EXPECT_TRUE(nick == std::to_string(last) || nick == std::to_string(last + 1)) << nick;
      });
}

// Each step is a payment: the coins, the item they buy and the equipped mark in one transaction.
// Killed at any moment, the store holds every acknowledged payment whole, and the one after it whole
// or not at all.
TEST(PrefsCrashTest, KilledWriterLeavesEveryTransactionWholeOrAbsent) {
  testing_support::TempDir dir;
  KillRounds(
      dir.path(),
      [](int round, int32_t step) {
        PlayerPrefs::Transaction pay("buy");
        PlayerPrefs::SetInt("Coin", -step);
        PlayerPrefs::SetInt(Key(round, step), 1);
        PlayerPrefs::SetString("WeaponIndex", Key(round, step));
      },
      [](const std::vector<int>& lastAck) {
        for (int r = 0; r < static_cast<int>(lastAck.size()); ++r)
          for (int step = 0; step <= lastAck[r]; ++step) ASSERT_EQ(PlayerPrefs::GetInt(Key(r, step)), 1) << Key(r, step);
        const int round = static_cast<int>(lastAck.size()) - 1, last = lastAck.back();
        const int coin = -PlayerPrefs::GetInt("Coin", 1);
        ASSERT_TRUE(coin == last || coin == last + 1) << coin;
        EXPECT_EQ(PlayerPrefs::GetString("WeaponIndex"), Key(round, coin)) << "the coins and the equipped mark agree";
        EXPECT_EQ(PlayerPrefs::HasKey(Key(round, last + 1)), coin == last + 1) << "and the item they bought";
      });
}

}  // namespace
}  // namespace engine
