#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "core/editors/macro_file.h"

namespace tr40 {

// One event as the device stores it: delay low, delay high, type (bit 7 set
// for a press), button.
using ImageStep = std::array<uint8_t, 4>;
// One macro or recoil pattern: its events in order.
using ImageEntry = std::vector<ImageStep>;

// The step of one recorded event; delay keeps 16 bits, type and button 8.
ImageStep MakeImageStep(uint32_t delayMs, uint32_t type, bool down, uint32_t button);

inline constexpr size_t kImageHeadSize = 16;
inline constexpr size_t kRecoilEntryCount = 4;

// Bytes the image of these entries takes: head, offset table, entry heads
// and 4 bytes per event.
size_t ImageSize(std::span<const ImageEntry> entries);

// The image shared by the macro and the recoil downloads: magic AA 55, total
// length, entry count, 10 reserved bytes, one offset per entry from the
// image start, then the entries (event count, 2 zero bytes, the steps).
// Lengths and offsets are 16-bit; images beyond 64 KiB are not meaningful.
std::vector<uint8_t> BuildImage(std::span<const ImageEntry> entries);

// Whether a macro image may be sent, and what to tell the user if not.
struct MacroImagePlan {
  enum class Status {
    kFits,
    kTooManyEvents,  // count = event count of the first macro above the limit
    kTooLarge,       // count = excess in events plus one
  };
  Status status = Status::kFits;
  size_t count = 0;
  std::vector<uint8_t> image;  // filled only when it fits

  bool Fits() const { return status == Status::kFits; }
};

// Why the last macro download sent nothing: the plan's verdict, and for a
// macro with too many steps its position in the macro list and its name.
struct MacroProblem {
  MacroImagePlan::Status status = MacroImagePlan::Status::kFits;
  size_t count = 0;
  int macro = -1;
  std::string name;
};

// Checks the per-macro event limit (the mouse's 60 steps; the keyboard has
// none but the 16-bit count), then the device's macro capacity (bytes), and
// builds the image only when both hold.
inline constexpr size_t kNoMacroEventLimit = 0xFFFF;
[[nodiscard]] MacroImagePlan PlanMacroImage(std::span<const ImageEntry> macros, size_t capacityBytes,
                                            size_t maxEvents = kMaxMacroEvents);

}  // namespace tr40
