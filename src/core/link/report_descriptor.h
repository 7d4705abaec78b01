#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace tr40 {

enum class ReportKind : uint8_t { Input, Output, Feature };

// One main item (Input, Output or Feature) of a report.
struct ReportField {
  ReportKind kind = ReportKind::Input;
  uint8_t reportId = 0;     // 0 when the descriptor has no report ids
  uint32_t bitOffset = 0;   // from the first data bit of the report (after the id byte)
  uint32_t reportSize = 0;  // bits per element
  uint32_t reportCount = 0;
  uint32_t flags = 0;       // main item data: bit 0 constant, bit 1 variable, bit 2 relative, ...
  uint16_t usagePage = 0;
  std::vector<uint32_t> usages;  // usages as listed (low 16 bits, or extended 32-bit)
  uint32_t usageMin = 0;         // usage range when isRange
  uint32_t usageMax = 0;
  bool isRange = false;
  int32_t logicalMin = 0;
  int32_t logicalMax = 0;
  int32_t physicalMin = 0;
  int32_t physicalMax = 0;

  bool IsConstant() const { return (flags & 0x01u) != 0; }
  bool IsVariable() const { return (flags & 0x02u) != 0; }
};

// A top-level (application) collection and every report field inside it.
struct TopLevelCollection {
  uint16_t usagePage = 0;
  uint16_t usage = 0;
  std::vector<uint8_t> reportIds;  // ids used by this collection's reports, ascending; {0} without ids
  // Report lengths in bytes including the report id byte, 0 when the
  // collection has no report of that kind (the way Windows counts them).
  uint16_t inputReportByteLength = 0;
  uint16_t outputReportByteLength = 0;
  uint16_t featureReportByteLength = 0;
  std::vector<ReportField> fields;
};

struct ReportDescriptor {
  bool usesReportIds = false;
  std::vector<TopLevelCollection> collections;  // in descriptor order; "&col01" is collections[0]
};

// Parses a report descriptor coming from a device. A truncated, malformed or
// absurd descriptor (deep nesting, huge counts, too many fields) is refused:
// false, and error says what was wrong.
bool ParseReportDescriptor(std::span<const uint8_t> bytes, ReportDescriptor& out, std::string& error);

}  // namespace tr40
