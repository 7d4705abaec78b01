#pragma once

#include <cstdint>

#include "core/devices/preview/preview_engine.h"

namespace tr40 {

// The built-in effects of the mouse pad and the headset, by effect index;
// index 5 and those above 8 play the custom effect.
enum class PadStep : uint8_t { Wave, Spectrum, Breathing, Static, Flash, Custom, Pulse, GroupPulse, Off };
inline constexpr int kPadBuiltInEffects = 9;

// Ticks between two steps: 28, 23, 18, 13, 7 for speeds 0..4, every pass above.
uint32_t PadTickThreshold(int speed);

// The pad's own steps.
// A rainbow (or, in one colour, a brightness wave) along the ring of LEDs,
// moving one place per step in the light direction.
void PadStepWave(PreviewState& state);
// A marker runs round the ring: the LED it reaches lights up and fades.
// `secondStep` flips on each step; the marker moves on every second one.
void PadStepPulse(PreviewState& state, bool& secondStep);
// The same in seven mirrored pairs of LEDs, (1, 14) … (7, 8), running from
// the ends to the middle or back.
void PadStepGroupPulse(PreviewState& state, bool& secondStep);

// The preview engine of the mouse pad and the headset: their LEDs run the
// effect of the light mirror at the pace of PadTickThreshold, and the per-LED
// light list animates after every pass.
//
// The pulse effects light an LED only where the marker ring holds a mark; a
// restart puts one mark at the ring's first place, as the mouse does, so the
// pulses run round the ring instead of only fading.
class PadPreviewEngine : public PreviewEngine {
 public:
  explicit PadPreviewEngine(PreviewClassCounters& counters, RandomSource random = {});

  void RestartPreview() override;

 protected:
  bool PlaysCustom(int effect) const override;
  uint32_t StepThreshold(int effect, int speed) const override;
  void RunStep(int effect, int64_t nowMs) override;

 private:
  bool secondStep_ = false;
};

}  // namespace tr40
