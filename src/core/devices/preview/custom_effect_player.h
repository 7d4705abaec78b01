#pragma once

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <vector>

#include "core/devices/preview/preview_state.h"
#include "core/profiles/profile_types.h"

namespace tr40 {

// The counters of the custom effect player. There is one set per device
// class, shared by every device of that class (the device class keeps it
// statically and hands it to its devices' preview runners). Its lock lets two
// devices of a class play at once without racing on it.
struct CustomPlayerCounters {
  std::mutex lock;
  size_t stepNumber = 0;
  bool started = false;  // stepStartMs is set by the first pass after a restart
  int64_t stepStartMs = 0;
  uint8_t passes = 0;   // P: passes since the last animation step
  int animation = 0;    // A: the animation position
  uint8_t breaths = 0;  // completed breaths, 0..2: the multicolour breathing hue
  uint8_t flashLit = 0;
  int64_t flashToggleMs = 0;
  uint8_t flashHue = 0;
};

// Back to step 0; the step's time starts with the next pass.
void RestartCustomPlayer(CustomPlayerCounters& counters);

// One pass of the player over the user's custom effect: animates the current
// step into state.ledColors and moves to the next step once more than the
// step's Time has passed. No steps at all: every LED off.
//
// Step modes: 0 breathing, 1 static, 2 flash, 4 wave, 5 spectrum; 3 and any
// other mode leave the LEDs as they are. Breathing, static, wave and
// spectrum redraw only when their pace is reached; the flash redraws on
// every pass and is timed by the device's own light speed
// (state.light.speed). Multicolour breathing shows wheel entry 0, 64 or 128
// by the number of completed breaths, so the colour changes with each breath.
void PlayCustomEffect(PreviewState& state, CustomPlayerCounters& counters, const std::vector<LightEffectStep>& steps,
                      int64_t nowMs);

}  // namespace tr40
