/*
 * Routes property calls by name to backends. EndpointFor picks the kept playback or recording
 * endpoint from the property's flow, BackendOn asks each backend in construction order whether it
 * serves the property there, and AudioProperty calls the first that does. Read, Write and
 * BackendFor all go through the same lookup, so they agree on which backend answers.
 */
#include "core/editors/headset_audio/audio_properties.h"

#include <utility>

#include "core/editors/headset_audio/audio_property_names.h"

namespace tr40 {

AudioProperties::AudioProperties(std::vector<AudioPropertyBackend*> backends) : backends_(std::move(backends)) {
  // Null backends are dropped here, so the loops below can call through every pointer.
  std::erase(backends_, nullptr);
}

std::optional<AudioEndpoint> AudioProperties::EndpointFor(std::string_view property) const {
  // Any flow other than playback takes the recording endpoint; either one is empty before
  // SetEndpoints.
  return audio_property::FlowOf(property) == AudioFlow::kPlayback ? endpoints_.playback : endpoints_.recording;
}

AudioPropertyBackend* AudioProperties::BackendOn(const AudioEndpoint& endpoint, std::string_view name) const {
  for (AudioPropertyBackend* backend : backends_) {
    // Order decides: the first backend that serves wins, even when a later one also does.
    if (backend->Serves(endpoint, name)) return backend;
  }
  return nullptr;
}

AudioProperties::Result AudioProperties::AudioProperty(const AudioEndpoint& endpoint, std::string_view name, bool write,
                                                       PropertyArgs values) {
  AudioPropertyBackend* backend = BackendOn(endpoint, name);
  // No serving backend gives ok false and empty text.
  if (backend == nullptr) return {};
  // A write reports only success; its text stays empty.
  if (write) return {backend->Write(endpoint, name, values), {}};
  // The same args go to the read, since a read takes them as its arguments.
  std::optional<std::string> text = backend->Read(endpoint, name, values);
  if (!text) return {};
  return {true, std::move(*text)};
}

std::optional<std::string> AudioProperties::Read(std::string_view name, PropertyArgs args) {
  const std::optional<AudioEndpoint> endpoint = EndpointFor(name);
  if (!endpoint) return std::nullopt;
  Result result = AudioProperty(*endpoint, name, false, args);
  if (!result.ok) return std::nullopt;
  return std::move(result.text);
}

bool AudioProperties::Write(std::string_view name, PropertyArgs values) {
  const std::optional<AudioEndpoint> endpoint = EndpointFor(name);
  return endpoint && AudioProperty(*endpoint, name, true, values).ok;
}

std::string_view AudioProperties::BackendFor(std::string_view name) const {
  const std::optional<AudioEndpoint> endpoint = EndpointFor(name);
  const AudioPropertyBackend* backend = endpoint ? BackendOn(*endpoint, name) : nullptr;
  // Empty when there is no kept endpoint or no backend serves the name.
  return backend != nullptr ? backend->Name() : std::string_view();
}

}  // namespace tr40
