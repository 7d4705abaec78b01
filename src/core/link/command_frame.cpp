/*
 * Builds and checks the 64-byte command reports. Request sets the report id, command byte, length
 * and little-endian address. SealChecksum then stores the 16-bit sum of bytes 3..63 in bytes 1 and
 * 2, and ChecksumValid recomputes that sum and compares it with those two bytes. FormatFrameHalf
 * renders 32 bytes of a frame for the debug dump.
 */
#include "core/link/command_frame.h"

#include <cstdio>

namespace tr40 {

CommandFrame CommandFrame::Request(uint8_t code, uint8_t length, uint16_t address) {
  CommandFrame frame;
  frame.bytes[0] = kCommandReportId;
  frame.bytes[3] = code;
  frame.SetLengthAndAddress(length, address);
  return frame;
}

// The address goes in little-endian order: 0x1234 puts 0x34 in byte 5 and 0x12 in byte 6.
void CommandFrame::SetLengthAndAddress(uint8_t length, uint16_t address) {
  bytes[4] = length;
  bytes[5] = static_cast<uint8_t>(address & 0xFF);
  bytes[6] = static_cast<uint8_t>(address >> 8);
}

// The sum starts at byte 3, so the report id and the two checksum bytes stay out of it, and
// sealing does not change it. At most 61 × 255 = 15555, so the mask never drops anything.
uint16_t FrameChecksum(std::span<const uint8_t, kFrameSize> frame) {
  uint32_t sum = 0;
  for (size_t i = 3; i < kFrameSize; ++i) sum += frame[i];
  return static_cast<uint16_t>(sum & 0xFFFFu);
}

uint16_t CommandFrame::ComputeChecksum() const { return FrameChecksum(bytes); }

// Any change to bytes 3..63 after this call needs another seal, or ChecksumValid fails on the
// changed frame.
void CommandFrame::SealChecksum() {
  const uint16_t sum = ComputeChecksum();
  bytes[1] = static_cast<uint8_t>(sum & 0xFF);
  bytes[2] = static_cast<uint8_t>(sum >> 8);
}

bool CommandFrame::ChecksumValid() const {
  return ComputeChecksum() == static_cast<uint16_t>(bytes[1] | bytes[2] << 8);
}

// Reads 32 bytes from b; callers pass frame and frame + 32. The line is 105 characters, which fits
// in 128.
std::string FormatFrameHalf(const uint8_t* b) {
  char line[128];
  std::snprintf(line, sizeof line,
                "%02x %02x %02x %02x   %02x %02x %02x %02x   %02x %02x %02x %02x   %02x %02x %02x %02x  "
                "%02x %02x %02x %02x  %02x %02x %02x %02x  %02x %02x %02x %02x  %02x %02x %02x %02x",
                b[0], b[1], b[2], b[3], b[4], b[5], b[6], b[7], b[8], b[9], b[10], b[11], b[12], b[13], b[14], b[15],
                b[16], b[17], b[18], b[19], b[20], b[21], b[22], b[23], b[24], b[25], b[26], b[27], b[28], b[29],
                b[30], b[31]);
  return line;
}

}  // namespace tr40
