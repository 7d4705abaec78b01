/*
 * Keeps the music-colour controls of a lighting page in step with an AudioLightInfo byte record.
 * SetAudioLightInfo pushes a record onto the controls and remembers it in shown_, and
 * GetAudioLightInfo reads the controls back over that remembered copy. Each On handler takes the
 * caller's current record, builds the next one, refreshes the page as needed and returns it only
 * when it differs, so nullopt means there is nothing to store. Colour edits go through WithColour,
 * which writes into the slot picked by the colour-type byte, updates shown_ and redraws through
 * ShowColour.
 */
#include "core/editors/audio_light_editor.h"

#include <array>
#include <string>

#include "core/app/log.h"
#include "core/editors/colour_field.h"
#include "core/editors/light_layout.h"

namespace tr40 {
namespace {

namespace lc = light_controls;

// Offsets into AudioLightInfo::bytes; background and foreground each start a run of three bytes,
// red then green then blue, so slot + 1 and slot + 2 are green and blue.
constexpr size_t kMode = 0;
constexpr size_t kBackground = 1;
constexpr size_t kForeground = 4;
constexpr size_t kCycling = 7;
constexpr size_t kColourType = 8;
// The visualiser mode that draws no colour of its own.
constexpr int kColourlessMode = 3;

// Every control Present() checks for; if any one is missing, SetAudioLightInfo and every handler
// return without touching the record.
constexpr std::array<std::string_view, 11> kRequired = {
    lc::kAudioModeCombo, lc::kAudioCyclingCheck, lc::kAudioRedField,    lc::kAudioGreenField,
    lc::kAudioBlueField, lc::kAudioBackground,   lc::kAudioForeground,  lc::kAudioPalette,
    lc::kAudioPreview,   lc::kAudioSwatchGroup,  lc::kAudioPaletteGroup};

// Returning nullopt for an equal value is how each handler tells the caller it has nothing new to
// store.
std::optional<AudioLightInfo> IfChanged(const AudioLightInfo& current, const AudioLightInfo& next) {
  if (next == current) return std::nullopt;
  return next;
}

}  // namespace

bool AudioLightEditor::Present() const {
  for (std::string_view name : kRequired) {
    if (!page_->HasControl(name)) return false;
  }
  return true;
}

size_t AudioLightEditor::ColourSlot(const AudioLightInfo& audio) {
  // Any non-zero type byte selects the foreground: type 2 gives slot 4 (bytes 4..6), and type 0
  // gives slot 1 (bytes 1..3).
  return audio.bytes[kColourType] != 0 ? kForeground : kBackground;
}

void AudioLightEditor::SetAudioLightInfo(const AudioLightInfo& audio) {
  if (!Present()) {
    DebugLine(" SetAudioLightInfo control is NULL");
    return;
  }
  // Remembered first, so GetAudioLightInfo can fill the bytes no control holds, such as the other
  // type's colour, from this record.
  shown_ = audio;
  page_->SelectIndex(lc::kAudioModeCombo, audio.bytes[kMode]);
  const bool foreground = audio.bytes[kColourType] != 0;
  page_->SetSelected(lc::kAudioForeground, foreground);
  page_->SetSelected(lc::kAudioBackground, !foreground);
  // A background record shows the check cleared whatever byte 7 holds, so reading the page back
  // then gives cycling 0.
  page_->SetSelected(lc::kAudioCyclingCheck, foreground && audio.bytes[kCycling] != 0);
  // Cycling changes the foreground only.
  page_->SetEnabled(lc::kAudioCyclingCheck, foreground);
  ShowColour(audio, true);
  // Only mode 3 disables the colour groups; every other mode byte, in range or not, leaves them
  // enabled.
  const bool coloured = audio.bytes[kMode] != kColourlessMode;
  page_->SetEnabled(lc::kAudioSwatchGroup, coloured);
  page_->SetEnabled(lc::kAudioPaletteGroup, coloured);
}

std::optional<AudioLightInfo> AudioLightEditor::GetAudioLightInfo(bool takeColour) const {
  if (!Present()) {
    DebugLine("GetAudioLightInfo control is NULL");
    return std::nullopt;
  }
  // Starts from the last record shown, or a default record if none was shown, so bytes without a
  // control survive the read.
  AudioLightInfo audio = shown_.value_or(AudioLightInfo{});
  const int mode = page_->GetIndex(lc::kAudioModeCombo);
  // An index that does not fit a byte keeps the mode of the record it started from.
  if (mode >= 0 && mode <= 255) audio.bytes[kMode] = static_cast<uint8_t>(mode);
  audio.bytes[kCycling] = page_->IsSelected(lc::kAudioCyclingCheck) ? 1 : 0;
  // The background option alone decides the type; with it cleared the record reads as foreground
  // (1).
  audio.bytes[kColourType] = page_->IsSelected(lc::kAudioBackground) ? 0 : 1;
  if (takeColour) {
    const uint32_t colour = page_->GetColor(lc::kAudioPreview);
    // The slot is taken after the type is read back, so the preview colour lands in the colour the
    // options show.
    const size_t slot = ColourSlot(audio);
    audio.bytes[slot] = ColourComponent(colour, 16);
    audio.bytes[slot + 1] = ColourComponent(colour, 8);
    audio.bytes[slot + 2] = ColourComponent(colour, 0);
  }
  return audio;
}

std::optional<AudioLightInfo> AudioLightEditor::OnMode(const AudioLightInfo& current) {
  const int mode = page_->GetIndex(lc::kAudioModeCombo);
  if (!Present() || mode < 0 || mode > 255) return std::nullopt;
  AudioLightInfo next = current;
  next.bytes[kMode] = static_cast<uint8_t>(mode);
  // A full redraw is needed because the mode decides whether the colour groups are enabled.
  SetAudioLightInfo(next);
  return IfChanged(current, next);
}

std::optional<AudioLightInfo> AudioLightEditor::OnColourCycling(const AudioLightInfo& current) {
  if (!Present()) return std::nullopt;
  AudioLightInfo next = current;
  next.bytes[kCycling] = page_->IsSelected(lc::kAudioCyclingCheck) ? 1 : 0;
  // Only shown_ changes here; the check the user clicked already shows the new state.
  shown_ = next;
  return IfChanged(current, next);
}

std::optional<AudioLightInfo> AudioLightEditor::OnColourType(const AudioLightInfo& current, bool foreground) {
  if (!Present()) return std::nullopt;
  AudioLightInfo next = current;
  next.bytes[kColourType] = foreground ? 1 : 0;
  // A full redraw moves the fields, palette and preview to the other slot's colour and enables or
  // disables the cycling check.
  SetAudioLightInfo(next);
  return IfChanged(current, next);
}

AudioLightInfo AudioLightEditor::WithShownType(const AudioLightInfo& current) const {
  AudioLightInfo audio = current;
  audio.bytes[kColourType] = page_->IsSelected(lc::kAudioBackground) ? 0 : 1;
  return audio;
}

std::optional<AudioLightInfo> AudioLightEditor::OnPaletteColour(const AudioLightInfo& current, uint32_t argb) {
  if (!Present()) return std::nullopt;
  const AudioLightInfo base = WithShownType(current);
  const AudioLightInfo next =
      WithColour(base, ColourComponent(argb, 16), ColourComponent(argb, 8), ColourComponent(argb, 0), false)
          .value_or(base);
  return IfChanged(current, next);
}

std::optional<AudioLightInfo> AudioLightEditor::OnPresetColour(const AudioLightInfo& current, int swatch) {
  // For swatch 3 this is kAudioSwatchPrefix followed by "3"; a number with no such control yields
  // nullopt.
  const std::string name = std::string(lc::kAudioSwatchPrefix) + std::to_string(swatch);
  if (!Present() || !page_->HasControl(name)) return std::nullopt;
  const uint32_t colour = page_->GetColor(name);
  AudioLightInfo base = WithShownType(current);
  // A swatch picked for the foreground switches cycling off in both the record and the check,
  // while background picks leave cycling alone.
  if (ColourSlot(base) == kForeground) {
    base.bytes[kCycling] = 0;
    page_->SetSelected(lc::kAudioCyclingCheck, false);
  }
  const AudioLightInfo next =
      WithColour(base, ColourComponent(colour, 16), ColourComponent(colour, 8), ColourComponent(colour, 0), true)
          .value_or(base);
  return IfChanged(current, next);
}

std::optional<AudioLightInfo> AudioLightEditor::OnColourField(const AudioLightInfo& current, char component) {
  if (!Present()) return std::nullopt;
  std::string_view field;
  size_t offset = 0;
  switch (component) {
    case 'R':
      field = lc::kAudioRedField;
      break;
    case 'G':
      field = lc::kAudioGreenField;
      offset = 1;
      break;
    case 'B':
      field = lc::kAudioBlueField;
      offset = 2;
      break;
    default:
      return std::nullopt;
  }
  const AudioLightInfo base = WithShownType(current);
  const size_t slot = ColourSlot(base);
  const std::optional<ColourFieldNumber> number = ParseColourField(page_->GetText(field));
  if (!number) {
    // For unreadable text the field is restored from the record and nothing changes.
    page_->SetText(field, std::to_string(base.bytes[slot + offset]));
    return std::nullopt;
  }
  // Only normalised input is written back: " 300" becomes 255 and is rewritten, while "42" stays
  // as typed.
  if (number->rewrite) page_->SetText(field, std::to_string(number->value));
  // The other two components come from the record, so only the edited one changes.
  std::array<uint8_t, 3> rgb = {base.bytes[slot], base.bytes[slot + 1], base.bytes[slot + 2]};
  rgb[offset] = number->value;
  const AudioLightInfo next = WithColour(base, rgb[0], rgb[1], rgb[2], true).value_or(base);
  return IfChanged(current, next);
}

std::optional<AudioLightInfo> AudioLightEditor::WithColour(const AudioLightInfo& current, uint8_t red, uint8_t green,
                                                           uint8_t blue, bool palette) {
  AudioLightInfo next = current;
  const size_t slot = ColourSlot(next);
  next.bytes[slot] = red;
  next.bytes[slot + 1] = green;
  next.bytes[slot + 2] = blue;
  // shown_ is set even when the colour is unchanged, so it always carries base's type byte.
  shown_ = next;
  ShowColour(next, palette);
  return IfChanged(current, next);
}

void AudioLightEditor::ShowColour(const AudioLightInfo& audio, bool palette) {
  const size_t slot = ColourSlot(audio);
  const uint8_t red = audio.bytes[slot];
  const uint8_t green = audio.bytes[slot + 1];
  const uint8_t blue = audio.bytes[slot + 2];
  page_->SetText(lc::kAudioRedField, std::to_string(red));
  page_->SetText(lc::kAudioGreenField, std::to_string(green));
  page_->SetText(lc::kAudioBlueField, std::to_string(blue));
  if (palette) page_->SetColor(lc::kAudioPalette, ShownColour(red, green, blue));
  // The preview is always recoloured, and GetAudioLightInfo(true) reads the colour back from it.
  page_->SetColor(lc::kAudioPreview, ShownColour(red, green, blue));
}

}  // namespace tr40
