#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>

#include "core/devices/preview/keyboard_tables.h"
#include "core/devices/preview/preview_state.h"
#include "core/profiles/profile_types.h"

namespace tr40 {

inline constexpr size_t kAudioBandCount = 25;
inline constexpr size_t kAudioParamCount = 6;
inline constexpr int kKeyboardEffectCount = 31;  // built-in effect indexes 0..30

// Effects with a part outside their step.
inline constexpr int kFlashKeyEffect = 7;
inline constexpr int kWaveKeyEffect = 8;
inline constexpr int kSlideKeyEffect = 9;
inline constexpr int kCustomColorsEffect = 20;
inline constexpr int kBarPathEffect = 24;
inline constexpr int kSpreadPressEffect = 25;
inline constexpr int kAudioEffect = 29;
inline constexpr int kAudioColorEffect = 30;

// The key the audio ripples start from.
inline constexpr int kAudioRippleKey = 51;

// Press kinds of the key input.
inline constexpr int kKeyPressed = 1;
inline constexpr int kKeyReleased = 2;

// The four travelling wave masks: one byte per column of kColumnMatrix, bit
// r for row r. Each spreads in its own direction.
enum WaveMask : uint8_t { kUpLeft, kUpRight, kDownRight, kDownLeft };
using WaveMaskSet = std::array<std::array<uint8_t, kKeyboardColumns>, 4>;

// The keyboard's audio-light settings: "AudioMode" picks the visualiser.
struct AudioLightSettings {
  AudioLightInfo info;                             // [0] mode, [1..3] background, [4..6] foreground, [7] wheel flag
  std::array<int32_t, kAudioParamCount> params{};  // the first three: effect 30's red, green, blue
};

// The keyboard's own preview state beside PreviewState (whose keyLevels are
// the per-key levels; effect 15 uses them as phases). Everything but the
// audio settings starts again with each restart.
struct KeyboardWork {
  std::array<uint8_t, kKeyLevelCount> keyHues{};      // wheel index, up to 255
  std::array<uint8_t, kKeyLevelCount> keyPhases{};    // the rain's phase
  std::array<uint8_t, kKeyLevelCount> rippleState{};  // 0 idle, 1 rising, 2 falling (press spread)
  std::array<uint8_t, kKeyLevelCount> keyHeld{};
  std::array<uint8_t, kKeyLevelCount> keyPressKinds{};  // the last press kind of a key (flash keys)
  WaveMaskSet waveMasks{};
  uint8_t wavePhase = 0;                              // emitter pace (13) and show phase (14)
  uint8_t bandOffset = 0;                             // the audio bars' moving band
  std::array<int32_t, kAudioBandCount> audioBands{};  // the latest spectrum; a step consumes it
  // Dropping peaks: set while a column's last peak still shows at the bottom.
  std::array<bool, kKeyboardColumns> columnArmed{};
  AudioLightSettings audio;
};

// Back to the start: keeps only the audio settings; every column armed.
void RestartKeyboardWork(KeyboardWork& work);

// What a step works on. nowMs: the time of the pass (the base flashes).
struct KeyboardStepContext {
  PreviewState& state;
  KeyboardWork& work;
  const std::function<uint32_t()>& random;
  int64_t nowMs;
};

// One step of a built-in effect 1..30 (the base steps included). Effects
// without a step (0, 19: the custom player) do nothing here.
void RunKeyboardStep(int effect, KeyboardStepContext& step);
// Whether the effect has a built-in step.
bool HasKeyboardStep(int effect);
// The effect's start step after a restart (11, 13, 15, 16, 22); others have none.
void StartKeyboardEffect(int effect, PreviewState& state, KeyboardWork& work);

// --- key input ---
// A press (kind 1) marks the key's cell in all four wave masks.
void MarkWaveKey(KeyboardWork& work, int key, int kind);
// The key lights at full level with a new random hue and keeps the kind.
void FlashKey(PreviewState& state, KeyboardWork& work, int key, int kind, const std::function<uint32_t()>& random);
// A press raises the key and its neighbours in kColumnMatrix; a release lets
// them fall unless another held key still covers them.
void SpreadPress(PreviewState& state, KeyboardWork& work, int key, int kind);

// --- wave masks ---
// Full level for every marked cell that holds a key (a random hue in multicolour).
void LightMarked(KeyboardStepContext& step);
// Each mask moves one column towards its side and one row towards its edge.
void SpreadWaveMasks(WaveMaskSet& masks);
// Marks run along their row to both sides; the up-left and down-right masks empty.
void SlideWaveMasks(WaveMaskSet& masks);

// --- audio ---
// The bar height of a band value: 600 for silence, smaller when louder;
// 500 beyond the top of the scale. A negative value counts as silence.
int AudioHeight(int64_t value);
// The ripple score of one spectrum: 0 for silence up to 25 for full scale.
int AudioRippleLevel(const std::array<int32_t, kAudioBandCount>& bands);
// One step of the audio visualiser chosen by "AudioMode".
void StepAudioVisualiser(KeyboardStepContext& step);

}  // namespace tr40
