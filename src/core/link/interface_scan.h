#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "core/link/hid_backend.h"
#include "core/link/slot_table.h"

namespace tr40 {

// A supported interface found on the bus, matched to its slot.
struct FoundInterface {
  int slot = -1;
  std::string path;
  uint16_t vendorId = 0;
  uint16_t productId = 0;
  uint16_t versionNumber = 0;
  OpenError openError = OpenError::None;  // PermissionDenied: present, but we may not open it
};

// One pass of matching the system's HID interfaces against the slot table, as
// the device scan claims them: the first free slot equal in vendor id, product
// id, interface, collection, usage page and usage takes the interface; an
// interface whose slots are all taken is ignored. Each interface is opened for
// reading to learn its attributes; one that may not be opened is still matched
// from its description and reported with its open error.
std::vector<FoundInterface> ScanSupportedInterfaces(HidBackend& backend);

// The same pass over the slots not yet taken: a slot marked in taken is
// neither matched nor claimed. listed, when given, says whether the system's
// interfaces could be listed at all.
std::vector<FoundInterface> ScanSupportedInterfaces(HidBackend& backend, std::array<bool, kSlotCount> taken,
                                                    bool* listed = nullptr);

}  // namespace tr40
