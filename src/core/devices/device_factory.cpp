/*
 * Builds the device object for a strip row from two fixed tables and finds interface slots by
 * their identity. DevicePageRows holds page data: LED and key counts, a battery flag, a mouse
 * class value, a layout file and a light configuration. CreateDeviceForStripRow reads the strip
 * row and the page row at the same index, so both tables must keep the same row order. The strip
 * row's vendor, product, kind and sub-kind then pick the identity from SlotTable through FindSlot.
 */
#include "core/devices/device_factory.h"

#include "core/devices/headset/headset_device.h"
#include "core/devices/keyboard/keyboard_device.h"
#include "core/devices/mouse/mouse_device.h"
#include "core/devices/pad/mouse_pad_device.h"
#include "core/link/device_kind.h"

namespace tr40 {

// The table is a function-local static, built once on first call, so the returned reference stays
// valid for the whole run.
const std::array<DevicePageRow, 4>& DevicePageRows() {
  // Fields follow DevicePageRow's order; for example row 0 gives LedCount 15, KeyCount 11,
  // HasBattery 1 and ClassValue -1.
  static const std::array<DevicePageRow, 4> rows = {{
      {15, 11, 1, -1, "XML\\DeviceXml\\mousedevice.xml", "orvix_light"},
      {170, 170, 0, -1, "XML\\DeviceXml\\keyboarddevice.xml", "orvix_light"},
      {15, 0, 0, -1, "XML\\DeviceXml\\mousepaddevice.xml", "orvix_light"},
      {13, 0, 0, -1, "XML\\DeviceXml\\ra6533device.xml", "orvix_light"},
  }};
  return rows;
}

// Linear scan that needs all four values to match; with duplicate entries the lowest index wins.
int FindSlot(int32_t vendorId, int32_t productId, int32_t kind, int32_t subKind) {
  const auto& table = SlotTable();
  for (size_t i = 0; i < table.size(); ++i) {
    const InterfaceSlot& slot = table[i];
    if (slot.VendorId == vendorId && slot.ProductId == productId && slot.Kind == kind && slot.SubKind == subKind) {
      return static_cast<int>(i);
    }
  }
  return -1;
}

std::unique_ptr<CBrenvikUSBDevice> CreateDeviceForStripRow(int row, HidBackend* backend, DeviceHost* host,
                                                           PageView* page) {
  if (row < 0 || static_cast<size_t>(row) >= StripRows().size()) return nullptr;
  const DeviceStripRow& strip = StripRows()[static_cast<size_t>(row)];
  const DevicePageRow& layout = DevicePageRows()[static_cast<size_t>(row)];

  std::unique_ptr<CBrenvikUSBDevice> device;
  // Keeps a typed pointer before ownership moves into the base-class pointer, so the class-only
  // field can still be set further down.
  CBrenvikMouseDevice* mouse = nullptr;
  if (strip.Kind == static_cast<int32_t>(DeviceKind::MouseCable)) {
    auto created = std::make_unique<CBrenvikMouseDevice>(backend);
    mouse = created.get();
    device = std::move(created);
  } else if (strip.Kind == static_cast<int32_t>(DeviceKind::KeyboardCable)) {
    device = std::make_unique<CBrenvikKeyboardDevice>(backend);
  } else if (strip.Kind == static_cast<int32_t>(DeviceKind::MousePad)) {
    device = std::make_unique<CBrenvikMousePadDevice>(backend);
  } else if (strip.Kind == static_cast<int32_t>(DeviceKind::Headset)) {
    device = std::make_unique<CBrenvikRA6533Device>(backend);
  } else {
    device = std::make_unique<CBrenvikUSBDevice>(backend);
  }
  device->SetPage(page);
  device->PageLayoutFile = std::string(layout.PageLayout);
  device->SetHost(host);
  device->KeyCount = layout.KeyCount;
  device->SetLedCount(layout.LedCount);
  // The headset is never reached through a receiver, so nothing ever asks
  // for its strip index.
  if (strip.Kind != static_cast<int32_t>(DeviceKind::Headset)) device->StripIndex = row;
  device->SetHasBattery(layout.HasBattery != 0);
  if (mouse != nullptr) mouse->PageRowValue = layout.ClassValue;
  device->ProfileId.clear();
  device->DataName = std::string(strip.ClassTag);
  // The strip row's StripSub is matched against the slot's SubKind; with no match the device keeps
  // its default identity.
  const int slot = FindSlot(strip.VendorId, strip.ProductId, strip.Kind, strip.StripSub);
  if (slot >= 0) device->SetIdentity(SlotTable()[static_cast<size_t>(slot)]);
  device->SetDeviceNumber(strip.DeviceNumber);
  device->LightConfigName = std::string(layout.LightConfig);
  // InitPage runs last, after every field above is set.
  device->InitPage();
  return device;
}

}  // namespace tr40
