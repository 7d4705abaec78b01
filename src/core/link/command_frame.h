#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

namespace tr40 {

inline constexpr size_t kFrameSize = 64;
inline constexpr size_t kFrameDataOffset = 8;
inline constexpr size_t kFrameDataSize = 56;
inline constexpr uint8_t kCommandReportId = 0x04;
inline constexpr uint8_t kStatusRefused = 0xFF;
inline constexpr uint8_t kStatusBadChecksum = 0xFE;

// Command codes of the configuration interface.
namespace command {
inline constexpr uint8_t kBeginTransfer = 0x01;
inline constexpr uint8_t kEndTransfer = 0x02;
inline constexpr uint8_t kReadDeviceHeader = 0x03;
inline constexpr uint8_t kWriteDeviceHeader = 0x04;
inline constexpr uint8_t kReadMemory = 0x05;
inline constexpr uint8_t kWriteMemory = 0x06;
inline constexpr uint8_t kReadConfigBlock = 0x07;
inline constexpr uint8_t kWriteConfigBlock = 0x09;
inline constexpr uint8_t kReadIndexedBlock = 0x0A;
inline constexpr uint8_t kWriteIndexedBlock = 0x0B;
inline constexpr uint8_t kStreamLightFrame = 0x12;
inline constexpr uint8_t kWriteMacroData = 0x15;
inline constexpr uint8_t kWriteShootData = 0x17;
inline constexpr uint8_t kLinkUpNotice = 0x19;
inline constexpr uint8_t kReadStatus = 0x1A;
inline constexpr uint8_t kReadConfigThird = 0x1B;
inline constexpr uint8_t kEnterLightControl = 0x1C;
inline constexpr uint8_t kDeviceIsLink = 0xAA;
}  // namespace command

// The 64-byte report of the command protocol, request and answer alike:
// report id, 16-bit checksum, command, length, 16-bit address, status, data.
struct CommandFrame {
  std::array<uint8_t, kFrameSize> bytes{};

  // A request with the report id, command, length and address set; no checksum yet.
  static CommandFrame Request(uint8_t code, uint8_t length = 0, uint16_t address = 0);

  uint8_t Code() const { return bytes[3]; }
  uint8_t Length() const { return bytes[4]; }
  uint16_t Address() const { return static_cast<uint16_t>(bytes[5] | bytes[6] << 8); }
  uint8_t Status() const { return bytes[7]; }
  uint8_t* Data() { return bytes.data() + kFrameDataOffset; }
  const uint8_t* Data() const { return bytes.data() + kFrameDataOffset; }

  void SetLengthAndAddress(uint8_t length, uint16_t address);
  // Sum of bytes 3..63, low 16 bits.
  uint16_t ComputeChecksum() const;
  void SealChecksum();
  bool ChecksumValid() const;
};

uint16_t FrameChecksum(std::span<const uint8_t, kFrameSize> frame);

// One debug line of 32 frame bytes in the dump format of the exchange:
// "04 01 00 01   00 00 00 00   ..." (three blanks between the first four
// groups, two between the last four).
std::string FormatFrameHalf(const uint8_t* bytes32);

}  // namespace tr40
