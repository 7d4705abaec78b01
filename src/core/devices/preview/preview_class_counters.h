#pragma once

#include "core/devices/preview/custom_effect_player.h"
#include "core/devices/preview/light_list_animation.h"

namespace tr40 {

// The preview counters that a device class keeps once, for all its devices:
// the custom effect player's and the light list animations'. A device class
// holds one static instance and passes it to each device's preview runner.
struct PreviewClassCounters {
  CustomPlayerCounters player;
  LightListCounters lightList;
};

}  // namespace tr40
