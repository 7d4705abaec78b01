#include "sim/factory_defaults.h"

#include <array>

#include "core/devices/keyboard/keyboard_keys.h"

namespace tr40::sim {
namespace {

using Code = std::array<uint8_t, 3>;  // kind, parameter 1, parameter 2

// The factory function of each logical mouse button 0..10.
constexpr std::array<Code, 11> kButtonDefaultCodes = {{
    {0x10, 0x01, 0x00},
    {0x10, 0x02, 0x00},
    {0x10, 0x04, 0x00},
    {0x10, 0x10, 0x00},
    {0x10, 0x08, 0x00},
    {0x13, 0x01, 0x00},
    {0x13, 0x02, 0x00},
    {0x13, 0x03, 0x00},
    {0xA0, 0x1B, 0x00},
    {0x16, 0x90, 0x01},
    {0x14, 0x78, 0x02},
}};
constexpr size_t kMouseKeySlots = 16;

// The keyboard's key slots hold the factory functions of its keys 0..125,
// one per slot, in key order (the keys' own table).
constexpr size_t kKeyboardSlots = tr40::kKeyboardTableKeys;

// Mouse settings bank, 87 bytes, as the factory writes it:
//   byte 0       active bank 0
//   byte 1, 86   light effect code 1
//   byte 2       brightness 3
//   byte 3       4 − speed, speed 2
//   byte 4       direction 0
//   byte 5       colour cycle on
//   bytes 6-8    red FF 00 00
//   byte 11      polling-rate index 3 (the fastest)
//   byte 12      current DPI stage 1
//   bytes 14-76  seven DPI stages of 9 bytes (enabled, XY-separate 0, X code, Y code, colour): 400, 800,
//                1600, 3200 and 6400 DPI enabled, 12800 and 26000 DPI disabled. With the header's sensor
//                0x3395 (DPI step 50, base 50) a code is dpi / 50 − 1: 7, 15, 31, 63, 127, 255, 519.
//                Colours red, green, blue, yellow, cyan, magenta, white.
//   bytes 77-80  wireless sleep 2 and 10, wired sleep 2 and 10 (minutes)
//   byte 81      debounce index 2
//   bytes 82-84  lift-off distance, angle snapping, ripple control all 0
// The 1024-byte space holds eight banks at 128-byte steps; every bank starts as bank 0.
constexpr size_t kMouseBankStride = 128;
constexpr size_t kMouseBankSize = 87;
constexpr std::array<uint16_t, 7> kMouseStageDpi = {400, 800, 1600, 3200, 6400, 12800, 26000};
constexpr std::array<Code, 7> kMouseStageColours = {{
    {0xFF, 0x00, 0x00},
    {0x00, 0xFF, 0x00},
    {0x00, 0x00, 0xFF},
    {0xFF, 0xFF, 0x00},
    {0x00, 0xFF, 0xFF},
    {0xFF, 0x00, 0xFF},
    {0xFF, 0xFF, 0xFF},
}};
constexpr size_t kMouseEnabledStages = 5;

std::vector<uint8_t> MouseMemory() {
  std::array<uint8_t, kMouseBankSize> bank{};
  bank[1] = 1;
  bank[2] = 3;
  bank[3] = 4 - 2;
  bank[5] = 1;
  bank[6] = 0xFF;
  bank[11] = 3;
  bank[12] = 1;
  for (size_t i = 0; i < kMouseStageDpi.size(); ++i) {
    uint8_t* stage = bank.data() + 14 + 9 * i;
    const auto code = static_cast<uint16_t>(kMouseStageDpi[i] / 50 - 1);
    stage[0] = i < kMouseEnabledStages ? 1 : 0;
    stage[2] = static_cast<uint8_t>(code & 0xFF);
    stage[3] = static_cast<uint8_t>(code >> 8);
    stage[4] = stage[2];
    stage[5] = stage[3];
    stage[6] = kMouseStageColours[i][0];
    stage[7] = kMouseStageColours[i][1];
    stage[8] = kMouseStageColours[i][2];
  }
  bank[77] = 2;
  bank[78] = 10;
  bank[79] = 2;
  bank[80] = 10;
  bank[81] = 2;
  bank[86] = bank[1];

  std::vector<uint8_t> memory(MemorySize(Model::Mouse), 0);
  for (size_t at = 0; at + kMouseBankSize <= memory.size(); at += kMouseBankStride) {
    std::copy(bank.begin(), bank.end(), memory.begin() + static_cast<std::ptrdiff_t>(at));
  }
  return memory;
}

// Keyboard settings bank 0, 45 bytes at offset 0: effect code 1, brightness 3, speed 2 (byte 3 = 2),
// direction 0, colour cycle on, red FF 00 00, LED mode 0, W, 6-key and Windows-key flags 0,
// polling-rate index 3, custom colour group 0. The five custom colour groups start black.
std::vector<uint8_t> KeyboardMemory() {
  std::vector<uint8_t> memory(MemorySize(Model::Keyboard), 0);
  memory[1] = 1;
  memory[2] = 3;
  memory[3] = 4 - 2;
  memory[5] = 1;
  memory[6] = 0xFF;
  memory[22] = 3;
  return memory;
}

// Pad and headset lighting bank 0, 21 bytes at offset 0: effect code 1, brightness 3, speed 2
// (byte 3 = 2), direction 0, colour cycle on, red FF 00 00, bytes 9..20 zero.
std::vector<uint8_t> LightBankMemory(Model model) {
  std::vector<uint8_t> memory(MemorySize(model), 0);
  memory[1] = 1;
  memory[2] = 3;
  memory[3] = 4 - 2;
  memory[5] = 1;
  memory[6] = 0xFF;
  return memory;
}

}  // namespace

size_t MemorySize(Model model) { return model == Model::Mouse ? 1024 : 512; }

std::vector<uint8_t> FactoryHeader(Model model) {
  std::vector<uint8_t> header(kHeaderSize, 0);
  header[0] = 0xAA;
  header[1] = 0x55;
  header[7] = 22;  // initialised
  switch (model) {
    case Model::Mouse:
      header[5] = kMouseKeySlots;
      header[6] = 16;    // 2048 bytes of macro memory
      header[9] = 0x95;  // sensor 0x3395
      header[10] = 0x33;
      header[11] = 50;  // DPI step
      header[14] = 50;  // DPI base
      break;
    case Model::Keyboard:
      header[5] = static_cast<uint8_t>(kKeyboardSlots);
      header[6] = 16;
      break;
    case Model::Pad:
    case Model::Headset:
      break;
  }
  return header;
}

std::vector<uint8_t> FactoryMemory(Model model) {
  switch (model) {
    case Model::Mouse:
      return MouseMemory();
    case Model::Keyboard:
      return KeyboardMemory();
    case Model::Pad:
    case Model::Headset:
      break;
  }
  return LightBankMemory(model);
}

std::vector<uint8_t> FactoryKeyTable(Model model) {
  std::vector<uint8_t> table(kConfigSize, 0);
  auto put = [&table](size_t slot, const Code& code) {
    std::copy(code.begin(), code.end(), table.begin() + static_cast<std::ptrdiff_t>(3 * slot));
  };
  if (model == Model::Mouse) {
    // The mouse lists its buttons from the last to the first; slots 11..15 stay empty.
    for (size_t slot = 0; slot < kButtonDefaultCodes.size(); ++slot) {
      put(slot, kButtonDefaultCodes[kButtonDefaultCodes.size() - 1 - slot]);
    }
  } else if (model == Model::Keyboard) {
    for (size_t slot = 0; slot < kKeyboardSlots; ++slot) {
      const tr40::KeyFunction f = tr40::KeyboardDefaultCodes()[slot];
      put(slot, Code{f.kind, f.param1, f.param2});
    }
  }
  return table;
}

std::vector<uint8_t> FactoryLedTable(Model model) {
  std::vector<uint8_t> table(kLedTableSize, 0);
  // Each key slot of the keyboard lies over the LED of the same number.
  if (model == Model::Keyboard) {
    for (size_t slot = 0; slot < kKeyboardSlots; ++slot) table[slot] = static_cast<uint8_t>(slot);
  }
  return table;
}

std::vector<uint8_t> FactoryStatus(Model model) {
  // charge percent, charge state (0 full on power, 2 on battery), phone, 0...
  if (model == Model::Mouse || model == Model::Keyboard) return {80, 2, 0, 0, 0, 0};
  return {100, 0, 0, 0, 0, 0};
}

}  // namespace tr40::sim
