/*
 * Checks the command frame three ways: the request layout that Request builds, the 16-bit checksum
 * that SealChecksum stores low byte first in bytes 1 and 2 and ChecksumValid checks again, and the
 * spacing of the hex dump of one 32-byte half.
 */
#include "core/link/command_frame.h"

#include <gtest/gtest.h>

namespace tr40 {
namespace {

// With no length, address or data, the command byte 0x01 is the only nonzero byte counted, so the
// checksum is 1.
TEST(CommandFrameTest, BeginTransferCarriesChecksumOne) {
  CommandFrame frame = CommandFrame::Request(command::kBeginTransfer);
  frame.SealChecksum();
  EXPECT_EQ(frame.bytes[0], 0x04);
  EXPECT_EQ(frame.bytes[1], 0x01);
  EXPECT_EQ(frame.bytes[2], 0x00);
  EXPECT_EQ(frame.bytes[3], 0x01);
  for (size_t i = 4; i < kFrameSize; ++i) EXPECT_EQ(frame.bytes[i], 0) << i;
}

TEST(CommandFrameTest, ChecksumSumsBytesThreeToEndAndDropsHighBits) {
  CommandFrame frame = CommandFrame::Request(command::kWriteMemory, 56, 0x1234);
  for (size_t i = 0; i < kFrameDataSize; ++i) frame.Data()[i] = 0xFF;
  frame.SealChecksum();
  // Byte 3 holds the command, byte 4 the length, bytes 5 and 6 the address low byte first, and
  // data follows from byte 8: 6 + 56 + 52 + 18 + 14280 = 14412, so byte 1 is 0x4C and byte 2 is
  // 0x38.
  const uint32_t sum = 0x06 + 56 + 0x34 + 0x12 + 56 * 0xFF;
  EXPECT_EQ(frame.ComputeChecksum(), sum & 0xFFFF);
  EXPECT_EQ(frame.bytes[1], sum & 0xFF);
  EXPECT_EQ(frame.bytes[2], (sum >> 8) & 0xFF);
  EXPECT_TRUE(frame.ChecksumValid());
  // Flipping one bit in the last byte must break validity, so the sum reaches to the frame's end.
  frame.bytes[63] ^= 1;
  EXPECT_FALSE(frame.ChecksumValid());
}

TEST(CommandFrameTest, DumpUsesThreeThenTwoBlanksBetweenGroups) {
  uint8_t bytes[32];
  for (uint8_t i = 0; i < 32; ++i) bytes[i] = i;
  EXPECT_EQ(FormatFrameHalf(bytes),
            "00 01 02 03   04 05 06 07   08 09 0a 0b   0c 0d 0e 0f  10 11 12 13  14 15 16 17  18 19 1a 1b  1c 1d 1e 1f");
}

}  // namespace
}  // namespace tr40
