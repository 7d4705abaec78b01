#pragma once

#include <cstdint>
#include <mutex>
#include <vector>

#include "core/devices/preview/preview_state.h"
#include "core/profiles/profile_types.h"

namespace tr40 {

// The per-LED counters of the light list animations; one set per device
// class, shared by the devices of that class (see CustomPlayerCounters).
struct LightListCounters {
  struct Led {
    uint8_t breathPhase = 0;
    uint8_t breathHue = 0;
    uint8_t spectrumHue = 0;
    uint8_t spectrumPasses = 0;
    uint8_t spectrumPace = 0;
    uint8_t flashHue = 0;
    uint8_t flashLit = 0;
    uint8_t flashPace = 0;
    int64_t flashToggleMs = 0;
  };
  std::mutex lock;
  std::vector<Led> leds;  // grows to the longest list animated
};

// Clears every LED's phases, hues and toggle times and takes each entry's
// flash and spectrum pace from its speed.
void RestartLightList(LightListCounters& counters, const std::vector<LightInfo>& list);

// One pass of the five per-LED animations, in this order: breathing (present
// entries of mode 0), static (mode 1), spectrum (present entries of mode 3),
// flash (mode 2), off (mode 4). Entry i drives LED i; entries beyond the LED
// count are animated but not shown.
void AnimateLightList(PreviewState& state, LightListCounters& counters, const std::vector<LightInfo>& list,
                      int64_t nowMs);

}  // namespace tr40
