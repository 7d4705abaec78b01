/*
 * Maps the headset's microphone and monitoring properties onto a sound card's simple-mixer
 * controls. ChooseMixerControls ranks the card's controls by lowercased name once, when
 * AlsaMixerBackend is built, and keeps the four picks in choice_. Each later call goes through
 * TargetOf, which turns a property name into one of those picks plus the quantity asked for. Read
 * and Write send mute properties to the control's switch and the rest to ReadLevel or WriteLevel,
 * which work in hundredths of a dB when the control has a dB range and in raw steps otherwise.
 * ParseUsbId and FindUsbSoundCard find the card number that ForUsbCard opens.
 */
#include "core/editors/headset_audio/alsa_mixer.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <map>

#include "core/editors/headset_audio/audio_property_names.h"
#include "core/editors/headset_audio/property_text.h"

namespace tr40 {
namespace {

namespace ap = audio_property;

// Lowercases ASCII letters only, so name matching ignores case: "Mic Capture" becomes "mic
// capture"; other bytes pass unchanged.
std::string Lower(std::string_view text) {
  std::string lower(text);
  for (char& c : lower) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return lower;
}

// Rank meaning "not a candidate": Best only takes a rank strictly below it, so a list where every
// control ranks kNoRank yields none.
constexpr int kNoRank = 100;

// Rank of a control for the microphone's capture side; lower is better.
int MicRank(const std::string& name) {
  // Example: controls "Capture", "Mic Boost", "Mic" rank 4, 2 and 0, so "Mic" wins wherever it
  // stands in the list.
  if (name == "mic") return 0;
  if (name == "mic capture") return 1;
  if (name.starts_with("mic")) return 2;
  // A name holding "mic" elsewhere, such as "front mic", ranks 3.
  if (name.find("mic") != std::string::npos) return 3;
  if (name == "capture") return 4;
  return kNoRank;
}

bool IsSidetone(const std::string& name) {
  // Checked against the lowercased name, so "Sidetone", "SideTone" and "Side Tone" all match.
  return name.find("sidetone") != std::string::npos || name.find("side tone") != std::string::npos;
}

// Picks the best-ranked control; the first of a rank wins.
template <typename RankFn>
std::optional<MixerRef> Best(const std::vector<MixerControlInfo>& controls, RankFn rank) {
  std::optional<MixerRef> best;
  int bestRank = kNoRank;
  for (size_t i = 0; i < controls.size(); ++i) {
    // Each name is lowercased before ranking, so the rank functions compare against lowercase
    // literals only.
    const auto [r, direction] = rank(controls[i], Lower(controls[i].name));
    // Strict less-than keeps the earlier control on a tie: two rank-2 controls at positions 1 and
    // 3 leave position 1.
    if (r < bestRank) {
      bestRank = r;
      best = MixerRef{i, direction};
    }
  }
  return best;
}

struct Ranked {
  int rank;
  MixerDirection direction;
};

// Ranks a control for monitoring from whether it has the playback and capture side of one quantity
// (volume or switch). A sidetone control ranks 0 on its playback side when it has one, else on its
// capture side; any other control counts only on its playback side.
Ranked MonitorRank(const std::string& name, bool playback, bool capture) {
  if (IsSidetone(name) && (playback || capture)) {
    return {0, playback ? MixerDirection::kPlayback : MixerDirection::kCapture};
  }
  // Without a playback side only a sidetone qualifies; the direction returned with kNoRank is
  // never used, since Best skips that rank.
  if (!playback) return {kNoRank, MixerDirection::kPlayback};
  if (name == "mic") return {1, MixerDirection::kPlayback};
  if (name.starts_with("mic")) return {2, MixerDirection::kPlayback};
  return {kNoRank, MixerDirection::kPlayback};
}

}  // namespace

// The four searches are independent, so one control can fill several slots: "Mic" with capture
// volume, capture switch and playback volume becomes micVolume, micSwitch and monitorVolume.
MixerChoice ChooseMixerControls(const std::vector<MixerControlInfo>& controls) {
  MixerChoice choice;
  choice.micVolume = Best(controls, [](const MixerControlInfo& c, const std::string& name) {
    // A control without a capture volume ranks kNoRank whatever its name.
    return Ranked{c.captureVolume ? MicRank(name) : kNoRank, MixerDirection::kCapture};
  });
  choice.micSwitch = Best(controls, [](const MixerControlInfo& c, const std::string& name) {
    return Ranked{c.captureSwitch ? MicRank(name) : kNoRank, MixerDirection::kCapture};
  });
  choice.monitorVolume = Best(controls, [](const MixerControlInfo& c, const std::string& name) {
    return MonitorRank(name, c.playbackVolume, c.captureVolume);
  });
  choice.monitorSwitch = Best(controls, [](const MixerControlInfo& c, const std::string& name) {
    return MonitorRank(name, c.playbackSwitch, c.captureSwitch);
  });
  return choice;
}

// Trailing newlines and spaces from a usbid line are trimmed first; what remains must be exactly
// four characters, a colon, four characters.
std::optional<std::pair<uint16_t, uint16_t>> ParseUsbId(std::string_view text) {
  while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.remove_suffix(1);
  if (text.size() != 9 || text[4] != ':') return std::nullopt;
  const auto hex = [](std::string_view part) -> std::optional<uint16_t> {
    uint16_t value = 0;
    // The whole part must be consumed, so any non-hex character in it fails; four hex digits
    // cannot overflow uint16_t.
    const auto [end, error] = std::from_chars(part.data(), part.data() + part.size(), value, 16);
    if (error != std::errc() || end != part.data() + part.size()) return std::nullopt;
    return value;
  };
  const auto vendor = hex(text.substr(0, 4));
  const auto product = hex(text.substr(5, 4));
  if (!vendor || !product) return std::nullopt;
  return std::pair{*vendor, *product};
}

// Directory errors land in `error` instead of throwing; a missing root leaves the iterator at its
// end and the result is none.
std::optional<int> FindUsbSoundCard(uint16_t vendor, uint16_t product, const std::filesystem::path& root) {
  std::error_code error;
  std::map<int, std::filesystem::path> cards;  // in card order
  for (const auto& entry : std::filesystem::directory_iterator(root, error)) {
    const std::string name = entry.path().filename().string();
    int number = 0;
    // Only "card" followed by digits alone counts: "card2" gives 2, while "card", "card2a" and
    // other entries are skipped.
    if (!name.starts_with("card")) continue;
    const auto [end, parsed] = std::from_chars(name.data() + 4, name.data() + name.size(), number);
    if (parsed == std::errc() && end == name.data() + name.size() && name.size() > 4) cards[number] = entry.path();
  }
  // The map is sorted by number, so card 1 is tried before card 10 whatever the directory order,
  // and the lowest match wins.
  for (const auto& [number, folder] : cards) {
    std::ifstream in(folder / "usbid");
    std::string line;
    // A card without a readable usbid file is passed over.
    if (!std::getline(in, line)) continue;
    const auto ids = ParseUsbId(line);
    if (ids && ids->first == vendor && ids->second == product) return number;
  }
  return std::nullopt;
}

// Controls are listed and ranked once, here; choice_ keeps positions in that list. With a null
// mixer choice_ stays empty and nothing is served.
AlsaMixerBackend::AlsaMixerBackend(std::unique_ptr<MixerAccess> mixer) : mixer_(std::move(mixer)) {
  if (mixer_) choice_ = ChooseMixerControls(mixer_->Controls());
}

std::unique_ptr<AlsaMixerBackend> AlsaMixerBackend::ForUsbCard(uint16_t vendor, uint16_t product,
                                                               const UsbCardFinder& finder) {
  // An empty finder or no matching card still yields a backend, one with a null mixer that serves
  // nothing; ForUsbCard never returns null.
  const std::optional<int> card = finder ? finder(vendor, product) : std::nullopt;
  return std::make_unique<AlsaMixerBackend>(card ? OpenAlsaMixer(*card) : nullptr);
}

std::optional<AlsaMixerBackend::Target> AlsaMixerBackend::TargetOf(const AudioEndpoint& endpoint,
                                                                   std::string_view property) const {
  // Only endpoints of kind 2, the recording kind, are served.
  if (!mixer_ || endpoint.kind != 2) return std::nullopt;
  struct Entry {
    std::string_view name;
    bool monitor;
    Quantity quantity;
  };
  // Each property name maps to whether it uses the monitoring picks and which quantity it asks
  // for.
  static constexpr Entry kEntries[] = {
      {ap::kVolumeControl, false, Quantity::kLevel},  {ap::kVolumeScalarControl, false, Quantity::kScalar},
      {ap::kMuteControl, false, Quantity::kMute},     {ap::kGetMaxVol, false, Quantity::kMaximum},
      {ap::kGetMinVol, false, Quantity::kMinimum},    {ap::kGetVolStep, false, Quantity::kStep},
      {ap::kAAVolumeControl, true, Quantity::kLevel}, {ap::kAAVolumeScalarControl, true, Quantity::kScalar},
      {ap::kAAMuteControl, true, Quantity::kMute},    {ap::kGetAAMaxVol, true, Quantity::kMaximum},
      {ap::kGetAAMinVol, true, Quantity::kMinimum},   {ap::kGetAAVolStep, true, Quantity::kStep},
  };
  for (const Entry& e : kEntries) {
    if (e.name != property) continue;
    // Mute goes to the switch pick; every other quantity to the volume pick.
    const std::optional<MixerRef>& ref = e.quantity == Quantity::kMute
                                             ? (e.monitor ? choice_.monitorSwitch : choice_.micSwitch)
                                             : (e.monitor ? choice_.monitorVolume : choice_.micVolume);
    // A known property whose control the card lacks is not served, so Serves is false and
    // BackendOn moves on to the next backend.
    if (!ref) return std::nullopt;
    return Target{*ref, e.quantity};
  }
  return std::nullopt;
}

bool AlsaMixerBackend::Serves(const AudioEndpoint& endpoint, std::string_view property) const {
  return TargetOf(endpoint, property).has_value();
}

std::optional<std::string> AlsaMixerBackend::Read(const AudioEndpoint& endpoint, std::string_view property,
                                                  PropertyArgs /*args*/) {
  const std::optional<Target> target = TargetOf(endpoint, property);
  if (!target) return std::nullopt;
  if (target->quantity == Quantity::kMute) {
    const std::optional<bool> on = mixer_->Switch(target->ref);
    if (!on) return std::nullopt;
    // The switch is on when not muted, so on reads "0" and off reads "1".
    return *on ? "0" : "1";
  }
  return ReadLevel(target->ref, target->quantity);
}

std::optional<std::string> AlsaMixerBackend::ReadLevel(const MixerRef& ref, Quantity quantity) {
  const std::optional<MixerAccess::Range> raw = mixer_->VolumeRange(ref);
  // A zero-width or unreadable range makes every level quantity unreadable; this also keeps the
  // division by steps below from dividing by zero.
  if (!raw || raw->maximum <= raw->minimum) return std::nullopt;
  const double steps = static_cast<double>(raw->maximum - raw->minimum);
  if (quantity == Quantity::kScalar) {
    const std::optional<long> volume = mixer_->Volume(ref);
    if (!volume) return std::nullopt;
    // Example: raw range 0..31 and volume 16 give 16/31, printed "0.5161".
    const double scalar = std::clamp(static_cast<double>(*volume - raw->minimum) / steps, 0.0, 1.0);
    char text[16];
    std::snprintf(text, sizeof text, "%.4f", scalar);
    return text;
  }
  // Levels in dB where the control has a scale, else in its raw steps.
  const std::optional<MixerAccess::Range> db = mixer_->DbRange(ref);
  // dB values arrive in hundredths, so dividing by 100 gives dB; raw steps are used as they are.
  const double unit = db ? 100.0 : 1.0;
  const MixerAccess::Range range = db ? *db : *raw;
  switch (quantity) {
    case Quantity::kMaximum:
      return FormatLevel(static_cast<double>(range.maximum) / unit);
    case Quantity::kMinimum:
      return FormatLevel(static_cast<double>(range.minimum) / unit);
    case Quantity::kStep:
      // Example: dB range -2400..0 over raw 0..31 gives 2400/100/31, about 0.774 dB per raw step.
      return FormatLevel(static_cast<double>(range.maximum - range.minimum) / unit / steps);
    default: {
      // The current level is read in the same unit as the range chosen above.
      const std::optional<long> level = db ? mixer_->VolumeDb(ref) : mixer_->Volume(ref);
      if (!level) return std::nullopt;
      return FormatLevel(static_cast<double>(*level) / unit);
    }
  }
}

bool AlsaMixerBackend::Write(const AudioEndpoint& endpoint, std::string_view property, PropertyArgs values) {
  const std::optional<Target> target = TargetOf(endpoint, property);
  if (!target) return false;
  // Value 0 means not muted, so the switch is set on for 0 and off for any other value.
  if (target->quantity == Quantity::kMute) return mixer_->SetSwitch(target->ref, values.value == 0);
  return WriteLevel(target->ref, target->quantity, values.value);
}

bool AlsaMixerBackend::WriteLevel(const MixerRef& ref, Quantity quantity, int32_t word) {
  if (quantity != Quantity::kLevel && quantity != Quantity::kScalar) return false;  // ranges are read only
  // The word carries float bits as ScalarWord makes them; NaN or infinity is refused before any
  // mixer call.
  const double value = WordScalar(word);
  if (!std::isfinite(value)) return false;
  const std::optional<MixerAccess::Range> raw = mixer_->VolumeRange(ref);
  if (!raw || raw->maximum <= raw->minimum) return false;
  if (quantity == Quantity::kScalar) {
    const double steps = static_cast<double>(raw->maximum - raw->minimum);
    // Example: raw 0..31 and 0.5 give lround(15.5) = 16; values outside 0..1 are clamped first.
    return mixer_->SetVolume(ref, raw->minimum + std::lround(std::clamp(value, 0.0, 1.0) * steps));
  }
  if (const std::optional<MixerAccess::Range> db = mixer_->DbRange(ref)) {
    // The float is dB, scaled to hundredths and clamped to the dB range: -12.5 becomes -1250, and
    // -40 on a -2400..0 range becomes -2400.
    const double centi = std::clamp(value * 100.0, static_cast<double>(db->minimum), static_cast<double>(db->maximum));
    return mixer_->SetVolumeDb(ref, std::lround(centi));
  }
  // Without a dB scale the float is taken as a raw step, clamped to the raw range and rounded.
  const double level = std::clamp(value, static_cast<double>(raw->minimum), static_cast<double>(raw->maximum));
  return mixer_->SetVolume(ref, std::lround(level));
}

}  // namespace tr40
