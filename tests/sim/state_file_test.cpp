/*
 * Tests the simulator's JSON state file. A save followed by a load must keep the devices, plug
 * paths, regions, firmware settings and faults. A saved file must hold every region whole, as
 * lowercase hex. A sparse file must load over the factory defaults. Each malformed file in a table
 * must be refused with a message naming the offending member, and the simulator's existing devices
 * must stay unchanged. Each test works in its own TempDir.
 */
#include <gtest/gtest.h>
#include <json/json.h>

#include <fstream>
#include <sstream>

#include "sim/simulator.h"
#include "sim/test_frames.h"
#include "support/temp_dir.h"

namespace tr40::sim {
namespace {

// Binary mode writes the text byte for byte, with no newline translation.
void WriteText(const std::filesystem::path& file, const std::string& text) {
  std::ofstream out(file, std::ios::binary);
  out << text;
}

// Reads the whole file back as written, so the saved JSON is parsed exactly as it lies on disk.
std::string ReadText(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Changes something of each kind the state file stores, then checks that a fresh simulator loaded
// from the saved file matches the original.
TEST(StateFileTest, RoundTripKeepsEverything) {
  tr40::test::TempDir dir;
  const auto file = dir.path() / "state.json";
  Simulator original;
  original.AddDevices({{Model::Mouse, true, true}, {Model::Pad, true, false}});
  // Offset 1000 plus 24 bytes ends at 1024, the last byte of the memory region, so the write
  // reaches the region's end.
  ASSERT_TRUE(original.WriteRegion(0, Region::Memory, 1000, frames::Pattern(24)));
  // Seed 0x77 gives bytes 0x77, 0x7E, 0x85, and so on, which differ from the default Pattern seed.
  ASSERT_TRUE(original.WriteRegion(0, Region::Shoot, 0, frames::Pattern(100, 0x77)));
  // 500 plus 12 ends at 512, the end of the light frame region.
  ASSERT_TRUE(original.WriteRegion(1, Region::LightFrame, 500, frames::Pattern(12)));
  ASSERT_TRUE(original.Unplug(0, PathKind::Cable));
  ASSERT_TRUE(original.SetLinked(0, false));
  ASSERT_TRUE(original.WithFirmware(1, [](DeviceFirmware& firmware) {
    firmware.set_version(0x0203);
    firmware.set_light_frames(7);
    firmware.set_light_control(true);
  }));
  Faults faults;
  faults.dropResponses = 1;
  faults.badEcho = 2;
  // Maps command codes to statuses; the loaded copy must give back the same map.
  faults.refuse = {{0x05, 0xFF}, {0x1B, 0xFE}};
  faults.unplugAfter = 0;
  faults.latencyMs = 3;
  ASSERT_TRUE(original.SetFaults(1, faults));

  std::string error;
  // The error text is streamed into the failure message, so a failed save or load shows its
  // reason.
  ASSERT_TRUE(original.SaveStateFile(file, error)) << error;
  Simulator copy;
  ASSERT_TRUE(copy.LoadStateFile(file, error)) << error;

  ASSERT_EQ(copy.DeviceCount(), 2u);
  EXPECT_EQ(copy.DeviceModel(0), Model::Mouse);
  EXPECT_EQ(copy.DeviceModel(1), Model::Pad);
  EXPECT_FALSE(copy.IsPlugged(0, PathKind::Cable));
  EXPECT_TRUE(copy.IsPlugged(0, PathKind::Receiver));
  EXPECT_TRUE(copy.IsPlugged(1, PathKind::Cable));
  // Compares every region of both devices, including those that were never written, so defaults
  // must survive the round trip too.
  for (size_t device = 0; device < 2; ++device) {
    for (Region region : kAllRegions) {
      EXPECT_EQ(copy.ReadRegion(device, region), original.ReadRegion(device, region))
          << "device " << device << " " << RegionName(region);
    }
    EXPECT_EQ(copy.GetFaults(device), original.GetFaults(device));
  }
  // Device 0 was set unlinked on the original, so the copy must carry that setting through the
  // file.
  copy.WithFirmware(0, [](DeviceFirmware& firmware) { EXPECT_FALSE(firmware.linked()); });
  copy.WithFirmware(1, [](DeviceFirmware& firmware) {
    EXPECT_EQ(firmware.version(), 0x0203);
    EXPECT_EQ(firmware.light_frames(), 7u);
    EXPECT_TRUE(firmware.light_control());
  });
  // The temporary file of the atomic write is gone.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), std::filesystem::directory_iterator()), 1);
}

// Loads a file naming only a model and one status byte, then saves it again to see the full form
// the simulator writes.
TEST(StateFileTest, WritesEveryRegionWholeInLowerCaseHex) {
  tr40::test::TempDir dir;
  const auto file = dir.path() / "state.json";
  WriteText(file, R"({"devices": [{"model": "mouse", "status": "5A"}]})");
  Simulator simulator;
  std::string error;
  ASSERT_TRUE(simulator.LoadStateFile(file, error)) << error;
  // Saving over the file that was just loaded is allowed.
  ASSERT_TRUE(simulator.SaveStateFile(file, error)) << error;

  Json::Value root;
  std::istringstream in(ReadText(file));
  ASSERT_TRUE(Json::parseFromStream(Json::CharReaderBuilder(), in, &root, &error)) << error;
  const Json::Value& device = root["devices"][0];
  // Byte sizes per region; the hex text holds two characters per byte, so memory takes 2048
  // characters.
  const std::pair<const char*, size_t> sizes[] = {{"header", 34},    {"memory", 1024},  {"config", 512},
                                                  {"ledTable", 512}, {"indexed", 2560}, {"macro", 2048},
                                                  {"shoot", 4096},   {"status", 6},     {"lightFrame", 512}};
  for (const auto& [name, size] : sizes) {
    ASSERT_TRUE(device[name].isString()) << name;
    EXPECT_EQ(device[name].asString().size(), 2 * size) << name;
  }
  // Only the first status byte came from the file, written in lowercase; the other five keep the
  // mouse's defaults.
  EXPECT_EQ(device["status"].asString(), "5a0200000000");
  EXPECT_EQ(device["header"].asString().substr(0, 4), "aa55");
  // 261 is 0x0105, the default version a device keeps when the file gives none.
  EXPECT_EQ(device["version"].asInt(), 261);
}

// A region shorter than its size replaces only its leading bytes, and members left out keep their
// defaults.
TEST(StateFileTest, ShortRegionsAndMissingMembersKeepTheDefaults) {
  tr40::test::TempDir dir;
  const auto file = dir.path() / "state.json";
  // The refuse key is a decimal string here: "5" loads as code 0x05, and 254 loads as status 0xFE.
  WriteText(file, R"({"devices": [{"model": "keyboard", "memory": "0102", "faults": {"refuse": {"5": 254}}}]})");
  Simulator simulator;
  std::string error;
  ASSERT_TRUE(simulator.LoadStateFile(file, error)) << error;

  // A second simulator built from the same model gives the factory bytes to compare against.
  Simulator factory;
  factory.AddDevices({{Model::Keyboard, true, false}});
  std::vector<uint8_t> expected = factory.ReadRegion(0, Region::Memory);
  expected[0] = 0x01;
  expected[1] = 0x02;
  EXPECT_EQ(simulator.ReadRegion(0, Region::Memory), expected);
  EXPECT_EQ(simulator.ReadRegion(0, Region::Config), factory.ReadRegion(0, Region::Config));
  // With no paths member, the loaded keyboard is plugged by cable only, matching the factory spec.
  EXPECT_TRUE(simulator.IsPlugged(0, PathKind::Cable));
  EXPECT_FALSE(simulator.IsPlugged(0, PathKind::Receiver));
  simulator.WithFirmware(0, [](DeviceFirmware& firmware) {
    EXPECT_TRUE(firmware.linked());
    EXPECT_EQ(firmware.version(), 0x0105);
    EXPECT_EQ(firmware.faults().refuse, (std::map<uint8_t, uint8_t>{{0x05, 0xFE}}));
  });
}

// One malformed state file, its name for the test listing, and the text its error message must
// contain.
struct BadFile {
  const char* name;
  const char* text;
  const char* mentions;  // the member or the fault the message must name
};

// Lets googletest print a parameter by its name rather than as raw bytes.
void PrintTo(const BadFile& file, std::ostream* out) { *out << file.name; }

class BadStateFileTest : public ::testing::TestWithParam<BadFile> {};

// Loading is all or nothing: even when only a later device is bad, the headset already present
// stays, with the same memory.
TEST_P(BadStateFileTest, IsRefusedAndNothingChanges) {
  tr40::test::TempDir dir;
  const auto file = dir.path() / "state.json";
  WriteText(file, GetParam().text);
  Simulator simulator;
  simulator.AddDevices({{Model::Headset, true, false}});
  const std::vector<uint8_t> memory = simulator.ReadRegion(0, Region::Memory);

  std::string error;
  EXPECT_FALSE(simulator.LoadStateFile(file, error));
  EXPECT_NE(error.find(GetParam().mentions), std::string::npos) << error;
  ASSERT_EQ(simulator.DeviceCount(), 1u);
  EXPECT_EQ(simulator.DeviceModel(0), Model::Headset);
  EXPECT_EQ(simulator.ReadRegion(0, Region::Memory), memory);
}

// 2000 nested arrays. The string lives at namespace scope and is defined above the instantiation,
// so the pointer from c_str() is valid when the parameters are built and stays valid while they
// are used.
const std::string kDeepNesting = "{\"devices\": " + std::string(2000, '[') + std::string(2000, ']') + "}";

// Each parameter's name becomes its test name, so every name must be unique and made of letters
// and digits only.
INSTANTIATE_TEST_SUITE_P(
    StateFile, BadStateFileTest,
    ::testing::Values(
        BadFile{"NotJson", "{\"devices\": [", "JSON"}, BadFile{"TopLevelArray", "[]", "devices"},
        BadFile{"DevicesNotArray", R"({"devices": {}})", "devices"},
        BadFile{"UnknownModel", R"({"devices": [{"model": "trackball"}]})", "devices[0].model"},
        BadFile{"MissingModel", R"({"devices": [{"linked": true}]})", "devices[0].model"},
        BadFile{"LaterDeviceBad", R"({"devices": [{"model": "mouse"}, {"model": "pad", "memory": "zz"}]})",
                "devices[1].memory"},
        BadFile{"OddHex", R"({"devices": [{"model": "mouse", "config": "abc"}]})", "devices[0].config"},
        BadFile{"RegionNotString", R"({"devices": [{"model": "mouse", "shoot": 12}]})", "devices[0].shoot"},
        BadFile{"RegionTooLong", R"({"devices": [{"model": "mouse", "status": "00000000000000"}]})",
                "devices[0].status"},
        BadFile{"MacroBeyondHeaderCapacity", R"({"devices": [{"model": "pad", "macro": "00"}]})", "devices[0].macro"},
        BadFile{"LinkedNotBool", R"({"devices": [{"model": "mouse", "linked": "yes"}]})", "devices[0].linked"},
        BadFile{"VersionTooLarge", R"({"devices": [{"model": "mouse", "version": 70000}]})", "devices[0].version"},
        BadFile{"NegativeFrames", R"({"devices": [{"model": "mouse", "lightFrames": -1}]})", "devices[0].lightFrames"},
        BadFile{"PadOnReceiver", R"({"devices": [{"model": "pad", "paths": ["receiver"]}]})", "devices[0].paths[0]"},
        BadFile{"PathsNotArray", R"({"devices": [{"model": "mouse", "paths": "cable"}]})", "devices[0].paths"},
        BadFile{"UnknownMember", R"({"devices": [{"model": "mouse", "memroy": ""}]})", "devices[0].memroy"},
        BadFile{"FaultsNotObject", R"({"devices": [{"model": "mouse", "faults": []}]})", "devices[0].faults"},
        BadFile{"FaultCountNotNumber", R"({"devices": [{"model": "mouse", "faults": {"badEcho": "2"}}]})",
                "devices[0].faults.badEcho"},
        BadFile{"RefuseBadStatus", R"({"devices": [{"model": "mouse", "faults": {"refuse": {"0x05": 1}}}]})",
                "devices[0].faults.refuse.0x05"},
        BadFile{"RefuseBadCode", R"({"devices": [{"model": "mouse", "faults": {"refuse": {"0x100": 255}}}]})",
                "devices[0].faults.refuse.0x100"},
        // Deeper than the JSON reader goes: refused, not a crash.
        BadFile{"NestedTooDeeply", kDeepNesting.c_str(), "JSON"}),
    [](const ::testing::TestParamInfo<BadFile>& param) { return std::string(param.param.name); });

// A file that does not exist fails the load, and the message names the file.
TEST(StateFileTest, MissingFileIsAnError) {
  tr40::test::TempDir dir;
  Simulator simulator;
  std::string error;
  EXPECT_FALSE(simulator.LoadStateFile(dir.path() / "absent.json", error));
  EXPECT_NE(error.find("absent.json"), std::string::npos) << error;
}

// The save does not create missing parent folders; it fails and sets a message.
TEST(StateFileTest, SavingIntoAMissingFolderFailsWithAMessage) {
  tr40::test::TempDir dir;
  Simulator simulator;
  simulator.AddDevices({{Model::Mouse, true, false}});
  std::string error;
  EXPECT_FALSE(simulator.SaveStateFile(dir.path() / "no" / "state.json", error));
  EXPECT_FALSE(error.empty());
}

}  // namespace
}  // namespace tr40::sim
