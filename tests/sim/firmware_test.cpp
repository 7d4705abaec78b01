/*
 * Tests DeviceFirmware, which takes a 64-byte command frame arriving by cable or by receiver and
 * returns an answer frame or nothing. On the way it reads and writes its regions. Answers echo the
 * request's report id, a command byte and bytes 4 to 6, carry a status in byte 7 and a valid
 * checksum, and hold any data from byte 8. Parameterized tests reach the last bytes of every
 * region, send requests that must be refused without change, and check each model's factory header
 * and sizes. Single tests cover light control, the macro capacity set by the header and how the
 * receiver answers when unlinked.
 */
#include "sim/firmware.h"

#include <gtest/gtest.h>

#include <ostream>
#include <vector>

#include "core/link/command_frame.h"
#include "sim/models.h"
#include "sim/test_frames.h"

namespace tr40::sim {
namespace {

using frames::Pattern;
using frames::Request;

// Everything a request could change, to prove that it changed nothing.
struct Snapshot {
  // One copy of each region, in the order of kAllRegions.
  std::vector<std::vector<uint8_t>> regions;
  uint32_t lightFrames = 0;
  bool lightControl = false;

  explicit Snapshot(const DeviceFirmware& firmware)
      : lightFrames(firmware.light_frames()), lightControl(firmware.light_control()) {
    for (Region region : kAllRegions) {
      const auto bytes = firmware.region(region);
      regions.emplace_back(bytes.begin(), bytes.end());
    }
  }
  // The defaulted equality compares the regions, the frame count and the control flag member by
  // member.
  bool operator==(const Snapshot&) const = default;
};

// Copies a region's bytes into a vector so the copy stays fixed while later requests change the
// region.
std::vector<uint8_t> Bytes(const DeviceFirmware& firmware, Region region) {
  const auto bytes = firmware.region(region);
  return {bytes.begin(), bytes.end()};
}

// The parts of an answer every request gets: echo, status, a valid checksum.
void ExpectAnswer(const std::array<uint8_t, 64>& request, const std::optional<std::array<uint8_t, 64>>& answer,
                  uint8_t status, uint8_t echo) {
  ASSERT_TRUE(answer.has_value());
  CommandFrame frame{*answer};
  EXPECT_EQ(frame.bytes[0], request[0]);
  // Byte 3 is normally the command code but is 0xAA when an unlinked receiver answers, so callers
  // pass the expected echo separately.
  EXPECT_EQ(frame.bytes[3], echo);
  EXPECT_EQ(frame.bytes[4], request[4]);
  EXPECT_EQ(frame.bytes[5], request[5]);
  EXPECT_EQ(frame.bytes[6], request[6]);
  EXPECT_EQ(frame.Status(), status);
  EXPECT_TRUE(frame.ChecksumValid());
}

// One access at the far end of each region, so an off-by-one in a size shows.
struct RegionAccess {
  uint8_t code;
  Region region;
  bool write;
  uint16_t address;
  // Lengths go up to 56, the data room of a 64-byte frame after its 8 leading bytes; a length of
  // 57 is refused.
  uint8_t length;
};

// Test names: read_header, write_lightFrame, ...
void PrintTo(const RegionAccess& access, std::ostream* out) {
  *out << (access.write ? "write_" : "read_") << RegionName(access.region);
}

class RegionAccessTest : public ::testing::TestWithParam<RegionAccess> {};

TEST_P(RegionAccessTest, ReachesTheLastBytesOfItsRegion) {
  const RegionAccess& access = GetParam();
  DeviceFirmware firmware(Model::Mouse);
  // Distinct contents so that a read from the wrong place shows.
  const std::vector<uint8_t> fill = Pattern(firmware.region(access.region).size(), 0x05);
  // The header keeps its built contents. Every other region gets a pattern starting at 0x05, so a
  // read from a wrong offset shows.
  if (access.region != Region::Header) std::copy(fill.begin(), fill.end(), firmware.region(access.region).begin());
  // This is the region before the request. A write patches it below, and a read must leave it
  // unchanged.
  std::vector<uint8_t> expected = Bytes(firmware, access.region);

  const std::vector<uint8_t> data = Pattern(access.length);
  const auto request =
      Request(access.code, access.length, access.address, access.write ? data : std::vector<uint8_t>{});
  const auto answer = firmware.HandleRequest(PathKind::Cable, request);
  ExpectAnswer(request, answer, 0x00, access.code);

  if (access.write) {
    std::copy(data.begin(), data.end(), expected.begin() + access.address);
  } else {
    // Read data starts at byte 8, and every answer byte after it must be zero.
    const std::vector<uint8_t> read(answer->begin() + 8, answer->begin() + 8 + access.length);
    EXPECT_EQ(read, std::vector<uint8_t>(expected.begin() + access.address,
                                         expected.begin() + access.address + access.length));
    EXPECT_TRUE(std::all_of(answer->begin() + 8 + access.length, answer->end(), [](uint8_t b) { return b == 0; }));
  }
  EXPECT_EQ(Bytes(firmware, access.region), expected);
}

// Each access ends exactly on its region's last byte. The memory read covers 1000 + 24 = 1024
// bytes. The macro write ends at 2040 + 8 = 2048, which is 16 units of 128. The shoot write ends
// at 4040 + 56 = 4096.
INSTANTIATE_TEST_SUITE_P(
    Mouse, RegionAccessTest,
    ::testing::Values(
        RegionAccess{0x03, Region::Header, false, 0, 34}, RegionAccess{0x04, Region::Header, true, 28, 6},
        RegionAccess{0x05, Region::Memory, false, 1000, 24}, RegionAccess{0x06, Region::Memory, true, 968, 56},
        RegionAccess{0x07, Region::Config, false, 504, 8}, RegionAccess{0x09, Region::Config, true, 456, 56},
        RegionAccess{0x0A, Region::Indexed, false, 2536, 24}, RegionAccess{0x0B, Region::Indexed, true, 2504, 56},
        RegionAccess{0x12, Region::LightFrame, true, 456, 56}, RegionAccess{0x15, Region::Macro, true, 2040, 8},
        RegionAccess{0x17, Region::Shoot, true, 4040, 56}, RegionAccess{0x1A, Region::Status, false, 0, 6},
        RegionAccess{0x1B, Region::LedTable, false, 488, 24}),
    ::testing::PrintToStringParamName());

// Requests that must be turned away without touching anything.
struct Refusal {
  const char* name;
  Model model;
  uint8_t code;
  uint8_t length;
  uint16_t address;
  // When false, the request is sent without a valid checksum, and the firmware answers such
  // requests with 0xFE.
  bool sealed;
  uint8_t status;
};

void PrintTo(const Refusal& refusal, std::ostream* out) { *out << refusal.name; }

class RefusalTest : public ::testing::TestWithParam<Refusal> {};

// A refused request gets its status, all-zero data and no change to any region or to the light
// state. The 56 pattern bytes are sent even for reads, so a stray write would show.
TEST_P(RefusalTest, AnswersWithStatusAndChangesNothing) {
  const Refusal& refusal = GetParam();
  DeviceFirmware firmware(refusal.model);
  const Snapshot before(firmware);
  const auto request = Request(refusal.code, refusal.length, refusal.address, Pattern(56), refusal.sealed);
  const auto answer = firmware.HandleRequest(PathKind::Cable, request);
  ExpectAnswer(request, answer, refusal.status, refusal.code);
  EXPECT_TRUE(std::all_of(answer->begin() + 8, answer->end(), [](uint8_t b) { return b == 0; }));
  EXPECT_EQ(Snapshot(firmware), before);
}

// Most cases overrun their region by at least one byte: 28 + 8 = 36 past the 34-byte header, 1023
// + 2 = 1025 past mouse memory, 2520 + 56 = 2576 past the 2560-byte indexed region, and 2040 + 16
// = 2056 past the 2048-byte macro region. The others use an unknown command code, the receiver
// query 0xAA on the cable, a length of 57, or a bad checksum. A bad checksum gives 0xFE instead of
// 0xFF.
INSTANTIATE_TEST_SUITE_P(Firmware, RefusalTest,
                         ::testing::Values(Refusal{"HeaderWritePastEnd", Model::Mouse, 0x04, 8, 28, true, 0xFF},
                                           Refusal{"MouseMemoryPastEnd", Model::Mouse, 0x06, 2, 1023, true, 0xFF},
                                           Refusal{"KeyboardMemoryIsHalfAsLarge", Model::Keyboard, 0x06, 16, 512, true,
                                                   0xFF},
                                           Refusal{"ConfigSecondBlock", Model::Mouse, 0x09, 24, 512, true, 0xFF},
                                           Refusal{"IndexedPastEnd", Model::Mouse, 0x0B, 56, 2520, true, 0xFF},
                                           Refusal{"MacroPastHeaderCapacity", Model::Mouse, 0x15, 16, 2040, true, 0xFF},
                                           Refusal{"PadHasNoMacroMemory", Model::Pad, 0x15, 1, 0, true, 0xFF},
                                           Refusal{"ShootPastEnd", Model::Mouse, 0x17, 56, 4056, true, 0xFF},
                                           Refusal{"StatusPastEnd", Model::Mouse, 0x1A, 7, 0, true, 0xFF},
                                           Refusal{"LightFramePastEnd", Model::Mouse, 0x12, 1, 512, true, 0xFF},
                                           Refusal{"LengthAboveFrameData", Model::Mouse, 0x06, 57, 0, true, 0xFF},
                                           Refusal{"UnknownCommand", Model::Mouse, 0x08, 0, 0, true, 0xFF},
                                           Refusal{"ReceiverQuestionOnCable", Model::Mouse, 0xAA, 0, 0, true, 0xFF},
                                           Refusal{"BadChecksumWrite", Model::Mouse, 0x06, 8, 0, false, 0xFE},
                                           Refusal{"BadChecksumLightControl", Model::Mouse, 0x1C, 0, 0, false, 0xFE}),
                         [](const ::testing::TestParamInfo<Refusal>& param) { return std::string(param.param.name); });

// The link-up notice 0x19 is answered without a valid checksum, unlike the write and light-control
// commands in the refusal cases.
TEST(FirmwareTest, LinkUpNoticeNeedsNoChecksum) {
  DeviceFirmware firmware(Model::Mouse);
  const auto request = Request(0x19, 0, 0, {}, false);
  ExpectAnswer(request, firmware.HandleRequest(PathKind::Cable, request), 0x00, 0x19);
}

// Commands 0x01 and 0x02 are only acknowledged: they get status 0 and nothing in the snapshot
// changes.
TEST(FirmwareTest, TransferBracketsAreAcknowledged) {
  DeviceFirmware firmware(Model::Keyboard);
  const Snapshot before(firmware);
  for (uint8_t code : {uint8_t{0x01}, uint8_t{0x02}}) {
    const auto request = Request(code);
    ExpectAnswer(request, firmware.HandleRequest(PathKind::Cable, request), 0x00, code);
  }
  EXPECT_EQ(Snapshot(firmware), before);
}

TEST(FirmwareTest, LightControlAndFrameCounting) {
  DeviceFirmware firmware(Model::Keyboard);
  EXPECT_FALSE(firmware.light_control());
  ASSERT_TRUE(firmware.HandleRequest(PathKind::Cable, Request(0x1C)));
  EXPECT_TRUE(firmware.light_control());

  // Two frames of two chunks each: only the chunk at address 0 starts a frame.
  for (int frame = 0; frame < 2; ++frame) {
    ASSERT_TRUE(firmware.HandleRequest(PathKind::Cable, Request(0x12, 56, 0, Pattern(56))));
    ASSERT_TRUE(firmware.HandleRequest(PathKind::Cable, Request(0x12, 56, 56, Pattern(56))));
  }
  // Four chunks were sent, two of them at address 0, so the counter reads 2.
  EXPECT_EQ(firmware.light_frames(), 2u);
}

// The macro region holds header byte 6 units of 128 bytes, so 16 units give 2048 bytes. After a
// full 34-byte header write sets byte 6 to 1, the region shrinks to 128 bytes. An access at 120 +
// 8 = 128 then fits, while one at 128 is refused.
TEST(FirmwareTest, MacroRegionFollowsHeaderCapacity) {
  DeviceFirmware firmware(Model::Mouse);
  EXPECT_EQ(firmware.region(Region::Macro).size(), 16u * 128u);
  std::vector<uint8_t> header = Bytes(firmware, Region::Header);
  header[6] = 1;
  ASSERT_EQ(firmware.HandleRequest(PathKind::Cable, Request(0x04, 34, 0, header))->at(7), 0x00);
  EXPECT_EQ(firmware.HandleRequest(PathKind::Cable, Request(0x15, 8, 120))->at(7), 0x00);
  EXPECT_EQ(firmware.HandleRequest(PathKind::Cable, Request(0x15, 8, 128))->at(7), 0xFF);
}

// On the receiver path, the 0xAA query answers with status 0 and reports the link in data byte 8:
// 0xFF when linked, 0x00 when not.
TEST(FirmwareTest, ReceiverReportsWhetherTheDeviceIsLinked) {
  DeviceFirmware firmware(Model::Mouse);
  const auto question = Request(0xAA);
  for (bool linked : {true, false}) {
    firmware.set_linked(linked);
    const auto answer = firmware.HandleRequest(PathKind::Receiver, question);
    ExpectAnswer(question, answer, 0x00, 0xAA);
    EXPECT_EQ(answer->at(8), linked ? 0xFF : 0x00);
  }
}

// While unlinked, the receiver answers a write, light control and even the unsealed link-up notice
// with echo 0xAA and status 0, and none of them takes effect.
TEST(FirmwareTest, UnlinkedReceiverAnswersEveryOtherCommandWithAaAndChangesNothing) {
  DeviceFirmware firmware(Model::Mouse);
  firmware.set_linked(false);
  const Snapshot before(firmware);
  for (const auto& request : {Request(0x06, 8, 0, Pattern(8)), Request(0x1C), Request(0x19, 0, 0, {}, false)}) {
    ExpectAnswer(request, firmware.HandleRequest(PathKind::Receiver, request), 0x00, 0xAA);
  }
  EXPECT_EQ(Snapshot(firmware), before);
  // The cable reaches the device whatever the radio does.
  const auto write = Request(0x06, 8, 0, Pattern(8));
  ExpectAnswer(write, firmware.HandleRequest(PathKind::Cable, write), 0x00, 0x06);
}

// Once linked, the receiver path applies a write to the indexed region just as the cable does.
TEST(FirmwareTest, LinkedReceiverCarriesCommandsLikeTheCable) {
  DeviceFirmware firmware(Model::Keyboard);
  const auto write = Request(0x0B, 24, 1000, Pattern(24));
  ExpectAnswer(write, firmware.HandleRequest(PathKind::Receiver, write), 0x00, 0x0B);
  EXPECT_EQ(Bytes(firmware, Region::Indexed)[1000], Pattern(1)[0]);
}

// A frame whose first byte is not the command report id, or one shorter than 64 bytes, gets no
// answer at all.
TEST(FirmwareTest, AnythingButACommandReportGetsNoAnswer) {
  DeviceFirmware firmware(Model::Mouse);
  auto wrongId = Request(0x01);
  wrongId[0] = 0x02;
  EXPECT_FALSE(firmware.HandleRequest(PathKind::Cable, wrongId));
  const auto request = Request(0x01);
  EXPECT_FALSE(firmware.HandleRequest(PathKind::Cable, std::span(request).first(63)));
}

// The reads a host does first, over the protocol: header and key table.
TEST(FirmwareDefaultsTest, MouseHeaderAndKeyTable) {
  DeviceFirmware firmware(Model::Mouse);
  const auto header = firmware.HandleRequest(PathKind::Cable, Request(0x03, 34, 0));
  ASSERT_TRUE(header);
  // Header bytes 5 and 6 hold the 16 key slots and 16 macro units that the model table below also
  // expects.
  const std::vector<uint8_t> start(header->begin() + 8, header->begin() + 8 + 16);
  EXPECT_EQ(start, (std::vector<uint8_t>{0xAA, 0x55, 0, 0, 0, 16, 16, 22, 0, 0x95, 0x33, 50, 0, 0, 50, 0}));
  EXPECT_EQ(firmware.version(), 0x0105);

  // The 48 bytes hold 16 slots of three bytes each, read from answer offset 8 + 3 × slot.
  const auto table = firmware.HandleRequest(PathKind::Cable, Request(0x07, 48, 0));
  ASSERT_TRUE(table);
  // Slot s holds the factory function of button 10 - s; slots 11..15 are empty.
  const std::vector<std::array<uint8_t, 3>> expected = {
      {0x14, 0x78, 0x02}, {0x16, 0x90, 0x01}, {0xA0, 0x1B, 0x00}, {0x13, 0x03, 0x00},
      {0x13, 0x02, 0x00}, {0x13, 0x01, 0x00}, {0x10, 0x08, 0x00}, {0x10, 0x10, 0x00},
      {0x10, 0x04, 0x00}, {0x10, 0x02, 0x00}, {0x10, 0x01, 0x00}, {0, 0, 0},
      {0, 0, 0},          {0, 0, 0},          {0, 0, 0},          {0, 0, 0},
  };
  for (size_t slot = 0; slot < expected.size(); ++slot) {
    const std::array<uint8_t, 3> got = {(*table)[8 + 3 * slot], (*table)[9 + 3 * slot], (*table)[10 + 3 * slot]};
    EXPECT_EQ(got, expected[slot]) << "slot " << slot;
  }
}

// The factory bank must read back as a sane setting through the generic DPI rule of the header.
TEST(FirmwareDefaultsTest, MouseFactoryBankIsConsistent) {
  DeviceFirmware firmware(Model::Mouse);
  const std::vector<uint8_t> header = Bytes(firmware, Region::Header);
  const std::vector<uint8_t> bank = Bytes(firmware, Region::Memory);
  // Step is header byte 11, and base is bytes 14 and 15, little-endian. With the header bytes
  // shown above, both are 50, so a raw value of 1 gives 50 × 1 + 50 = 100 DPI.
  const int step = header[11];
  const int base = header[14] | header[15] << 8;
  EXPECT_EQ(bank[0], 0);
  EXPECT_EQ(bank[86], bank[1]);
  // Byte 12 selects the current stage, one of seven records of nine bytes each starting at offset
  // 14. The first byte of a record is its enabled flag.
  const int current = bank[12];
  ASSERT_LE(current, 6);
  EXPECT_EQ(bank[14 + 9 * current], 1) << "the current stage is enabled";
  int previous = 0;
  // Stage values must rise strictly and stay within 26000. The two raw values in each record, at
  // bytes 2–3 and 4–5, must be equal.
  for (int stage = 0; stage < 7; ++stage) {
    const uint8_t* s = bank.data() + 14 + 9 * stage;
    const int dpi = step * (s[2] | s[3] << 8) + base;
    EXPECT_GT(dpi, previous) << "stage " << stage;
    EXPECT_LE(dpi, 26000) << "stage " << stage;
    EXPECT_EQ(s[2] | s[3] << 8, s[4] | s[5] << 8) << "stage " << stage;
    previous = dpi;
  }
  EXPECT_EQ(firmware.region(Region::Status)[1], 2) << "on battery";
}

struct ModelDefaults {
  Model model;
  uint8_t keySlots;
  uint8_t macroUnits;
  size_t memorySize;
};

void PrintTo(const ModelDefaults& defaults, std::ostream* out) { *out << ModelName(defaults.model); }

class ModelDefaultsTest : public ::testing::TestWithParam<ModelDefaults> {};

// Every model's header is 34 bytes that start with 0xAA 0x55 and have byte 7 at 22. The key-slot
// and macro-unit counts sit in bytes 5 and 6, and the macro region is macro units × 128 bytes.
TEST_P(ModelDefaultsTest, HeaderAndSizes) {
  const ModelDefaults& expected = GetParam();
  DeviceFirmware firmware(expected.model);
  const auto header = firmware.region(Region::Header);
  ASSERT_EQ(header.size(), 34u);
  EXPECT_EQ(header[0], 0xAA);
  EXPECT_EQ(header[1], 0x55);
  EXPECT_EQ(header[5], expected.keySlots);
  EXPECT_EQ(header[6], expected.macroUnits);
  EXPECT_EQ(header[7], 22);
  EXPECT_EQ(firmware.region(Region::Memory).size(), expected.memorySize);
  EXPECT_EQ(firmware.region(Region::Macro).size(), expected.macroUnits * 128u);
  EXPECT_EQ(firmware.version(), 0x0105);
}

// The keyboard has 126 key slots and 512 bytes of memory, half the mouse's 1024. The pad and
// headset have no key slots and no macro units.
INSTANTIATE_TEST_SUITE_P(Models, ModelDefaultsTest,
                         ::testing::Values(ModelDefaults{Model::Mouse, 16, 16, 1024},
                                           ModelDefaults{Model::Keyboard, 126, 16, 512},
                                           ModelDefaults{Model::Pad, 0, 0, 512},
                                           ModelDefaults{Model::Headset, 0, 0, 512}),
                         ::testing::PrintToStringParamName());

// The keyboard's Config region holds three bytes per key slot. For each sampled slot, the LED
// table holds the slot's own index at that position.
TEST(FirmwareDefaultsTest, KeyboardSlotsHoldTheirKeysOverTheirLeds) {
  DeviceFirmware firmware(Model::Keyboard);
  const auto table = firmware.region(Region::Config);
  const auto leds = firmware.region(Region::LedTable);
  struct Slot {
    size_t slot;
    std::array<uint8_t, 3> code;
  };
  for (const Slot& s : {Slot{0, {0x20, 0x00, 0x29}}, Slot{16, {0xA0, 0x1B, 0x00}}, Slot{84, {0x20, 0x02, 0x00}},
                        Slot{120, {0xD0, 0xA2, 0x01}}, Slot{125, {0x20, 0x80, 0x00}}}) {
    EXPECT_EQ((std::array<uint8_t, 3>{table[3 * s.slot], table[3 * s.slot + 1], table[3 * s.slot + 2]}), s.code)
        << "slot " << s.slot;
    EXPECT_EQ(leds[s.slot], s.slot);
  }
}

}  // namespace
}  // namespace tr40::sim
