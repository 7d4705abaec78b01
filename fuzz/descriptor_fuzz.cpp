// Feeds arbitrary bytes to the report descriptor parser, then reads input
// reports of every collection it accepted. A descriptor comes from a device,
// so whatever it says must end in a refusal with a reason or in a result that
// keeps the parser's own bounds; never a crash, a hang or a huge allocation.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "core/link/report_descriptor.h"
#include "core/link/usage_entry.h"

namespace {

void Check(bool condition) {
  if (!condition) __builtin_trap();
}

void CheckCollection(const tr40::ReportDescriptor& descriptor, const tr40::TopLevelCollection& collection) {
  Check(std::is_sorted(collection.reportIds.begin(), collection.reportIds.end()));
  Check(std::adjacent_find(collection.reportIds.begin(), collection.reportIds.end()) == collection.reportIds.end());
  if (!descriptor.usesReportIds) Check(collection.reportIds == std::vector<uint8_t>{0});
  for (const tr40::ReportField& field : collection.fields) {
    Check(std::binary_search(collection.reportIds.begin(), collection.reportIds.end(), field.reportId));
    Check(descriptor.usesReportIds == (field.reportId != 0));
    Check(field.IsConstant() || field.reportSize <= 32);
    Check(field.reportCount <= 4096);
    const uint64_t end = uint64_t{field.bitOffset} + uint64_t{field.reportSize} * field.reportCount;
    Check(end <= 4096 * 8);
    const uint16_t length = field.kind == tr40::ReportKind::Input    ? collection.inputReportByteLength
                            : field.kind == tr40::ReportKind::Output ? collection.outputReportByteLength
                                                                     : collection.featureReportByteLength;
    Check(uint64_t{length} * 8 >= end + 8);  // the field fits its report, after the id byte
    if (field.isRange) Check(field.usageMin <= field.usageMax && field.usages.empty());
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  tr40::ReportDescriptor descriptor;
  std::string error;
  if (!tr40::ParseReportDescriptor(std::span(data, size), descriptor, error)) {
    Check(!error.empty() && descriptor.collections.empty());
    return 0;
  }
  Check(!descriptor.collections.empty());
  for (const tr40::TopLevelCollection& collection : descriptor.collections) {
    CheckCollection(descriptor, collection);
    std::vector<tr40::UsageEntry> entries = tr40::BuildInputUsageEntries(collection);
    // Each report of the collection, filled from the fuzz input, at its full
    // length and cut short.
    for (uint8_t id : collection.reportIds) {
      std::vector<uint8_t> report(collection.inputReportByteLength);
      for (size_t i = 0; i < report.size(); ++i) report[i] = data[i % size];
      if (report.empty()) continue;
      report[0] = id;
      (void)tr40::ParseInputReportFields(collection, report, entries);
      (void)tr40::ParseInputReportFields(collection, std::span(report).first(report.size() / 2 + 1), entries);
      for (const tr40::UsageEntry& entry : entries) {
        if (entry.isButton) Check(entry.pressed.size() <= entry.maxUsageListLength);
      }
    }
  }
  return 0;
}
