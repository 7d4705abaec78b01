/*
 * Implements MixerAccess on alsa-lib's simple mixer for one card. OpenAlsaMixer opens a handle,
 * attaches it to "hw:N", registers the simple-element layer and loads the elements, then hands the
 * handle to AlsaMixerDevice, which owns it and closes it on destruction. The device lists the
 * active elements once; a MixerRef's control index points into that list and its direction picks
 * the capture or playback call. Reads of current values first process pending mixer events, while
 * range reads and writes use the element as it stands.
 */
#include <alsa/asoundlib.h>

#include <string>

#include "core/editors/headset_audio/alsa_mixer.h"

namespace tr40 {
namespace {

// A card's simple mixer through alsa-lib. The element list is taken once at
// opening; values are re-read from the driver's events before each read.
class AlsaMixerDevice final : public MixerAccess {
 public:
  // Inactive elements are skipped, and elems_ and controls_ grow together, so position i in the
  // list ChooseMixerControls ranks is elems_[i].
  explicit AlsaMixerDevice(snd_mixer_t* mixer) : mixer_(mixer) {
    for (snd_mixer_elem_t* elem = snd_mixer_first_elem(mixer_); elem != nullptr; elem = snd_mixer_elem_next(elem)) {
      if (snd_mixer_selem_is_active(elem) == 0) continue;
      elems_.push_back(elem);
      MixerControlInfo info;
      const char* name = snd_mixer_selem_get_name(elem);
      // A null name becomes empty, which ranks kNoRank in every pick.
      info.name = name != nullptr ? name : "";
      info.playbackVolume = snd_mixer_selem_has_playback_volume(elem) != 0;
      info.playbackSwitch = snd_mixer_selem_has_playback_switch(elem) != 0;
      info.captureVolume = snd_mixer_selem_has_capture_volume(elem) != 0;
      info.captureSwitch = snd_mixer_selem_has_capture_switch(elem) != 0;
      controls_.push_back(std::move(info));
    }
  }
  // The device owns the handle and closes it once here, which is why copying is deleted.
  ~AlsaMixerDevice() override { snd_mixer_close(mixer_); }
  AlsaMixerDevice(const AlsaMixerDevice&) = delete;
  AlsaMixerDevice& operator=(const AlsaMixerDevice&) = delete;

  // Returns a copy of the list taken at construction.
  std::vector<MixerControlInfo> Controls() const override { return controls_; }

  std::optional<Range> VolumeRange(const MixerRef& ref) override {
    Range range;
    snd_mixer_elem_t* elem = Elem(ref);
    if (elem == nullptr) return std::nullopt;
    // Raw-step range for the ref's direction; a negative alsa-lib return code counts as failure.
    const int rc = Capture(ref) ? snd_mixer_selem_get_capture_volume_range(elem, &range.minimum, &range.maximum)
                                : snd_mixer_selem_get_playback_volume_range(elem, &range.minimum, &range.maximum);
    if (rc < 0) return std::nullopt;
    return range;
  }

  std::optional<long> Volume(const MixerRef& ref) override {
    long value = 0;
    snd_mixer_elem_t* elem = Fresh(ref);
    if (elem == nullptr) return std::nullopt;
    // Reads channel SND_MIXER_SCHN_MONO, the first channel.
    const int rc = Capture(ref) ? snd_mixer_selem_get_capture_volume(elem, SND_MIXER_SCHN_MONO, &value)
                                : snd_mixer_selem_get_playback_volume(elem, SND_MIXER_SCHN_MONO, &value);
    if (rc < 0) return std::nullopt;
    return value;
  }

  bool SetVolume(const MixerRef& ref, long raw) override {
    snd_mixer_elem_t* elem = Elem(ref);
    if (elem == nullptr) return false;
    // The _all setters write every channel; any result of 0 or more counts as success.
    return (Capture(ref) ? snd_mixer_selem_set_capture_volume_all(elem, raw)
                         : snd_mixer_selem_set_playback_volume_all(elem, raw)) >= 0;
  }

