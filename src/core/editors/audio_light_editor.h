#pragma once

#include <cstdint>
#include <optional>

#include "core/devices/page_view.h"
#include "core/profiles/profile_types.h"

namespace tr40 {

// The keyboard's music colours on its lighting editor: the visualiser mode,
// a background and a foreground colour (only one shown at a time, chosen by
// two options), colour cycling of the foreground, swatches, a palette and
// R, G, B fields. Like LightEditor it keeps no data of its own beyond the
// last value shown: the keyboard hands it the current AudioLightInfo with
// each event and stores the result.
//
// AudioLightInfo bytes: 0 mode, 1..3 background, 4..6 foreground, 7 colour
// cycling, 8 colour type (1 foreground, 0 background).
class AudioLightEditor {
 public:
  explicit AudioLightEditor(PageView& page) : page_(&page) {}

  // Whether the page has every control of the music colours; without them
  // each operation writes a debug line and changes nothing.
  bool Present() const;

  // Selects the mode, shows the colour of the chosen type with its option,
  // the cycling check (foreground), the fields, palette and preview; the
  // colour groups are usable except in mode 3, which has no colour.
  void SetAudioLightInfo(const AudioLightInfo& audio);
  // The controls read back: mode, cycling, type and, when takeColour, the
  // preview's colour in the slot of the type. Nullopt without the controls.
  std::optional<AudioLightInfo> GetAudioLightInfo(bool takeColour) const;

  // The user's edits, each giving the keyboard's new value (nullopt: as it was).
  std::optional<AudioLightInfo> OnMode(const AudioLightInfo& current);
  std::optional<AudioLightInfo> OnColourCycling(const AudioLightInfo& current);
  // One of the two options: the colour of that type is shown and edited.
  std::optional<AudioLightInfo> OnColourType(const AudioLightInfo& current, bool foreground);
  std::optional<AudioLightInfo> OnPaletteColour(const AudioLightInfo& current, uint32_t argb);
  // "audiocolor_option_<swatch>"; a swatch chosen for the foreground ends its cycling.
  std::optional<AudioLightInfo> OnPresetColour(const AudioLightInfo& current, int swatch);
  // The 'R', 'G' or 'B' field was left: as the light's fields (empty is 0,
  // outside 0..255 is 255, other text puts the value back).
  std::optional<AudioLightInfo> OnColourField(const AudioLightInfo& current, char component);

 private:
  // The slot the colour edits go to: 4 for the foreground, 1 for the background.
  static size_t ColourSlot(const AudioLightInfo& audio);
  // `current` with the colour type the options show: the profile reads its
  // type back as foreground whatever it stored, so the page is what says
  // which colour the user is editing.
  AudioLightInfo WithShownType(const AudioLightInfo& current) const;
  void ShowColour(const AudioLightInfo& audio, bool palette);
  std::optional<AudioLightInfo> WithColour(const AudioLightInfo& current, uint8_t red, uint8_t green, uint8_t blue,
                                           bool palette);

  PageView* page_;
  std::optional<AudioLightInfo> shown_;  // the value last shown
};

}  // namespace tr40
