/*
 * Simulates a device's side of the 64-byte command protocol over a set of byte regions.
 * HandleRequest screens each frame for size, report id, the drop fault, the receiver link, the
 * checksum and refused codes. It then lets Execute route the command through kRegionCommands to a
 * region read or write, and last applies the bad-echo fault. The macro region's visible length
 * follows header byte 6, so writing the header changes which macro addresses are reachable.
 */
#include "sim/firmware.h"

#include <algorithm>
#include <utility>

#include "core/link/command_frame.h"
#include "sim/factory_defaults.h"

namespace tr40::sim {
namespace {

// Which region a command reaches, and which way the bytes go.
struct RegionCommand {
  uint8_t code;
  Region region;
  bool write;
};

// A command reaches only the region and direction listed here. Status and the LED table can only
// be read, while light frames, macros and shoot data can only be written. Codes absent here and
// from Execute's switch are refused.
constexpr std::array<RegionCommand, 13> kRegionCommands = {{
    {command::kReadDeviceHeader, Region::Header, false},
    {command::kWriteDeviceHeader, Region::Header, true},
    {command::kReadMemory, Region::Memory, false},
    {command::kWriteMemory, Region::Memory, true},
    {command::kReadConfigBlock, Region::Config, false},
    {command::kWriteConfigBlock, Region::Config, true},
    {command::kReadIndexedBlock, Region::Indexed, false},
    {command::kWriteIndexedBlock, Region::Indexed, true},
    {command::kStreamLightFrame, Region::LightFrame, true},
    {command::kWriteMacroData, Region::Macro, true},
    {command::kWriteShootData, Region::Shoot, true},
    {command::kReadStatus, Region::Status, false},
    {command::kReadConfigThird, Region::LedTable, false},
}};

constexpr uint8_t kStatusOk = 0x00;
constexpr uint8_t kReceiverLinked = 0xFF;

// A command byte that is not the request's, and not the receiver's "not linked" either.
uint8_t WrongEcho(uint8_t code) {
  // The uint8_t wraps, so 0xFF gives 0x00. Skipping the link query code keeps a bad echo from
  // looking like the receiver's not-linked answer.
  auto other = static_cast<uint8_t>(code + 1);
  if (other == command::kDeviceIsLink) ++other;
  return other;
}

}  // namespace

std::string_view RegionName(Region region) {
  switch (region) {
    case Region::Header:
      return "header";
    case Region::Memory:
      return "memory";
    case Region::Config:
      return "config";
    case Region::LedTable:
      return "ledTable";
    case Region::Indexed:
      return "indexed";
    case Region::Macro:
      return "macro";
    case Region::Shoot:
      return "shoot";
    case Region::Status:
      return "status";
    case Region::LightFrame:
      break;
  }
  return "lightFrame";
}

DeviceFirmware::DeviceFirmware(Model model)
    : model_(model),
      header_(FactoryHeader(model)),
      memory_(FactoryMemory(model)),
      config_(FactoryKeyTable(model)),
      ledTable_(FactoryLedTable(model)),
      indexed_(kIndexedSize, 0),
      macro_(kMacroCapacity, 0),
      shoot_(kShootSize, 0),
      status_(FactoryStatus(model)),
      lightFrame_(kLightFrameSize, 0) {}

std::span<uint8_t> DeviceFirmware::region(Region region) {
  // The mutable overload reuses the const switch. The span points into this object's own vectors,
  // which are not const.
  const std::span<const uint8_t> bytes = std::as_const(*this).region(region);
  return {const_cast<uint8_t*>(bytes.data()), bytes.size()};
}

std::span<const uint8_t> DeviceFirmware::region(Region region) const {
  switch (region) {
    case Region::Header:
      return header_;
    case Region::Memory:
      return memory_;
    case Region::Config:
      return config_;
    case Region::LedTable:
      return ledTable_;
    case Region::Indexed:
      return indexed_;
    case Region::Macro:
      // macro_ holds 255 × 128 bytes, the most header byte 6 can name, so first() stays in range.
      // The factory value 16 exposes 2048 bytes, and models whose byte 6 is 0 expose none.
      return std::span<const uint8_t>(macro_).first(header_[6] * kMacroUnit);
    case Region::Shoot:
      return shoot_;
    case Region::Status:
      return status_;
    case Region::LightFrame:
      break;
  }
  return lightFrame_;
}

std::optional<std::array<uint8_t, 64>> DeviceFirmware::HandleRequest(PathKind path, std::span<const uint8_t> request) {
  if (request.size() != kFrameSize || request[0] != kCommandReportId) return std::nullopt;
  if (faults_.dropResponses > 0) {
    --faults_.dropResponses;
    return std::nullopt;
  }

  CommandFrame in;
  std::copy(request.begin(), request.end(), in.bytes.begin());
  CommandFrame answer;
  answer.bytes[0] = in.bytes[0];
  // The answer echoes the report id and bytes 3 to 6 of the request, which include the command
  // code. The status goes in byte 7.
  std::copy(in.bytes.begin() + 3, in.bytes.begin() + 7, answer.bytes.begin() + 3);

  // An unlinked receiver answers every command except the link query with the link query code,
  // before the checksum is checked.
  if (path == PathKind::Receiver && !linked_ && in.Code() != command::kDeviceIsLink) {
    // The receiver answers for a wireless device that sleeps or is out of range.
    answer.bytes[3] = command::kDeviceIsLink;
  } else if (in.Code() != command::kLinkUpNotice && !in.ChecksumValid()) {
    answer.bytes[7] = kStatusBadChecksum;
  } else if (auto refused = faults_.refuse.find(in.Code()); refused != faults_.refuse.end()) {
    answer.bytes[7] = refused->second;
  } else {
    answer.bytes[7] = Execute(path, in, answer);
  }

  // The bad echo overrides every outcome, refusals and checksum errors included. The checksum is
  // sealed after it, so the host gets a well-formed frame carrying the wrong command.
  if (faults_.badEcho > 0) {
    --faults_.badEcho;
    answer.bytes[3] = WrongEcho(in.Code());
  }
  answer.SealChecksum();
  return answer.bytes;
}

uint8_t DeviceFirmware::Execute(PathKind path, const CommandFrame& request, CommandFrame& answer) {
  const uint8_t code = request.Code();
  switch (code) {
    case command::kBeginTransfer:
    case command::kEndTransfer:
    case command::kLinkUpNotice:
      return kStatusOk;
    case command::kEnterLightControl:
      lightControl_ = true;
      return kStatusOk;
    case command::kDeviceIsLink:
      // Only the receiver knows this question; the device itself refuses it.
      if (path != PathKind::Receiver) return kStatusRefused;
      answer.Data()[0] = linked_ ? kReceiverLinked : 0x00;
      return kStatusOk;
    default:
      break;
  }

  const auto route = std::find_if(kRegionCommands.begin(), kRegionCommands.end(),
                                  [code](const RegionCommand& entry) { return entry.code == code; });
  if (route == kRegionCommands.end()) return kStatusRefused;

  const size_t length = request.Length();
  const size_t address = request.Address();
  const std::span<uint8_t> target = region(route->region);
  // A transfer must fit both one frame's data and the region. For a 512-byte region, address 500
  // with length 12 passes, while length 13 is refused.
  if (length > kFrameDataSize || address + length > target.size()) return kStatusRefused;

  if (route->write) {
    std::copy_n(request.Data(), length, target.begin() + static_cast<std::ptrdiff_t>(address));
    // Only a chunk at address 0 counts as a new frame, so a frame sent in several chunks is
    // counted once.
    if (route->region == Region::LightFrame && address == 0) ++lightFrames_;
  } else {
    std::copy_n(target.begin() + static_cast<std::ptrdiff_t>(address), length, answer.Data());
  }
  return kStatusOk;
}

}  // namespace tr40::sim
