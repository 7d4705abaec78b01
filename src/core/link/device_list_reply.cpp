/*
 * Builds the device-list reply: fixed header values, the strip-row count, then each row's three
 * values, leaving the rest zero.
 */
#include "core/link/device_list_reply.h"

#include "core/link/slot_table.h"

namespace tr40 {

std::array<int32_t, kDeviceListReplyLength> DeviceListReply() {
  std::array<int32_t, kDeviceListReplyLength> reply{};
  reply[0] = 2;
  reply[1] = 3;
  reply[2] = 0;
  reply[3] = 2;
  const auto& rows = StripRows();
  reply[4] = static_cast<int32_t>(rows.size());
  // 4 rows of 3 values end at value 16, far inside the 256.
  static_assert(5 + 3 * kStripRowCount <= kDeviceListReplyLength);
  // Row r starts at 5 + 3r, so row 1 fills values 8, 9 and 10.
  for (size_t r = 0; r < rows.size(); ++r) {
    reply[5 + 3 * r] = rows[r].VendorId;
    reply[6 + 3 * r] = rows[r].ProductId;
    reply[7 + 3 * r] = rows[r].Kind;
  }
  return reply;
}

}  // namespace tr40
