// Reading the JSON lines of a run's trace (ProgramRun::Lines() or a flow's collected trace): the
// first line of a type whose field holds a value, how many there are, the frame of the first, and
// the script events a run could not apply (it writes each as an "input" line).
#pragma once
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace testing_support {

inline bool LineIs(const nlohmann::json& l, const std::string& type, const std::string& field,
                   const nlohmann::json& value) {
  return l.value("type", "") == type && l.contains(field) && l[field] == value;
}

// nullptr when there is none.
inline const nlohmann::json* FirstLine(const std::vector<nlohmann::json>& lines, const std::string& type,
                                       const std::string& field, const nlohmann::json& value) {
  for (auto& l : lines)
    if (LineIs(l, type, field, value)) return &l;
  return nullptr;
}

inline int CountLines(const std::vector<nlohmann::json>& lines, const std::string& type, const std::string& field,
                      const nlohmann::json& value) {
  int n = 0;
  for (auto& l : lines) n += LineIs(l, type, field, value) ? 1 : 0;
  return n;
}

// The frame of the first such line, -1 when there is none.
inline int FrameOf(const std::vector<nlohmann::json>& lines, const std::string& type, const std::string& field,
                   const nlohmann::json& value) {
  const nlohmann::json* l = FirstLine(lines, type, field, value);
  return l ? (*l)["frame"].get<int>() : -1;
}

// Every event of the run's script was applied: a click that found nothing to land on, a key the
// run does not know, each fails the test with its line.
inline void ExpectEveryInputApplied(const std::vector<nlohmann::json>& lines) {
  for (auto& l : lines)
    if (l.value("type", "") == "input") ADD_FAILURE() << "an input event was not applied: " << l.dump();
}

}  // namespace testing_support
