#pragma once

#include <bit>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/editors/headset_audio/audio_endpoint.h"

namespace tr40 {

// The numbers that go with a property call: `value` travels in the first
// word of the first buffer, `second` (a channel, -1 for all) in the first
// word of the second. A read passes them as its arguments.
struct PropertyArgs {
  int32_t value = 0;
  int32_t second = 0;
};

inline constexpr int32_t kAllChannels = -1;

// A scalar level 0..1 travels as the bits of a 32-bit float in the value
// word, for every backend alike.
inline int32_t ScalarWord(float scalar) { return std::bit_cast<int32_t>(scalar); }
inline float WordScalar(int32_t word) { return std::bit_cast<float>(word); }

// Something that serves audio properties by name on an endpoint: the
// audio chip's configuration library, or the host's mixer for the few it
// can stand in for. Reads answer text, as the library does.
class AudioPropertyBackend {
 public:
  virtual ~AudioPropertyBackend() = default;

  // "library", "alsa": what the command-line tool shows.
  virtual std::string_view Name() const = 0;
  // Whether a call for `property` on `endpoint` reaches anything.
  virtual bool Serves(const AudioEndpoint& endpoint, std::string_view property) const = 0;
  // The value as text; none when the read failed.
  virtual std::optional<std::string> Read(const AudioEndpoint& endpoint, std::string_view property,
                                          PropertyArgs args) = 0;
  virtual bool Write(const AudioEndpoint& endpoint, std::string_view property, PropertyArgs values) = 0;
};

}  // namespace tr40
