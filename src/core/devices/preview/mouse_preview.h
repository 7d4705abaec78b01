#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

#include "core/devices/preview/preview_class_counters.h"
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

// The mouse's preview engine: the preview state, the ripple, the custom
// steps and the light list of one mouse, and the pace of its preview thread.
// A pass is one millisecond of the thread: it counts one tick and, for a
// built-in effect, runs the effect's step once the tick count reaches the
// threshold; a custom effect plays on every pass. Not synchronised: the
// preview runner guards it.
class MousePreviewEngine {
 public:
  using RandomSource = std::function<uint32_t()>;
  // Called after every step (custom player: every pass) with the pass's time.
  using StepObserver = std::function<void(int64_t nowMs, int effect, const PreviewState& state)>;

  // counters: the mouse class's shared counters. random: the source of the
  // ripple's hues (null: a fixed-seed generator of its own).
  explicit MousePreviewEngine(PreviewClassCounters& counters, RandomSource random = {});

  PreviewState& State() { return state_; }
  const PreviewState& State() const { return state_; }
  MouseRipple& Ripple() { return ripple_; }
  const std::vector<LightEffectStep>& CustomSteps() const { return customSteps_; }
  const std::vector<LightInfo>& LightList() const { return lightList_; }

  void SetLedCount(int count) { state_.SetLedCount(count); }
  // Copies the light state; returns whether the effect index changed.
  bool SetLightState(const LightInfo& light);
  // After an effect change: key levels and ring cleared, the pulse's marker at place 0.
  void RestartPreview();
  // Replaces the custom steps and sets the player back to step 0.
  void LoadCustomSteps(std::vector<LightEffectStep> steps);
  // Replaces the per-LED light list, restarts its animations and runs them once.
  void LoadLightList(std::vector<LightInfo> list, int64_t nowMs);
  // The preview part of the mouse's ApplyProfileState, in its order: light
  // state, restart when the effect changed, light list, custom steps.
  // Returns whether the effect changed.
  bool ApplyProfileLight(const LightInfo& light, std::vector<LightInfo> list, std::vector<LightEffectStep> steps,
                         int64_t nowMs);
  // The key-press notification: starts the ripple while the effect is the
  // ripple; returns whether it did.
  bool KeyPressed();

  // The preview thread's tick count starts again (a new thread).
  void ResetTicks() { ticks_ = 0; }
  uint32_t Ticks() const { return ticks_; }

  // The pass at nowMs.
  void RunPass(int64_t nowMs) { RunPasses(nowMs, nowMs); }
  // The passes at firstMs, firstMs + 1, … lastMs: the same as RunPass for
  // each, without the work of passes that only count a tick.
  void RunPasses(int64_t firstMs, int64_t lastMs);
  // The time of the first pass after afterMs that does more than count a tick.
  int64_t NextBusyPass(int64_t afterMs) const;

  void SetStepObserver(StepObserver observer) { observer_ = std::move(observer); }

 private:
  void RunStep(int effect, int64_t nowMs);

  PreviewClassCounters& counters_;
  RandomSource random_;
  PreviewState state_;
  MouseRipple ripple_;
  std::vector<LightEffectStep> customSteps_;
  std::vector<LightInfo> lightList_;
  uint32_t ticks_ = 0;
  StepObserver observer_;
};

}  // namespace tr40
