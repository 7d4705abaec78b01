#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/editors/headset_audio/audio_backend.h"
#include "core/editors/headset_audio/audio_endpoint.h"

namespace tr40 {

// The headset's audio properties: each call goes to the first backend that
// serves the property on the endpoint (the configuration library first,
// then the host's mixer). Also keeps the two endpoints chosen at start, so
// a property can be asked by name alone. Backends are not owned.
class AudioProperties {
 public:
  struct Result {
    bool ok = false;
    std::string text;  // a read's answer
  };

  explicit AudioProperties(std::vector<AudioPropertyBackend*> backends = {});

  void SetEndpoints(const SelectedEndpoints& endpoints) { endpoints_ = endpoints; }
  const SelectedEndpoints& Endpoints() const { return endpoints_; }
  // The kept endpoint a property goes to; none before start or without one.
  std::optional<AudioEndpoint> EndpointFor(std::string_view property) const;

  // One property call on `endpoint`; fails when no backend serves it.
  Result AudioProperty(const AudioEndpoint& endpoint, std::string_view name, bool write, PropertyArgs values);

  // The same on the kept endpoint of the property.
  std::optional<std::string> Read(std::string_view name, PropertyArgs args = {});
  bool Write(std::string_view name, PropertyArgs values);

  // The backend that serves `name` on `endpoint`; none when no backend does.
  AudioPropertyBackend* BackendOn(const AudioEndpoint& endpoint, std::string_view name) const;
  // "library", "alsa" or empty: who serves `name` on its kept endpoint.
  std::string_view BackendFor(std::string_view name) const;

 private:
  std::vector<AudioPropertyBackend*> backends_;
  SelectedEndpoints endpoints_;
};

}  // namespace tr40
