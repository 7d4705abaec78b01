/*
 * Holds the fixed tables of supported HID interfaces and device-strip classes, each built once on
 * first call as a function-local static and returned by const reference. Paired slot rows name
 * each other through Partner: row 0 has Partner 2 and row 2 has Partner 0, rows 4 and 6 likewise,
 * while the last three rows have HasPartner 0. The strip rows supply the class tags that
 * DeviceNameOfSlot returns, picked by fixed position.
 */
#include "core/link/slot_table.h"

#include "core/link/device_kind.h"

namespace tr40 {
namespace {

// Lets each table row be written as ten values in one call; Present stays 0 and InterfacePath
// stays empty here.
InterfaceSlot Row(uint16_t vid, uint16_t pid, uint16_t iface, uint16_t col, uint16_t kind, uint16_t sub,
                  uint16_t usagePage, uint16_t usage, uint16_t hasPartner, uint16_t partner) {
  InterfaceSlot slot;
  slot.VendorId = vid;
  slot.ProductId = pid;
  slot.Interface = iface;
  slot.Collection = col;
  slot.Kind = kind;
  slot.SubKind = sub;
  slot.UsagePage = usagePage;
  slot.Usage = usage;
  slot.HasPartner = hasPartner;
  slot.Partner = partner;
  return slot;
}

// Every strip row shares this layout file and these control names; only the tag and numbers differ
// between rows.
constexpr std::string_view kItemLayout = "XML\\CustomControlXML\\DeviceOption.xml";
constexpr std::string_view kHeaderControl = "tab_header_device";
constexpr std::string_view kPowerControl = "device_power_switch";

}  // namespace

// The array order matters, since the scan claims interfaces in this order.
const std::array<InterfaceSlot, kSlotCount>& SlotTable() {
  // Keyboard rows take product id 0 like any other value.
  static const std::array<InterfaceSlot, kSlotCount> table = {
      Row(0x320F, 0x0000, 1, 4, 1, kSubKindConfig, 0xFF1C, 0x92, 1, 2),
      Row(0x320F, 0x0000, 0, 3, 1, kSubKindNotify, 0x000C, 0x01, 1, 3),
      Row(0x320F, 0x0000, 1, 4, 9, kSubKindConfig, 0xFF1C, 0x92, 1, 0),
      Row(0x320F, 0x0000, 0, 3, 9, kSubKindNotify, 0x000C, 0x01, 1, 1),
      Row(0x320F, 0x22A4, 1, 2, 2, kSubKindConfig, 0xFF1C, 0x92, 1, 6),
      Row(0x320F, 0x22A4, 0, 3, 2, kSubKindNotify, 0x000C, 0x01, 1, 7),
      Row(0x320F, 0x226F, 1, 2, 6, kSubKindConfig, 0xFF1C, 0x92, 1, 4),
      Row(0x320F, 0x226F, 0, 3, 6, kSubKindNotify, 0x000C, 0x01, 1, 5),
      Row(0x320F, 0x1004, 1, 4, 3, kSubKindConfig, 0xFF1C, 0x92, 0, 0),
      Row(0x320F, 0x1004, 0, 3, 3, kSubKindNotify, 0x000C, 0x01, 0, 0),
      Row(0x0C76, 0x1630, 3, 0, 7, kSubKindConfig, 0x000C, 0x01, 0, 0),
  };
  return table;
}

// Present, InterfacePath, HasPartner and Partner are left out, so a scanned slot with run-time
// state still matches its table row.
bool SameIdentity(const InterfaceSlot& a, const InterfaceSlot& b) {
  return a.VendorId == b.VendorId && a.ProductId == b.ProductId && a.Interface == b.Interface &&
         a.Collection == b.Collection && a.Kind == b.Kind && a.SubKind == b.SubKind && a.UsagePage == b.UsagePage &&
         a.Usage == b.Usage;
}

// The outer braces belong to std::array, and each inner list fills a DeviceStripRow in member
// order; StripSub is 0 in every row.
const std::array<DeviceStripRow, kStripRowCount>& StripRows() {
  static const std::array<DeviceStripRow, kStripRowCount> rows = {{
      {kItemLayout, kHeaderControl, kPowerControl, "mouse", 1, 0x320F, 0x22A4, 2, 0},
      {kItemLayout, kHeaderControl, kPowerControl, "keyboard", 0, 0x320F, 0x0000, 1, 0},
      {kItemLayout, kHeaderControl, kPowerControl, "MousePad", 2, 0x320F, 0x1004, 3, 0},
      {kItemLayout, kHeaderControl, kPowerControl, "HD", 3, 0x0C76, 0x1630, 7, 0},
  }};
  return rows;
}

// Linear search for the first row matching all four keys: (0x320F, 0x22A4, 2, 0) gives 0, and any
// nonzero stripSub gives -1.
int FindStripRow(int32_t vendorId, int32_t productId, int32_t kind, int32_t stripSub) {
  const auto& rows = StripRows();
  for (size_t i = 0; i < rows.size(); ++i) {
    const DeviceStripRow& row = rows[i];
    if (row.VendorId == vendorId && row.ProductId == productId && row.Kind == kind && row.StripSub == stripSub) {
      return static_cast<int>(i);
    }
  }
  return -1;
}

// Chooses the row by kind alone, ignoring the ids; the fixed indexes must follow StripRows' order,
// and a Kind with no case leaves the switch and gives an empty view.
std::string_view DeviceNameOfSlot(const InterfaceSlot& slot) {
  switch (static_cast<DeviceKind>(slot.Kind)) {
    case DeviceKind::MouseCable:
    case DeviceKind::MouseReceiver: return StripRows()[0].ClassTag;
    case DeviceKind::KeyboardCable:
    case DeviceKind::KeyboardReceiver: return StripRows()[1].ClassTag;
    case DeviceKind::MousePad: return StripRows()[2].ClassTag;
    case DeviceKind::Headset: return StripRows()[3].ClassTag;
  }
  return {};
}

}  // namespace tr40
