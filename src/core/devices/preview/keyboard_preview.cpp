/*
 * Fits the common preview engine to the keyboard. KeyboardTickThreshold sets how many ticks pass
 * between steps, effects with a keyboard step run through RunKeyboardStep, and every other effect
 * goes to the custom player. Key reports, audio spectra and custom colours become changes to
 * work_, the effect steps' private state. The ripple score is kept in the class counters, so every
 * keyboard engine built on the same counters adds to one shared total.
 */
#include "core/devices/preview/keyboard_preview.h"

#include <algorithm>

#include "core/devices/preview/preview_steps.h"

namespace tr40 {
namespace {

constexpr uint8_t kNoSlot = 255;
constexpr int kSideEmitterEffect = 16;
constexpr int kRingRainbowEffect = 18;

}  // namespace

// The effect checks come before the speed range, so effects 16, 18, 29 and 30 ignore the speed
// limits. For example, speed 2 gives 5 − 2 = 3 ticks, while speed 7 or −1 steps on every pass.
uint32_t KeyboardTickThreshold(int effect, int speed) {
  if (effect == kSideEmitterEffect || effect == kRingRainbowEffect) return 4;
  if (effect == kAudioEffect) return 2;
  if (effect == kAudioColorEffect) return speed == 0 ? 1 : PreviewEngine::kEveryPass;
  if (speed < 0 || speed > 4) return PreviewEngine::kEveryPass;
  return static_cast<uint32_t>(5 - speed);
}

// stepRandom_ captures this so the free step functions can draw from the engine's Random; it must
// not be called after the engine is gone.
KeyboardPreviewEngine::KeyboardPreviewEngine(KeyboardClassCounters& counters, RandomSource random)
    : PreviewEngine(counters.preview, std::move(random), true),
      counters_(counters),
      stepRandom_([this] { return Random(); }) {
  RestartKeyboardWork(work_);
}

void KeyboardPreviewEngine::RestartPreview() {
  PreviewEngine::RestartPreview();
  PreviewState& state = State();
  state.previewIndex = 0;
  // RestartKeyboardWork keeps the audio settings, so the start step below always sees a clean work
  // state with the current audio parameters; running it after the start step would wipe what that
  // step seeded.
  RestartKeyboardWork(work_);
  const int effect = state.light.mode;
  StartKeyboardEffect(effect, state, work_);
  // The custom colours step only sets alpha, so the colours themselves have to be written here.
  if (effect == kCustomColorsEffect) ShowKeyColors();
}

void KeyboardPreviewEngine::ProfileLightApplied(bool effectChanged) {
  const int effect = State().light.mode;
  if (effectChanged || effect == kCustomColorsEffect) RestartPreview();
  // Runs after any restart, so effect 24's hues end at 0 whether or not the effect changed.
  if (effect == kBarPathEffect) work_.keyHues.fill(0);
  State().previewIndex = 0;
}

void KeyboardPreviewEngine::PressKey(int slot, int kind, const std::vector<uint8_t>& keySlotMap) {
  // Negative slots, and slot 255 or above, name no key. When the map has duplicate entries, the
  // first match gives the key index.
  if (slot < 0 || slot >= kNoSlot) return;
  const auto found = std::find(keySlotMap.begin(), keySlotMap.end(), static_cast<uint8_t>(slot));
  if (found == keySlotMap.end()) return;
  if (kind == kKeyPressed || kind == kKeyReleased) KeyEvent(static_cast<int>(found - keySlotMap.begin()), kind);
}

void KeyboardPreviewEngine::KeyEvent(int key, int kind) {
  switch (State().light.mode) {
    case kSpreadPressEffect:
      return SpreadPress(State(), work_, key, kind);
    case kWaveKeyEffect:
    case kSlideKeyEffect:
      return MarkWaveKey(work_, key, kind);
    case kFlashKeyEffect:
      return FlashKey(State(), work_, key, kind, stepRandom_);
    default:
      return;
  }
}

void KeyboardPreviewEngine::FeedAudioSpectrum(const int32_t* bands, int count) {
  if (bands == nullptr || count <= 0) return;
  const auto kept = std::min<size_t>(static_cast<size_t>(count), kAudioBandCount);
  // Clearing first turns any missing bands into silence. For example, count 10 leaves bands 10 to
  // 24 at 0, and values past the 25th are dropped.
  work_.audioBands.fill(0);
  std::copy(bands, bands + kept, work_.audioBands.begin());
  if (State().light.mode != kAudioEffect || work_.audio.info.bytes[0] != 2) return;

  const int32_t level = AudioRippleLevel(work_.audioBands);
  int32_t score = counters_.audioScore.load();
  bool ripple = false;
  int32_t next = 0;
  // A lock-free add to the shared score: when it fails, compare_exchange_weak reloads the score
  // and the loop retries. Only the engine whose add reaches 71 resets the score and starts the
  // ripple. For example, 60 + 15 = 75 ≥ 71, so 0 is stored and a ripple starts.
  do {
    next = score + level;
    ripple = next >= kAudioRippleScore;
    if (ripple) next = 0;
  } while (!counters_.audioScore.compare_exchange_weak(score, next));
  if (ripple) MarkWaveKey(work_, kAudioRippleKey, kKeyPressed);
}

void KeyboardPreviewEngine::SetAudioLightParams(const int32_t* values, int count) {
  if (values == nullptr || count <= 0) return;
  const auto kept = std::min<size_t>(static_cast<size_t>(count), kAudioParamCount);
  std::copy(values, values + kept, work_.audio.params.begin());
}

void KeyboardPreviewEngine::SetKeyColors(const std::vector<KeyColor>& colors) {
  keyColors_.assign(colors.begin(),
                    colors.begin() + static_cast<std::ptrdiff_t>(std::min<size_t>(colors.size(), kKeyLevelCount)));
  if (State().light.mode == kCustomColorsEffect) ShowKeyColors();
}

void KeyboardPreviewEngine::ShowKeyColors() {
  std::vector<LedColor>& leds = State().ledColors;
  // Alpha is left untouched here; StepCustomColors sets it from the brightness.
  for (size_t key = 0; key < std::min(keyColors_.size(), leds.size()); ++key) {
    leds[key][0] = keyColors_[key].red;
    leds[key][1] = keyColors_[key].green;
    leds[key][2] = keyColors_[key].blue;
  }
}

bool KeyboardPreviewEngine::PlaysCustom(int effect) const { return !HasKeyboardStep(effect); }

uint32_t KeyboardPreviewEngine::StepThreshold(int effect, int speed) const {
  return KeyboardTickThreshold(effect, speed);
}

void KeyboardPreviewEngine::RunStep(int effect, int64_t nowMs) {
  if (PlaysCustom(effect)) return PlayCustom(nowMs);
  KeyboardStepContext step{State(), work_, stepRandom_, nowMs};
  RunKeyboardStep(effect, step);
}

}  // namespace tr40
