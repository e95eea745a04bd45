// Stand-in for the attribution SDK: named events with text values. Every event is written to the
// trace as {"type":"attribution","event":name,"values":{...}} and kept by the scripted backend.
#pragma once
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace sdk {

using AttributionValues = std::map<std::string, std::string>;

class AttributionBackend {
 public:
  virtual ~AttributionBackend() = default;
  virtual void SendEvent(const std::string& name, const AttributionValues& values) = 0;
};

// The desktop has no attribution service: the trace line is all.
class DesktopAttribution : public AttributionBackend {
 public:
  void SendEvent(const std::string&, const AttributionValues&) override {}
};

class ScriptedAttribution : public AttributionBackend {
 public:
  struct Sent {
    std::string name;
    AttributionValues values;
  };
  void SendEvent(const std::string& name, const AttributionValues& values) override { sent_.push_back({name, values}); }
  const std::vector<Sent>& sent() const { return sent_; }

 private:
  std::vector<Sent> sent_;
};

class Attribution {
 public:
  // Main thread.
  static void SendEvent(const std::string& name, const AttributionValues& values);
  static void SetBackend(std::shared_ptr<AttributionBackend> backend);
  static std::shared_ptr<ScriptedAttribution> UseScripted();
  static void Reset();
};

}  // namespace sdk
