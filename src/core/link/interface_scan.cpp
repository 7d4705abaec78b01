/*
 * Matches the system's HID interfaces to free slots of the slot table in two stages. First comes a
 * cheap pre-match on the ids parsed from each path's text. Paths that pass are then matched on the
 * attributes and caps learned by opening the interface. When opening is refused for permission,
 * they come from the interface's description instead. A claimed slot is marked in the local copy
 * of taken, so no later interface in the same pass can claim it.
 */
#include "core/link/interface_scan.h"

#include <array>

#include "core/link/hid_device.h"
#include "core/link/hid_path.h"

namespace tr40 {
namespace {

bool PreMatches(const InterfaceSlot& slot, uint16_t vid, uint16_t pid, uint16_t iface, uint16_t col) {
  return slot.VendorId == vid && slot.ProductId == pid && slot.Interface == iface && slot.Collection == col;
}

}  // namespace

std::vector<FoundInterface> ScanSupportedInterfaces(HidBackend& backend) {
  // A value-initialised array is all false: no slot is taken.
  return ScanSupportedInterfaces(backend, std::array<bool, kSlotCount>{});
}

std::vector<FoundInterface> ScanSupportedInterfaces(HidBackend& backend, std::array<bool, kSlotCount> taken,
                                                    bool* listed) {
  const auto& table = SlotTable();
  std::vector<FoundInterface> found;

  HidDevice scanner(&backend);
  const bool enumerated = scanner.Enumerate();
  if (listed != nullptr) *listed = enumerated;
  if (!enumerated) return found;
  while (const char* next = scanner.NextPath()) {
    const std::string path = next;
    const uint16_t vid = PathVendorId(path), pid = PathProductId(path);
    const uint16_t iface = PathInterface(path), col = PathCollection(path);
    bool candidate = false;
    // Skips opening any path that no free slot could want. Interface and collection come only from
    // the path text here and in the second match.
    for (size_t i = 0; i < kSlotCount; ++i) candidate |= !taken[i] && PreMatches(table[i], vid, pid, iface, col);
    if (!candidate) continue;

    HidDevice probe(&backend);
    HidAttributes attributes;
    HidCaps caps;
    OpenError openError = OpenError::None;
    // Only the attributes and caps are needed, so the handle is closed as soon as they are copied.
    if (probe.Open(path, true, false, true, false)) {
      attributes = probe.Attributes;
      caps = probe.Caps;
      probe.Close();
    } else {
      openError = probe.LastOpenError();
      // Any open error other than PermissionDenied drops the interface. A denied one is still
      // matched from its description and reported with that error.
      if (openError != OpenError::PermissionDenied || !probe.DescribePath(path, attributes, caps)) continue;
    }

    for (size_t i = 0; i < kSlotCount; ++i) {
      const InterfaceSlot& slot = table[i];
      // Vendor and product now come from the attributes rather than the path tags.
      if (taken[i] || !PreMatches(slot, attributes.VendorID, attributes.ProductID, iface, col) ||
          slot.UsagePage != caps.UsagePage || slot.Usage != caps.Usage) {
        continue;
      }
      taken[i] = true;
      found.push_back(FoundInterface{static_cast<int>(i), path, attributes.VendorID, attributes.ProductID,
                                     attributes.VersionNumber, openError});
      // One interface claims at most one slot: the first free match in table order.
      break;
    }
  }
  return found;
}

}  // namespace tr40
