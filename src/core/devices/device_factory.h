#pragma once

#include <array>
#include <memory>
#include <string_view>

#include "core/devices/usb_device.h"

namespace tr40 {

// What a device page needs, one row per device-strip row.
struct DevicePageRow {
  int32_t LedCount = 0;
  int32_t KeyCount = 0;
  int32_t HasBattery = 0;
  int32_t ClassValue = -1;  // handed to the mouse class
  std::string_view PageLayout;
  std::string_view LightConfig;
};

const std::array<DevicePageRow, 4>& DevicePageRows();

// The slot of the table with these values, or -1.
int FindSlot(int32_t vendorId, int32_t productId, int32_t kind, int32_t subKind);

// Creates the device object of a strip row and sets it up in the order the
// main window does: layout, window, sizes, strip index, battery, class
// set-up, profile id, data name, identity, device number, light
// configuration, then the page. Rows without a class of their own get the
// base class. Null for a row outside the table.
std::unique_ptr<CBrenvikUSBDevice> CreateDeviceForStripRow(int row, HidBackend* backend, DeviceHost* host,
                                                           PageView* page);

}  // namespace tr40
