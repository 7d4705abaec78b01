#pragma once

#include <cstdint>

#include "core/devices/preview/preview_state.h"

namespace tr40 {

// The preview steps shared by every device class. Each step recomputes all
// LEDs of state.ledColors from the light state; the device's preview thread
// calls the step of the active effect at its pace. nowMs is the time of the
// pass that runs the step (the thread's clock, in milliseconds).

// Breathing; with multicolour each breath is 16 wheel entries further.
void PreviewStepBreathing(PreviewState& state);
// Breathing through the fixed eight-colour palette, one colour per breath.
void PreviewStepPaletteBreathing(PreviewState& state);
void PreviewStepStatic(PreviewState& state);
// Every LED shows the same wheel hue, one hue further per step.
void PreviewStepSpectrum(PreviewState& state);
// On and off for FlashPeriodMs(speed) each; multicolour moves 16 hues per toggle.
void PreviewStepFlash(PreviewState& state, int64_t nowMs);
// As the flash, through the four-colour palette.
void PreviewStepFourColorFlash(PreviewState& state, int64_t nowMs);
void PreviewStepOff(PreviewState& state);

// The mode of the keyboard's reactive effect, which fades keys its own way.
inline constexpr int kReactiveFadeMode = 29;
// One step of the fade of keyLevels[key]; bigger steps while the key is
// still bright. Keys outside the level list are ignored.
void FadeKeyLight(PreviewState& state, int key, int mode);
// Level 255 for each of the first nine ring places that holds a marker.
void LightPressedKeys(PreviewState& state);
// Moves the ring one place towards its end (the last entry comes first) or
// towards its start (the first entry goes last).
void RotateKeyRing(PreviewState& state, bool towardsEnd);
// Clears the key levels and the ring.
void ResetPreviewState(PreviewState& state);

}  // namespace tr40
