// Loads arbitrary bytes as "default_light.json" and as a custom light list,
// for each device number, as the pages build their effect lists.
#include <cstddef>
#include <cstdint>

#include "core/devices/light_lists.h"
#include "fuzz_files.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::Clear();
  fuzz::WriteFile("default_light.json", data, size);
  fuzz::WriteFile("orvix_light.config", data, size);
  for (int device = -1; device <= 4; ++device) {
    tr40::LightLists lists;
    tr40::LoadLightLists(lists, fuzz::Folder(), fuzz::Folder(), "orvix_light", device);
    fuzz::Check(lists.effectNames.size() == lists.effectCodes.size());
    fuzz::Check(lists.effectNames.size() == lists.effectVisible.size());
    for (int mode = -1; mode < 300; mode += 37) (void)tr40::OffersLightEffect(lists, mode, 12);
  }
  return 0;
}
