// Engine services: key-value store write latency beside a bare SQLite upsert with the same settings,
// store reads, and the tween update cost (10,000 endless move tweens, one pass a frame).
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/prefs/prefs.h"
#include "engine/tween/tween.h"
#include "engine/tween/tween_manager.h"

namespace {
namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// Times PlayerPrefs writes and reads and a tween pass. The write benchmark runs a store write and
// a bare SQLite upsert of the same key back to back, keeps both samples from each iteration, and
// takes percentiles of them at the end. Both files live in a temporary directory that is deleted
// with the scope. The store and console switch are reached through static calls, so the store
// benchmarks close the store and turn the console back on before returning.
struct ScratchDir {
  fs::path path;
  ScratchDir() {
    std::string pattern = (fs::temp_directory_path() / "hideseek-bench-XXXXXX").string();
    if (char* made = mkdtemp(pattern.data())) path = made;
  }
  ~ScratchDir() {
    std::error_code ec;
    fs::remove_all(path, ec);
  }
};

// The same table, pragmas and statement as the store, without the store around it.
class BareSqlite {
 public:
  // The file must be new, because CREATE TABLE has no IF NOT EXISTS, and the statement can only be
  // prepared once the table is there.
  explicit BareSqlite(const fs::path& file) {
    sqlite3_open(file.c_str(), &db_);
    sqlite3_exec(db_, "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL;"
                      "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value) WITHOUT ROWID",
                 nullptr, nullptr, nullptr);
    sqlite3_prepare_v3(db_,
                       "INSERT INTO prefs(key, type, value) VALUES(?1, ?2, ?3) "
                       "ON CONFLICT(key) DO UPDATE SET type = excluded.type, value = excluded.value",
                       -1, SQLITE_PREPARE_PERSISTENT, &upsert_, nullptr);
  }
  ~BareSqlite() {
    // The statement goes first, since sqlite3_close refuses to close a connection that still has
    // unfinalized statements.
    sqlite3_finalize(upsert_);
    sqlite3_close(db_);
  }
  void Upsert(const std::string& key, int value) {
    // SQLITE_STATIC makes SQLite keep the pointer without copying, so key must stay alive until
    // the bindings are cleared below.
    sqlite3_bind_text64(upsert_, 1, key.data(), key.size(), SQLITE_STATIC, SQLITE_UTF8);
    sqlite3_bind_int(upsert_, 2, 0);
    sqlite3_bind_int(upsert_, 3, value);
    // No transaction is open, so each step commits on its own.
    sqlite3_step(upsert_);
    sqlite3_reset(upsert_);
    sqlite3_clear_bindings(upsert_);
  }

 private:
  sqlite3* db_ = nullptr;
  sqlite3_stmt* upsert_ = nullptr;
};

double PercentileUs(std::vector<double>& ns, double p) {
  if (ns.empty()) return 0;
  // With 20,000 samples, p = 0.99 picks index 19,800 of the sorted order; the min keeps p = 1
  // inside the vector. nth_element reorders the samples but loses none, so the same vector can
  // serve several percentiles.
  size_t i = std::min(ns.size() - 1, static_cast<size_t>(p * static_cast<double>(ns.size())));
  std::nth_element(ns.begin(), ns.begin() + static_cast<std::ptrdiff_t>(i), ns.end());
  return ns[i] / 1000.0;
}

std::vector<std::string> Keys() {
  std::vector<std::string> keys;
  for (int i = 0; i < 256; ++i) keys.push_back("key" + std::to_string(i));
  return keys;
}

// Store writes and bare upserts alternate, so both see the same disk, cache and checkpoint conditions.
void BM_StoreWrite(benchmark::State& state) {
  engine::Debug::SetConsoleEnabled(false);
  // Declared before bare, so the database is closed before its directory is removed.
  ScratchDir dir;
  engine::PlayerPrefs::Open(dir.path / "store");
  BareSqlite bare(dir.path / "bare.db");
  const auto keys = Keys();
  std::vector<double> storeNs, bareNs;
  int i = 0;
  for (auto _ : state) {
    // The first 256 iterations insert new keys; the other 19,744 overwrite existing ones.
    const std::string& key = keys[static_cast<size_t>(i) % keys.size()];
    auto t0 = Clock::now();
    engine::PlayerPrefs::SetInt(key, i);
    auto t1 = Clock::now();
    bare.Upsert(key, i);
    auto t2 = Clock::now();
    storeNs.push_back(std::chrono::duration<double, std::nano>(t1 - t0).count());
    bareNs.push_back(std::chrono::duration<double, std::nano>(t2 - t1).count());
    ++i;
  }
  engine::PlayerPrefs::Close();
  const double storeP50 = PercentileUs(storeNs, 0.50), bareP50 = PercentileUs(bareNs, 0.50);
  state.counters["store_p50_us"] = storeP50;
  state.counters["store_p99_us"] = PercentileUs(storeNs, 0.99);
  state.counters["sqlite_p50_us"] = bareP50;
  state.counters["sqlite_p99_us"] = PercentileUs(bareNs, 0.99);
  state.counters["store_vs_sqlite"] = bareP50 > 0 ? storeP50 / bareP50 : 0;
  engine::Debug::SetConsoleEnabled(true);
}
BENCHMARK(BM_StoreWrite)->Iterations(20000)->Unit(benchmark::kMicrosecond);

void BM_StoreRead(benchmark::State& state) {
  engine::Debug::SetConsoleEnabled(false);
  engine::PlayerPrefs::Close();  // in memory: reads never touch the file either way
  const auto keys = Keys();
  for (size_t k = 0; k < keys.size(); ++k) engine::PlayerPrefs::SetInt(keys[k], static_cast<int>(k));
  size_t i = 0;
  int sum = 0;
  for (auto _ : state) {
    // The mask wraps the index only because Keys returns 256 entries, a power of two.
    sum += engine::PlayerPrefs::GetInt(keys[i++ & 255], -1);
    benchmark::DoNotOptimize(sum);
  }
  // The inverted rate is time per read: 1,000,000 reads in 0.05 s give 0.001 / 0.05 = 0.02,
  // inverted to 50 ns.
  state.counters["ns_per_read"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * 1e-9,
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  engine::PlayerPrefs::Close();
  engine::Debug::SetConsoleEnabled(true);
}
BENCHMARK(BM_StoreRead);

void BM_TweenUpdate(benchmark::State& state) {
  engine::Engine e;
  const int count = 10000;
  for (int i = 0; i < count; ++i) {
    engine::Transform* t = engine::GameObject::Create("t")->transform();
    // Durations run from 1.0 to 1.6 s, so the tweens do not all turn round on the same frame.
    engine::Tween::LocalMove(t, {1, 2, 3}, 1.0f + static_cast<float>(i % 7) * 0.1f)
        .SetLoops(-1, engine::LoopType::Yoyo);
  }
  engine::TweenManager& m = engine::TweenManager::Get();
  m.Update(1 / 60.0f, 1 / 60.0f);
  for (auto _ : state) m.Update(1 / 60.0f, 1 / 60.0f);
  state.counters["ns_per_tween"] = benchmark::Counter(static_cast<double>(state.iterations()) * count * 1e-9,
                                                      benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_TweenUpdate)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
