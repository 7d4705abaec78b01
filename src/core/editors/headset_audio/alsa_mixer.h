#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/editors/headset_audio/audio_backend.h"

namespace tr40 {

// The headset's USB ids, by which its sound card is found.
inline constexpr uint16_t kHeadsetUsbVendor = 0x0C76;
inline constexpr uint16_t kHeadsetUsbProduct = 0x1630;

// One simple-mixer control of a sound card and what it can do.
struct MixerControlInfo {
  std::string name;  // "Mic", "Headphone", "Sidetone", ...
  bool playbackVolume = false;
  bool playbackSwitch = false;
  bool captureVolume = false;
  bool captureSwitch = false;
};

enum class MixerDirection { kCapture, kPlayback };

// A control of the list (by position) in one direction.
struct MixerRef {
  size_t control = 0;
  MixerDirection direction = MixerDirection::kCapture;
  bool operator==(const MixerRef&) const = default;
};

// The controls the headset's microphone properties use; none where the card
// has nothing fitting.
struct MixerChoice {
  std::optional<MixerRef> micVolume;      // capture level
  std::optional<MixerRef> micSwitch;      // capture switch: on = not muted
  std::optional<MixerRef> monitorVolume;  // side-tone level
  std::optional<MixerRef> monitorSwitch;  // side-tone switch
  bool operator==(const MixerChoice&) const = default;
};

// Picks the controls by name. Microphone: the capture side of "Mic", else
// "Mic Capture", else a name starting with or holding "Mic", else
// "Capture". Monitoring: a "Sidetone" ("Side Tone") control, else the
// playback side of "Mic" (a USB headset mixes its microphone into its
// output there), else of another "Mic..." control. Outputs ("Headphone",
// "PCM", ...) and automatic gain are never taken. The first control of the
// best rank wins.
MixerChoice ChooseMixerControls(const std::vector<MixerControlInfo>& controls);

// A card's mixer as the backend uses it. Levels are raw steps or hundredths
// of a dB; reads take the first channel, writes set all channels.
class MixerAccess {
 public:
  struct Range {
    long minimum = 0;
    long maximum = 0;
  };
  virtual ~MixerAccess() = default;
  virtual std::vector<MixerControlInfo> Controls() const = 0;
  virtual std::optional<Range> VolumeRange(const MixerRef& ref) = 0;
  virtual std::optional<long> Volume(const MixerRef& ref) = 0;
  virtual bool SetVolume(const MixerRef& ref, long raw) = 0;
  // None when the control has no dB scale.
  virtual std::optional<Range> DbRange(const MixerRef& ref) = 0;
  virtual std::optional<long> VolumeDb(const MixerRef& ref) = 0;
  virtual bool SetVolumeDb(const MixerRef& ref, long centiDb) = 0;
  virtual std::optional<bool> Switch(const MixerRef& ref) = 0;
  virtual bool SetSwitch(const MixerRef& ref, bool on) = 0;
};

// The ALSA mixer of card `card` ("hw:<card>"); none when it cannot be opened.
std::unique_ptr<MixerAccess> OpenAlsaMixer(int card);

// "0c76:1630" (a card's usbid file) → vendor and product.
std::optional<std::pair<uint16_t, uint16_t>> ParseUsbId(std::string_view text);
// The number of the USB sound card with these ids: the first <root>/cardN
// whose "usbid" matches.
std::optional<int> FindUsbSoundCard(uint16_t vendor, uint16_t product,
                                    const std::filesystem::path& root = "/proc/asound");
using UsbCardFinder = std::function<std::optional<int>(uint16_t vendor, uint16_t product)>;

// Serves the microphone and monitoring properties of the recording endpoint
// from the headset card's own mixer, where no configuration library does:
//   "VolumeControl", "AAVolumeControl": the level in dB ("%.2f"), in raw
//     steps when the control has no dB scale; written as a float word;
//   "VolumeScalarControl", "AAVolumeScalarControl": the level 0..1 over the
//     control's range, a float word;
//   "MuteControl", "AAMuteControl": "1" muted, "0" not; written 1 or 0;
//   "GetMaxVol", "GetMinVol", "GetVolStep" and the "GetAA" ones: the
//     level's range and step in the unit of the level (read only).
// Channel arguments are not looked at: every channel is set.
class AlsaMixerBackend final : public AudioPropertyBackend {
 public:
  // Without a mixer it serves nothing.
  explicit AlsaMixerBackend(std::unique_ptr<MixerAccess> mixer);

  // The backend of the headset's card, found by its USB ids.
  static std::unique_ptr<AlsaMixerBackend> ForUsbCard(
      uint16_t vendor = kHeadsetUsbVendor, uint16_t product = kHeadsetUsbProduct,
      const UsbCardFinder& finder = [](uint16_t v, uint16_t p) { return FindUsbSoundCard(v, p); });

  const MixerChoice& Choice() const { return choice_; }

  std::string_view Name() const override { return "alsa"; }
  bool Serves(const AudioEndpoint& endpoint, std::string_view property) const override;
  std::optional<std::string> Read(const AudioEndpoint& endpoint, std::string_view property, PropertyArgs args) override;
  bool Write(const AudioEndpoint& endpoint, std::string_view property, PropertyArgs values) override;

 private:
  enum class Quantity { kLevel, kScalar, kMute, kMaximum, kMinimum, kStep };
  struct Target {
    MixerRef ref;
    Quantity quantity;
  };
  std::optional<Target> TargetOf(const AudioEndpoint& endpoint, std::string_view property) const;
  std::optional<std::string> ReadLevel(const MixerRef& ref, Quantity quantity);
  bool WriteLevel(const MixerRef& ref, Quantity quantity, int32_t word);

  std::unique_ptr<MixerAccess> mixer_;
  MixerChoice choice_;
};

}  // namespace tr40
