// Stand-in for the analytics SDK: events with typed parameters (64-bit integer, text, double) and
// user properties. Every event goes to the trace as
// {"type":"analytics","event":name,"params":[[name,value],...]} (parameters in the order given) and
// every property as {"type":"property","name":name,"value":value}; the scripted backend keeps them.
#pragma once
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <variant>
#include <vector>

#include "engine/core/rotating_file.h"

namespace sdk {

struct Parameter {
  std::string name;
  std::variant<int64_t, std::string, double> value;

  Parameter(std::string n, int64_t v) : name(std::move(n)), value(v) {}
  Parameter(std::string n, int v) : name(std::move(n)), value(static_cast<int64_t>(v)) {}
  Parameter(std::string n, double v) : name(std::move(n)), value(v) {}
  Parameter(std::string n, std::string v) : name(std::move(n)), value(std::move(v)) {}
  Parameter(std::string n, const char* v) : name(std::move(n)), value(std::string(v)) {}
  bool operator==(const Parameter&) const = default;
};

class AnalyticsBackend {
 public:
  virtual ~AnalyticsBackend() = default;
  virtual void LogEvent(const std::string& name, const std::vector<Parameter>& parameters) = 0;
  virtual void SetUserProperty(const std::string& name, const std::string& value) = 0;
};

// Desktop: the events are appended as JSON lines to analytics.jsonl in the data directory, from
// run to run. When the file would pass its cap it becomes analytics.1.jsonl (replacing the one
// before) and a new file starts: the latest events, between one and two files' worth, are kept.
class DesktopAnalytics : public AnalyticsBackend {
 public:
  // Two files of 1 MiB at most, some 15,000 events each.
  static constexpr engine::RotatingFileLimits kFileLimits{1u << 20, 1};

  explicit DesktopAnalytics(engine::RotatingFileLimits limits = kFileLimits) : limits_(limits) {}
  void LogEvent(const std::string& name, const std::vector<Parameter>& parameters) override;
  void SetUserProperty(const std::string& name, const std::string& value) override;

 private:
  void Append(const std::string& line);
  engine::RotatingFileLimits limits_;
  std::mutex m_;
  std::unique_ptr<engine::RotatingFile> file_;  // in the data directory of the last event
  std::string lastReported_;                    // the last failure of the file that was logged
};

class ScriptedAnalytics : public AnalyticsBackend {
 public:
  struct Event {
    std::string name;
    std::vector<Parameter> parameters;
  };
  struct Property {
    std::string name, value;
  };
  void LogEvent(const std::string& name, const std::vector<Parameter>& parameters) override {
    events_.push_back({name, parameters});
  }
  void SetUserProperty(const std::string& name, const std::string& value) override { properties_.push_back({name, value}); }
  const std::vector<Event>& events() const { return events_; }
  const std::vector<Property>& properties() const { return properties_; }

 private:
  std::vector<Event> events_;
  std::vector<Property> properties_;
};

class Analytics {
 public:
  // Main thread.
  static void LogEvent(const std::string& name, const std::vector<Parameter>& parameters = {});
  static void SetUserProperty(const std::string& name, const std::string& value);
  static void SetBackend(std::shared_ptr<AnalyticsBackend> backend);
  static std::shared_ptr<ScriptedAnalytics> UseScripted();
  static void Reset();
};

}  // namespace sdk