  std::optional<Range> DbRange(const MixerRef& ref) override {
    Range range;
    snd_mixer_elem_t* elem = Elem(ref);
    if (elem == nullptr) return std::nullopt;
    const int rc = Capture(ref) ? snd_mixer_selem_get_capture_dB_range(elem, &range.minimum, &range.maximum)
                                : snd_mixer_selem_get_playback_dB_range(elem, &range.minimum, &range.maximum);
    // An empty or inverted dB range is reported as no dB scale, so callers fall back to raw steps.
    if (rc < 0 || range.maximum <= range.minimum) return std::nullopt;
    return range;
  }

  std::optional<long> VolumeDb(const MixerRef& ref) override {
    long value = 0;
    snd_mixer_elem_t* elem = Fresh(ref);
    if (elem == nullptr) return std::nullopt;
    const int rc = Capture(ref) ? snd_mixer_selem_get_capture_dB(elem, SND_MIXER_SCHN_MONO, &value)
                                : snd_mixer_selem_get_playback_dB(elem, SND_MIXER_SCHN_MONO, &value);
    if (rc < 0) return std::nullopt;
    return value;
  }

  bool SetVolumeDb(const MixerRef& ref, long centiDb) override {
    snd_mixer_elem_t* elem = Elem(ref);
    if (elem == nullptr) return false;
    return (Capture(ref) ? snd_mixer_selem_set_capture_dB_all(elem, centiDb, 0)
                         : snd_mixer_selem_set_playback_dB_all(elem, centiDb, 0)) >= 0;
  }

  std::optional<bool> Switch(const MixerRef& ref) override {
    int on = 0;
    snd_mixer_elem_t* elem = Fresh(ref);
    if (elem == nullptr) return std::nullopt;
    const int rc = Capture(ref) ? snd_mixer_selem_get_capture_switch(elem, SND_MIXER_SCHN_MONO, &on)
                                : snd_mixer_selem_get_playback_switch(elem, SND_MIXER_SCHN_MONO, &on);
    if (rc < 0) return std::nullopt;
    // Any nonzero switch state counts as on.
    return on != 0;
  }

  bool SetSwitch(const MixerRef& ref, bool on) override {
    snd_mixer_elem_t* elem = Elem(ref);
    if (elem == nullptr) return false;
    return (Capture(ref) ? snd_mixer_selem_set_capture_switch_all(elem, on ? 1 : 0)
                         : snd_mixer_selem_set_playback_switch_all(elem, on ? 1 : 0)) >= 0;
  }

 private:
  static bool Capture(const MixerRef& ref) { return ref.direction == MixerDirection::kCapture; }
  snd_mixer_elem_t* Elem(const MixerRef& ref) const {
    // An index past the list gives null, so each accessor fails instead of reading out of bounds.
    return ref.control < elems_.size() ? elems_[ref.control] : nullptr;
  }
  // The element with changes made elsewhere (another mixer, the headset's
  // own buttons) taken in.
  snd_mixer_elem_t* Fresh(const MixerRef& ref) {
    // Takes in pending events so cached values reflect outside changes; its return code is not
    // checked.
    snd_mixer_handle_events(mixer_);
    return Elem(ref);
  }

  snd_mixer_t* mixer_;
  std::vector<snd_mixer_elem_t*> elems_;
  std::vector<MixerControlInfo> controls_;
};

}  // namespace

std::unique_ptr<MixerAccess> OpenAlsaMixer(int card) {
  // Negative card numbers are refused before any alsa-lib call.
  if (card < 0) return nullptr;
  snd_mixer_t* mixer = nullptr;
  if (snd_mixer_open(&mixer, 0) < 0) return nullptr;
  const std::string device = "hw:" + std::to_string(card);
  // Attach, register and load must run in this order; any failure closes the handle and none is
  // returned.
  if (snd_mixer_attach(mixer, device.c_str()) < 0 || snd_mixer_selem_register(mixer, nullptr, nullptr) < 0 ||
      snd_mixer_load(mixer) < 0) {
    snd_mixer_close(mixer);
    return nullptr;
  }
  return std::make_unique<AlsaMixerDevice>(mixer);
}

}  // namespace tr40
