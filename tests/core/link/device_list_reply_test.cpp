/*
 * Checks the fixed list DeviceListReply returns: five leading values, the last of them the row
 * count, then three values for each strip row, and zeros from there to the end of the reply.
 */
#include "core/link/device_list_reply.h"

#include <gtest/gtest.h>

#include "core/link/slot_table.h"

namespace tr40 {
namespace {

TEST(DeviceListReplyTest, HeaderThenOneTripleByStripRow) {
  const auto reply = DeviceListReply();
  const struct {
    size_t index;
    int32_t value;
  } cases[] = {
      {0, 2},       {1, 3},       {2, 0},  {3, 2}, {4, 4},  // constants, then the row count
      {5, 0x320F},  {6, 0x22A4},  {7, 2},                   // mouse
      {8, 0x320F},  {9, 0x0000},  {10, 1},                  // keyboard
      {11, 0x320F}, {12, 0x1004}, {13, 3},                  // mouse pad
      {14, 0x0C76}, {15, 0x1630}, {16, 7},                  // headset
  };
  for (const auto& c : cases) {
    EXPECT_EQ(reply[c.index], c.value) << "value " << c.index;
  }
}

TEST(DeviceListReplyTest, ZeroAfterTheLastRow) {
  const auto reply = DeviceListReply();
  // The first index after the five leading values and the triples of all rows; nothing past it may
  // be set.
  for (size_t i = 5 + 3 * kStripRowCount; i < reply.size(); ++i) {
    ASSERT_EQ(reply[i], 0) << "value " << i;
  }
}

}  // namespace
}  // namespace tr40
