#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "core/devices/preview/keyboard_preview.h"
#include "core/devices/preview/light_preview_thread.h"
#include "core/devices/preview/preview_clock.h"

namespace tr40 {

// The keyboard's preview runner: its engine behind the runner's lock, so the
// key reports and the audio input may come from any thread.
class KeyboardPreviewRunner : public LightPreviewRunner {
 public:
  // counters: the keyboard class's shared counters. clock: null for the steady clock.
  KeyboardPreviewRunner(KeyboardClassCounters& counters, PreviewDeviceHooks hooks,
                        std::unique_ptr<PreviewClock> clock = nullptr, PreviewEngine::RandomSource random = {});

  // See KeyboardPreviewEngine; each applies after the passes due so far and wakes the thread.
  void PressKey(int slot, int kind, const std::vector<uint8_t>& keySlotMap);
  void KeyEvent(int key, int kind);
  void FeedAudioSpectrum(const int32_t* bands, int count);
  void SetAudioLightParams(const int32_t* values, int count);
  void SetAudioLight(const AudioLightInfo& info);
  void SetKeyColors(const std::vector<KeyColor>& colors);

 private:
  void ModifyKeyboard(const std::function<void(KeyboardPreviewEngine& engine)>& change);
};

}  // namespace tr40
