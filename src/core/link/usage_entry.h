#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "core/link/report_descriptor.h"

namespace tr40 {

// Status of the last parse of an entry (the HID status codes of the platform).
inline constexpr uint32_t kHidStatusSuccess = 0x00110000u;
inline constexpr uint32_t kHidStatusNull = 0x80110001u;  // a value in its null state
inline constexpr uint32_t kHidStatusInvalidReportLength = 0xC0110003u;
inline constexpr uint32_t kHidStatusUsageNotFound = 0xC0110004u;
inline constexpr uint32_t kHidStatusValueOutOfRange = 0xC0110005u;
inline constexpr uint32_t kHidStatusBadLogPhyValues = 0xC0110006u;

// One button capability or one value usage of an input report, with what the
// last parsed report said about it.
struct UsageEntry {
  bool isButton = false;
  uint16_t usagePage = 0;
  uint32_t status = 0;
  uint8_t reportId = 0;
  bool isSet = false;
  // buttons
  uint16_t usageMin = 0;
  uint16_t usageMax = 0;
  uint32_t maxUsageListLength = 0;
  std::vector<uint16_t> pressed;  // the usages found pressed, ended by a 0 when shorter than the maximum
  // values
  uint16_t usage = 0;
  uint32_t rawValue = 0;
  int32_t scaledValue = 0;
};

// One entry per button capability and per value usage (a value with a usage
// range gives one entry per usage) of the collection's input reports.
std::vector<UsageEntry> BuildInputUsageEntries(const TopLevelCollection& collection);

// Fills the entries whose report id equals report[0] from that input report.
// A value that cannot be read ends the walk with false.
bool ParseInputReportFields(const TopLevelCollection& collection, std::span<const uint8_t> report,
                            std::vector<UsageEntry>& entries);

}  // namespace tr40
