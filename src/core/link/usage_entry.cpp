#include "core/link/usage_entry.h"

#include <algorithm>
#include <optional>

namespace tr40 {
namespace {

constexpr uint32_t kNullStateFlag = 0x40u;

// Buttons in the Windows sense: one-bit variables (each bit a button) and
// arrays (each element names the usage that is down).
bool IsButtonField(const ReportField& field) { return !field.IsVariable() || field.reportSize == 1; }

// Padding (constant, without usages) has no capability, nor has a constant
// field too wide for a value.
bool HasEntries(const ReportField& field) {
  if (field.kind != ReportKind::Input || field.reportSize > 32) return false;
  return !(field.IsConstant() && !field.isRange && field.usages.empty());
}

uint64_t UsageCount(const ReportField& field) {
  return field.isRange ? uint64_t{field.usageMax} - field.usageMin + 1 : field.usages.size();
}

// The index-th usage the field names, 0 past the end.
uint32_t UsageAt(const ReportField& field, uint64_t index) {
  if (index >= UsageCount(field)) return 0;
  return field.isRange ? static_cast<uint32_t>(field.usageMin + index) : field.usages[index];
}

// Elements of a variable field take the usages in order; when there are more
// elements than usages the last usage repeats.
uint32_t UsageOfElement(const ReportField& field, uint32_t element) {
  const uint64_t count = UsageCount(field);
  if (count == 0) return 0;
  return UsageAt(field, std::min<uint64_t>(element, count - 1));
}

// A value field gives one entry per usage; usages beyond the elements have no
// data, and a field without usages still has one (usage 0).
uint32_t ValueEntryCount(const ReportField& field) {
  return static_cast<uint32_t>(std::max<uint64_t>(1, std::min<uint64_t>(UsageCount(field), field.reportCount)));
}

uint16_t Low16(uint32_t usage) { return static_cast<uint16_t>(usage & 0xFFFFu); }

// Bits [offset, offset + size) of the report data (after the id byte), least
// significant bit first; nothing when they lie outside the report.
std::optional<uint32_t> ExtractBits(std::span<const uint8_t> data, uint64_t offset, uint32_t size) {
  if (size > 32 || offset + size > uint64_t{data.size()} * 8) return std::nullopt;
  uint64_t value = 0;
  for (uint32_t bit = 0; bit < size;) {
    const uint64_t at = offset + bit;
    const uint32_t shift = static_cast<uint32_t>(at % 8);
    const uint32_t take = std::min(8 - shift, size - bit);
    const uint64_t chunk = (data[at / 8] >> shift) & ((1u << take) - 1u);
    value |= chunk << bit;
    bit += take;
  }
  return static_cast<uint32_t>(value);
}

int64_t SignExtend(uint32_t value, uint32_t size) {
  if (size == 0 || size >= 32) return static_cast<int32_t>(value);
  const uint32_t sign = 1u << (size - 1);
  return static_cast<int64_t>(value ^ sign) - static_cast<int64_t>(sign);
}

// The element as a logical value: signed when the logical range reaches below 0.
int64_t LogicalValue(const ReportField& field, uint32_t raw) {
  return field.logicalMin < 0 ? SignExtend(raw, field.reportSize) : int64_t{raw};
}

UsageEntry ButtonEntry(const ReportField& field) {
  UsageEntry entry;
  entry.isButton = true;
  entry.usagePage = field.usagePage;
  entry.reportId = field.reportId;
  if (field.isRange) {
    entry.usageMin = Low16(field.usageMin);
    entry.usageMax = Low16(field.usageMax);
  } else if (!field.usages.empty()) {
    const auto [low, high] = std::minmax_element(field.usages.begin(), field.usages.end(),
                                                 [](uint32_t a, uint32_t b) { return Low16(a) < Low16(b); });
    entry.usageMin = Low16(*low);
    entry.usageMax = Low16(*high);
  }
  entry.maxUsageListLength =
      field.IsVariable() ? static_cast<uint32_t>(std::min<uint64_t>(UsageCount(field), UINT32_MAX)) : field.reportCount;
  return entry;
}

void ParseButtons(const ReportField& field, std::span<const uint8_t> data, UsageEntry& entry) {
  entry.pressed.clear();
  // The whole field must be present, as Windows wants the whole report.
  if (uint64_t{field.bitOffset} + uint64_t{field.reportSize} * field.reportCount > uint64_t{data.size()} * 8) {
    entry.status = kHidStatusInvalidReportLength;
    return;
  }
  auto keep = [&](uint32_t usage) {
    const uint16_t low = Low16(usage);
    if (low == 0 || low < entry.usageMin || low > entry.usageMax) return;
    if (entry.pressed.size() < entry.maxUsageListLength) entry.pressed.push_back(low);
  };
  for (uint32_t element = 0; element < field.reportCount; ++element) {
    const uint32_t raw = *ExtractBits(data, field.bitOffset + uint64_t{element} * field.reportSize, field.reportSize);
    if (field.IsVariable()) {
      if (raw != 0) keep(UsageOfElement(field, element));
      continue;
    }
    // An array element holds the index of the usage that is down; values
    // outside the logical range mean "nothing".
    const int64_t value = LogicalValue(field, raw);
    if (value < field.logicalMin || value > field.logicalMax) continue;
    keep(UsageAt(field, static_cast<uint64_t>(value - field.logicalMin)));
  }
  if (entry.pressed.size() < entry.maxUsageListLength) entry.pressed.push_back(0);
  entry.status = kHidStatusSuccess;
  entry.isSet = true;
}

bool ParseValue(const ReportField& field, uint32_t element, std::span<const uint8_t> data, UsageEntry& entry) {
  const std::optional<uint32_t> raw =
      ExtractBits(data, field.bitOffset + uint64_t{element} * field.reportSize, field.reportSize);
  if (!raw) {
    entry.status = kHidStatusInvalidReportLength;
    return false;
  }
  entry.rawValue = *raw;
  entry.scaledValue = 0;
  entry.isSet = true;
  if (field.logicalMin >= field.logicalMax || field.physicalMin >= field.physicalMax) {
    entry.status = kHidStatusBadLogPhyValues;
    return true;
  }
  const int64_t value = LogicalValue(field, *raw);
  if (value < field.logicalMin || value > field.logicalMax) {
    entry.status = (field.flags & kNullStateFlag) != 0 ? kHidStatusNull : kHidStatusValueOutOfRange;
    return true;
  }
  // Both spans are below 2^32, so their product fits 64 bits.
  const auto offset = static_cast<uint64_t>(value - field.logicalMin);
  const auto logicalSpan = static_cast<uint64_t>(int64_t{field.logicalMax} - field.logicalMin);
  const auto physicalSpan = static_cast<uint64_t>(int64_t{field.physicalMax} - field.physicalMin);
  entry.scaledValue = static_cast<int32_t>(field.physicalMin + static_cast<int64_t>(offset * physicalSpan / logicalSpan));
  entry.status = kHidStatusSuccess;
  return true;
}

}  // namespace

std::vector<UsageEntry> BuildInputUsageEntries(const TopLevelCollection& collection) {
  std::vector<UsageEntry> entries;
  for (const ReportField& field : collection.fields) {
    if (!HasEntries(field)) continue;
    if (IsButtonField(field)) {
      entries.push_back(ButtonEntry(field));
      continue;
    }
    const uint32_t count = ValueEntryCount(field);
    for (uint32_t i = 0; i < count; ++i) {
      UsageEntry entry;
      entry.usagePage = field.usagePage;
      entry.reportId = field.reportId;
      entry.usage = Low16(UsageAt(field, i));
      entries.push_back(std::move(entry));
    }
  }
  return entries;
}

bool ParseInputReportFields(const TopLevelCollection& collection, std::span<const uint8_t> report,
                            std::vector<UsageEntry>& entries) {
  if (report.empty()) return false;
  const uint8_t reportId = report[0];
  const std::span<const uint8_t> data = report.subspan(1);
  // The entries were built from the collection in field order; walk both.
  size_t next = 0;
  for (const ReportField& field : collection.fields) {
    if (!HasEntries(field)) continue;
    const size_t count = IsButtonField(field) ? 1 : ValueEntryCount(field);
    if (entries.size() - next < count) return false;  // entries of another collection
    if (field.reportId != reportId) {
      next += count;
      continue;
    }
    if (IsButtonField(field)) {
      ParseButtons(field, data, entries[next++]);
      continue;
    }
    for (uint32_t element = 0; element < count; ++element) {
      if (!ParseValue(field, element, data, entries[next++])) return false;
    }
  }
  return next == entries.size();
}

}  // namespace tr40
