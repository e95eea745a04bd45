// The golden-trace comparison: the lines of a run's trace against a committed trace in tests/golden/
// (<name>.jsonl) and its hash (<name>.hash). The hash says whether anything the game did changed;
// the committed trace says what: a mismatch names the first line that differs and writes this run's
// trace beside the build as <name>.actual.jsonl, for a diff. HS_UPDATE_GOLDEN=1 writes both files
// (read their diff before committing them).
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/golden.h"

namespace testing_support {

// 64-bit FNV-1a of the bytes: the same number from every compiler, library and machine, which
// std::hash does not promise.
inline uint64_t StableHash(const std::string& bytes) {
  uint64_t h = 0xcbf29ce484222325ull;
  for (unsigned char c : bytes) {
    h ^= c;
    h *= 0x100000001b3ull;
  }
  return h;
}

inline std::string HashText(uint64_t h) {
  char text[17];
  std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(h));
  return text;
}

inline std::string ReadWholeFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

inline std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// `lines`: the trace as it is to be kept, with whatever differs between machines (paths, the
// wall clock) already taken out by the caller.
inline void ExpectGoldenTrace(const std::vector<std::string>& lines, const std::string& name) {
  std::string text;
  for (const std::string& l : lines) text += l + "\n";
  const std::string hash = HashText(StableHash(text));
  const std::string tracePath = GoldenPath(name + ".jsonl"), hashPath = GoldenPath(name + ".hash");
  const char* update = std::getenv("HS_UPDATE_GOLDEN");
  if (update && std::string(update) == "1") {
    std::ofstream(tracePath, std::ios::binary) << text;
    std::ofstream(hashPath, std::ios::binary) << hash << "\n";
    GTEST_SKIP() << "wrote " << tracePath << " and " << hashPath << "; read their diff before committing";
  }
  std::string want = ReadWholeFile(hashPath);
  while (!want.empty() && (want.back() == '\n' || want.back() == '\r' || want.back() == ' ')) want.pop_back();
  ASSERT_FALSE(want.empty()) << "missing " << hashPath << "; make it with HS_UPDATE_GOLDEN=1";
  const std::string committed = ReadWholeFile(tracePath);
  EXPECT_EQ(HashText(StableHash(committed)), want)
      << tracePath << " is not the trace " << hashPath << " was made from: regenerate both with HS_UPDATE_GOLDEN=1";
  if (hash == want) return;

  const std::string out = std::string(HS_BINARY_DIR) + "/" + name + ".actual.jsonl";
  std::ofstream(out, std::ios::binary) << text;
  const std::vector<std::string> before = SplitLines(committed);
  size_t at = 0;
  while (at < before.size() && at < lines.size() && before[at] == lines[at]) ++at;
  auto shown = [](const std::vector<std::string>& v, size_t i) { return i < v.size() ? v[i] : "(the trace ends)"; };
  ADD_FAILURE() << "the trace changed: hash " << hash << ", committed " << want << " (" << hashPath << ").\n"
                << "First difference at line " << at + 1 << ":\n  committed: " << shown(before, at)
                << "\n  this run:  " << shown(lines, at) << "\n"
                << "This run's trace is in " << out << "; diff it against " << tracePath << ".\n"
                << "If the change is intended, rerun with HS_UPDATE_GOLDEN=1 and commit the new trace and hash "
                   "with the change that caused it.";
}

}  // namespace testing_support
