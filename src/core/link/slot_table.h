#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace tr40 {

inline constexpr uint16_t kSubKindConfig = 0;
inline constexpr uint16_t kSubKindNotify = 0xFF;

// One supported HID interface. The first eleven fields describe it; Present
// and InterfacePath are the run-time state of the main window's copy.
struct InterfaceSlot {
  uint16_t VendorId = 0;
  uint16_t ProductId = 0;
  uint16_t Interface = 0;
  uint16_t Collection = 0;
  uint16_t Kind = 0;
  uint16_t SubKind = 0;
  uint16_t Present = 0;
  uint16_t UsagePage = 0;
  uint16_t Usage = 0;
  uint16_t HasPartner = 0;
  uint16_t Partner = 0;
  std::string InterfacePath;
};

inline constexpr size_t kSlotCount = 11;
// The supported interfaces, in the order the scan claims them.
const std::array<InterfaceSlot, kSlotCount>& SlotTable();

// Device identity: every field but the path and the run-time state.
bool SameIdentity(const InterfaceSlot& a, const InterfaceSlot& b);

// One device class as the device strip shows it.
struct DeviceStripRow {
  std::string_view ItemLayout;
  std::string_view HeaderControl;
  std::string_view PowerControl;
  std::string_view ClassTag;  // also the device's data folder name
  int32_t DeviceNumber = 0;
  int32_t VendorId = 0;
  int32_t ProductId = 0;
  int32_t Kind = 0;
  int32_t StripSub = 0;
};

inline constexpr size_t kStripRowCount = 4;
const std::array<DeviceStripRow, kStripRowCount>& StripRows();

// The strip row of a device (by vendor id, product id, kind and strip sub), or -1.
int FindStripRow(int32_t vendorId, int32_t productId, int32_t kind, int32_t stripSub);

// The data folder name ("mouse", "keyboard", "MousePad", "HD") of a slot's
// device: receiver kinds take the name of their cable kind. Empty when none.
std::string_view DeviceNameOfSlot(const InterfaceSlot& slot);

}  // namespace tr40
