/*
 * Lays out and sizes the byte image the device takes for macros and recoil patterns. ImageSize and
 * BuildImage follow one layout, so the vector BuildImage allocates is filled exactly.
 * PlanMacroImage checks the event limit and then the capacity against ImageSize, and builds the
 * image only if both pass.
 */
#include "core/devices/mouse/macro_image.h"

#include <algorithm>

#include "core/editors/macro_file.h"

namespace tr40 {
namespace {

constexpr size_t kStepBytes = 4;
constexpr size_t kEntryHeadBytes = 4;  // event count, 2 reserved bytes
constexpr size_t kOffsetBytes = 2;
constexpr uint8_t kPressBit = 0x80;

void PutLe16(std::vector<uint8_t>& image, size_t at, size_t value) {
  image[at] = static_cast<uint8_t>(value);
  image[at + 1] = static_cast<uint8_t>(value >> 8);
}

}  // namespace

// The delay is split into low byte then high byte, and bits above 16 are dropped: 70000 ms becomes
// 0x70 0x11, which reads back as 4464 ms.
ImageStep MakeImageStep(uint32_t delayMs, uint32_t type, bool down, uint32_t button) {
  return {static_cast<uint8_t>(delayMs), static_cast<uint8_t>(delayMs >> 8),
          static_cast<uint8_t>(down ? (type | kPressBit) : type), static_cast<uint8_t>(button)};
}

size_t ImageSize(std::span<const ImageEntry> entries) {
  // Example: two entries of 3 and 5 events take 16 + 6·2 + 4·8 = 60 bytes.
  size_t size = kImageHeadSize + (kOffsetBytes + kEntryHeadBytes) * entries.size();
  for (const ImageEntry& entry : entries) size += kStepBytes * entry.size();
  return size;
}

std::vector<uint8_t> BuildImage(std::span<const ImageEntry> entries) {
  std::vector<uint8_t> image(ImageSize(entries), 0);
  image[0] = 0xAA;
  image[1] = 0x55;
  // The length written is the allocated size, so it always equals ImageSize.
  PutLe16(image, 2, image.size());
  PutLe16(image, 4, entries.size());
  // Entry data begins right after the offset table of two bytes per entry.
  size_t at = kImageHeadSize + kOffsetBytes * entries.size();
  for (size_t i = 0; i < entries.size(); ++i) {
    // Entry i's offset points at its head, counted from the image start.
    PutLe16(image, kImageHeadSize + kOffsetBytes * i, at);
    PutLe16(image, at, entries[i].size());
    // Only the event count is written, so the two reserved bytes of the head stay zero.
    at += kEntryHeadBytes;
    for (const ImageStep& step : entries[i]) {
      std::copy(step.begin(), step.end(), image.begin() + static_cast<ptrdiff_t>(at));
      at += kStepBytes;
    }
  }
  return image;
}

MacroImagePlan PlanMacroImage(std::span<const ImageEntry> macros, size_t capacityBytes, size_t maxEvents) {
  MacroImagePlan plan;
  for (const ImageEntry& macro : macros) {
    // The event limit is checked before the size, so an overlong macro is reported even when the
    // image would also be too large.
    if (macro.size() > maxEvents) {
      plan.status = MacroImagePlan::Status::kTooManyEvents;
      plan.count = macro.size();
      return plan;
    }
  }
  const size_t size = ImageSize(macros);
  if (size > capacityBytes) {
    // Told to the user as the number of events to remove.
    plan.status = MacroImagePlan::Status::kTooLarge;
    // Example: size 1030 against capacity 1000 gives 30 / 4 + 1 = 8 events.
    plan.count = (size - capacityBytes) / kStepBytes + 1;
    return plan;
  }
  plan.image = BuildImage(macros);
  return plan;
}

}  // namespace tr40
