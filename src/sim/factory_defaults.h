#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "sim/firmware.h"

namespace tr40::sim {

// Region sizes that do not depend on the header.
inline constexpr size_t kConfigSize = 512;
inline constexpr size_t kLedTableSize = 512;
inline constexpr size_t kIndexedSize = 2560;
inline constexpr size_t kShootSize = 4096;
inline constexpr size_t kStatusSize = 6;
inline constexpr size_t kLightFrameSize = 512;
inline constexpr size_t kMacroCapacity = 255 * kMacroUnit;  // the most header byte 6 can name

// The settings space: 1024 bytes on the mouse, 512 on the others.
size_t MemorySize(Model model);

// What a new device of a model holds, region by region, as it leaves the factory.
std::vector<uint8_t> FactoryHeader(Model model);
std::vector<uint8_t> FactoryMemory(Model model);
std::vector<uint8_t> FactoryKeyTable(Model model);
std::vector<uint8_t> FactoryLedTable(Model model);
std::vector<uint8_t> FactoryStatus(Model model);

}  // namespace tr40::sim
