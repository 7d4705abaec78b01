#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

#include "core/devices/preview/preview_engine.h"
#include "core/devices/preview/preview_state.h"
#include "core/profiles/profile_types.h"

namespace tr40 {

// The steps the mouse's preview can run for a built-in effect.
enum class MouseStep : uint8_t {
  Static,
  Breathing,
  Wave,
  Spectrum,
  Pulse,
  PaletteBreathing,
  Off,
  FourColorFlash,
  Flash,
  Ripple,
};

// A built-in effect: its step and the row of tick thresholds that paces it.
struct MouseEffect {
  MouseStep step;
  uint8_t thresholdRow;
};

// Effect index → step. Indexes above the table play the user's custom effect.
inline constexpr std::array<MouseEffect, 11> kMouseEffects = {{
    {MouseStep::Static, 0},
    {MouseStep::Breathing, 1},
    {MouseStep::Wave, 2},
    {MouseStep::Spectrum, 3},
    {MouseStep::Pulse, 4},
    {MouseStep::PaletteBreathing, 5},
    {MouseStep::Off, 6},
    {MouseStep::FourColorFlash, 8},
    {MouseStep::Flash, 8},
    {MouseStep::Ripple, 9},
    {MouseStep::PaletteBreathing, 1},
}};
inline constexpr int kMouseRippleEffect = 9;
inline constexpr uint16_t kKeyPressNotification = 0x0403;

// Ticks (1 ms passes) between two steps for a threshold row and light speed:
// 15, 11, 8, 5, 2 for speeds 0..4 (the running pulse's row 4: 28, 23, 18,
// 13, 7) and 0 (every pass) from speed 5 on.
uint32_t MouseTickThreshold(int row, int speed);

// The mouse's LEDs in seven positions along the body; 0xFF ends a group.
inline constexpr std::array<std::array<uint8_t, 3>, 7> kMouseLedGroups = {{
    {0, 13, 0xFF},
    {1, 12, 0xFF},
    {2, 11, 0xFF},
    {3, 10, 0xFF},
    {4, 9, 0xFF},
    {5, 8, 0xFF},
    {6, 14, 7},
}};

// Per-LED state of the reactive ripple; the levels are state.keyLevels.
struct MouseRipple {
  enum Phase : uint8_t { Idle = 0, Rising = 1, Falling = 2 };
  std::array<uint8_t, kKeyLevelCount> phase{};
  std::array<uint8_t, kKeyLevelCount> hue{};
};

// The mouse's own steps.
// A rainbow along the seven groups, moving one hue per step.
void MouseStepWave(PreviewState& state);
// A single marker runs through the 23-place key ring; the group it passes
// lights up and fades; the colour moves 15 hues every 24 steps.
void MouseStepPulse(PreviewState& state);
// Rising LEDs gain 15 levels per step, falling ones lose 15.
void MouseStepRipple(PreviewState& state, MouseRipple& ripple);
// A key press: every LED rises from level 255 (so it falls from the next
// step on) with its own hue random() % 192.
void StartMouseRipple(PreviewState& state, MouseRipple& ripple, const std::function<uint32_t()>& random);

// Runs one step of a built-in effect.
void RunMouseStep(MouseStep step, PreviewState& state, MouseRipple& ripple, int64_t nowMs);

// The mouse's preview engine: the common engine with the mouse's
// thresholds, its eleven built-in effects and its ripple; effect indexes
// above the table play the custom effect. Its light list is animated once
// when loaded, not with the preview.
class MousePreviewEngine : public PreviewEngine {
 public:
  explicit MousePreviewEngine(PreviewClassCounters& counters, RandomSource random = {});

  MouseRipple& Ripple() { return ripple_; }
  // Key levels and ring cleared, the pulse's marker at place 0.
  void RestartPreview() override;
  // The key-press notification: starts the ripple while the effect is the
  // ripple; returns whether it did.
  bool KeyPressed();

 protected:
  bool PlaysCustom(int effect) const override;
  uint32_t StepThreshold(int effect, int speed) const override;
  void RunStep(int effect, int64_t nowMs) override;

 private:
  MouseRipple ripple_;
};

}  // namespace tr40
