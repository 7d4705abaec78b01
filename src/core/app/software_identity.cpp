/*
 * Builds the rows the update list shows. UpdateListRows copies the fixed identity table and writes
 * each strip device's version into the row at its identityRow. It then puts the program's own
 * version on the last row and drops every row whose version is still 0.
 */
#include "core/app/software_identity.h"

#include <charconv>

namespace tr40 {

const std::array<SoftwareIdentityRow, kSoftwareIdentityRows>& SoftwareIdentityTable() {
  static const std::array<SoftwareIdentityRow, kSoftwareIdentityRows> table = {{
      {1, 1, 0, "ORVIX", "PJ22R31B", "MS", "MS", ""},
      {1, 1, 0, "ORVIX", "PJ22R30B", "KB", "KB", ""},
      {2, 1, 0, "ORVIX", "PJ22R14B_1", "T38", "T38", ""},
      {0, 1, 0, "ORVIX", "ALL", "T38_BQ2_BQ1", "AP", "V0100"},
  }};
  return table;
}

// For example, "1.0.5" becomes "105" and reads as 105. "1.x" leaves a trailing 'x' that fails the
// end check, and an empty or overflowing text fails from_chars; each of these gives 0.
uint32_t VersionNumberOfText(std::string_view text) {
  std::string digits;
  for (const char c : text) {
    if (c != '.') digits += c;
  }
  uint32_t value = 0;
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  if (error != std::errc() || end != digits.data() + digits.size()) return 0;
  return value;
}

uint32_t InstalledSoftwareVersion() { return VersionNumberOfText(TR40_VERSION); }

std::vector<SoftwareIdentityRow> UpdateListRows(const std::vector<StripDeviceVersion>& devices,
                                                uint32_t softwareVersion) {
  // The rows are a copy, so the shared table keeps its zero versions.
  std::array<SoftwareIdentityRow, kSoftwareIdentityRows> rows = SoftwareIdentityTable();
  for (const StripDeviceVersion& device : devices) {
    // -1 and any index past the table are skipped. When two devices name the same row, the later
    // one wins.
    if (device.identityRow < 0 || static_cast<size_t>(device.identityRow) >= rows.size()) continue;
    SoftwareIdentityRow& row = rows[static_cast<size_t>(device.identityRow)];
    if (!device.linkOpen) {
      row.FirmwareVersion = 0;
    } else if (!device.onReceiver) {
      row.FirmwareVersion = device.cableVersion;
    } else if (device.shownConnected) {
      row.FirmwareVersion = device.receiverVersion;
      row.Enabled = -1;
    }
  }
  // This runs after the device loop, so it replaces any device version written to the last row; a
  // softwareVersion of 0 drops the program row.
  rows.back().FirmwareVersion = softwareVersion;
  std::vector<SoftwareIdentityRow> listed;
  for (const SoftwareIdentityRow& row : rows) {
    if (row.FirmwareVersion != 0) listed.push_back(row);
  }
  return listed;
}

}  // namespace tr40
