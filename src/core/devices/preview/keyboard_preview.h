#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <vector>

#include "core/devices/preview/keyboard_steps.h"
#include "core/devices/preview/preview_class_counters.h"
#include "core/devices/preview/preview_engine.h"
#include "core/profiles/keyboard_profiledata.h"
#include "core/profiles/profile_types.h"

namespace tr40 {

// The keyboard class's shared counters: the common ones and the audio
// ripples' running score, one for all keyboards (the spectrum reaches every
// keyboard object, and together they start one ripple per 71 points).
struct KeyboardClassCounters {
  PreviewClassCounters preview;
  std::atomic<int32_t> audioScore{0};
};

// The score at which the audio ripples start a ripple from key 51.
inline constexpr int32_t kAudioRippleScore = 71;

// Ticks between two steps of an effect at a light speed: 5, 4, 3, 2, 1 for
// speeds 0..4 and every pass above; effects 16 and 18 every 4 ticks at any
// speed, the audio visualiser every second tick, the audio colour every
// tick at speed 0 and every pass otherwise.
uint32_t KeyboardTickThreshold(int effect, int speed);

// The keyboard's preview engine: the common engine with the keyboard's
// thresholds and steps; effects 0, 19 and indexes above 30 play the custom
// effect. The per-LED light list animates after every pass.
class KeyboardPreviewEngine : public PreviewEngine {
 public:
  explicit KeyboardPreviewEngine(KeyboardClassCounters& counters, RandomSource random = {});

  KeyboardWork& Work() { return work_; }
  const KeyboardWork& Work() const { return work_; }

  // The work state back to its start, the preview index 0, then the
  // effect's start step (effect 20: the custom colours on the LEDs).
  void RestartPreview() override;

  // --- key input (kind 1 pressed, 2 released) ---
  // A key report for a key slot: the key whose slot map entry is the slot
  // (255, no slot, names no key) gets KeyEvent for kinds 1 and 2.
  void PressKey(int slot, int kind, const std::vector<uint8_t>& keySlotMap);
  // The reactive effects' input: 25 spreads the press, 8 and 9 mark the
  // key's wave, 7 flashes the key; other effects ignore it.
  void KeyEvent(int key, int kind);

  // --- audio input ---
  // Keeps the first 25 values (missing ones are silence) for the next
  // visualiser step. On the audio ripples (effect 29, mode 2) it also adds
  // the spectrum's score to the class's running score and starts a ripple
  // from key 51 each time that reaches 71.
  void FeedAudioSpectrum(const int32_t* bands, int count);
  // Keeps the first six values (the audio colour's red, green, blue first).
  void SetAudioLightParams(const int32_t* values, int count);
  void SetAudioLight(const AudioLightInfo& info) { work_.audio.info = info; }
  // The custom colour group, one colour per key from key 0; effect 20 shows
  // their red, green and blue (at once when it runs, else on its restart).
  void SetKeyColors(const std::vector<KeyColor>& colors);

 protected:
  bool PlaysCustom(int effect) const override;
  uint32_t StepThreshold(int effect, int speed) const override;
  void RunStep(int effect, int64_t nowMs) override;
  // Effect 20 restarts each time it is applied; effect 24's hues go back to
  // 0; the preview index starts at 0 after every application.
  void ProfileLightApplied(bool effectChanged) override;

 private:
  void ShowKeyColors();

  KeyboardClassCounters& counters_;
  KeyboardWork work_;
  std::vector<KeyColor> keyColors_;
  std::function<uint32_t()> stepRandom_;
};

}  // namespace tr40
