#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tr40 {

// One row of the software identity table: a device class, or (Kind 0) the
// program itself. FirmwareVersion is 0 in the table and filled when the
// settings window opens; Enabled is -1 for a device reached through its
// receiver.
struct SoftwareIdentityRow {
  int32_t Kind = 0;
  int32_t Enabled = 1;
  uint32_t FirmwareVersion = 0;
  std::string Vendor;
  std::string Project;
  std::string Category;
  std::string Model;
  std::string Version;
  bool operator==(const SoftwareIdentityRow&) const = default;
};

inline constexpr size_t kSoftwareIdentityRows = 4;
// Rows 0..2 follow the device strip's rows (mouse, keyboard, pad); the last
// row is the program ("AP").
const std::array<SoftwareIdentityRow, kSoftwareIdentityRows>& SoftwareIdentityTable();

// A version text as one number: its dots taken out and the rest read as a
// decimal number ("1.0.5" gives 105, "2.10.3" gives 2103). 0 when what is
// left is not a number.
uint32_t VersionNumberOfText(std::string_view text);
// This program's version as such a number.
uint32_t InstalledSoftwareVersion();

// What the window knows of the device on one row of its strip.
struct StripDeviceVersion {
  int identityRow = -1;  // the strip row its identity matches; -1: none
  bool linkOpen = false;
  bool onReceiver = false;
  bool shownConnected = false;  // its strip item shows it as connected
  uint16_t cableVersion = 0;    // HID version numbers of its interfaces
  uint16_t receiverVersion = 0;
};

// The rows the update list is given: the table with each device's version
// written into the row of its strip index (none while its link is closed;
// through the receiver only while it is shown connected, and then marked
// with Enabled -1), the last row given the program's version, and the rows
// whose version is still 0 left out.
std::vector<SoftwareIdentityRow> UpdateListRows(const std::vector<StripDeviceVersion>& devices,
                                                uint32_t softwareVersion);

}  // namespace tr40
