#pragma once

#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/editors/headset_audio/audio_backend.h"
#include "core/editors/headset_audio/headset_audio.h"

// In-process stand-ins for the headset audio tests: a backend that answers
// from a table and records every call, and a host that records what it is
// told.
namespace tr40::test {

struct PropertyCall {
  int32_t endpoint = 0;
  std::string name;
  bool write = false;
  PropertyArgs values;
};

class TableBackend final : public AudioPropertyBackend {
 public:
  explicit TableBackend(std::string name = "table") : name_(std::move(name)) {}

  // Serves these properties on any endpoint; all of them when empty.
  std::set<std::string, std::less<>> served;
  // A read answers the text; a property without one fails to read.
  std::map<std::string, std::string, std::less<>> replies;
  // Reads and writes of these fail.
  std::set<std::string, std::less<>> failing;
  std::vector<PropertyCall> calls;
  // Called on each write before it is recorded.
  std::function<void(const PropertyCall&)> onWrite;

  std::string_view Name() const override { return name_; }
  bool Serves(const AudioEndpoint&, std::string_view property) const override {
    return served.empty() || served.contains(property);
  }
  std::optional<std::string> Read(const AudioEndpoint& endpoint, std::string_view property,
                                  PropertyArgs args) override {
    calls.push_back({endpoint.id, std::string(property), false, args});
    const auto reply = replies.find(property);
    if (failing.contains(property) || reply == replies.end()) return std::nullopt;
    return reply->second;
  }
  bool Write(const AudioEndpoint& endpoint, std::string_view property, PropertyArgs values) override {
    const PropertyCall call{endpoint.id, std::string(property), true, values};
    if (onWrite) onWrite(call);
    calls.push_back(call);
    return !failing.contains(property);
  }

  std::vector<PropertyCall> Writes() const {
    std::vector<PropertyCall> writes;
    for (const PropertyCall& call : calls) {
      if (call.write) writes.push_back(call);
    }
    return writes;
  }
  // The value words written to `property`, in order.
  std::vector<int32_t> WrittenValues(std::string_view property) const {
    std::vector<int32_t> values;
    for (const PropertyCall& call : calls) {
      if (call.write && call.name == property) values.push_back(call.values.value);
    }
    return values;
  }

 private:
  std::string name_;
};

class RecordingHost final : public HeadsetAudioHost {
 public:
  std::vector<std::string> failures;
  std::vector<std::string> names;
  int saves = 0;
  // Saved as the device would, when set.
  CBasicProfiledata* record = nullptr;

  void ReportAudioFailure(std::string_view text) override { failures.emplace_back(text); }
  void ShowCustomEqNames(const std::vector<std::string>& list) override { names = list; }
  void SaveProfile() override {
    ++saves;
    if (record != nullptr) record->Save();
  }
};

}  // namespace tr40::test
