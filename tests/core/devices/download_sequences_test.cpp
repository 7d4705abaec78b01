// The downloads after profile and editor changes, against the simulated
// mouse: what goes out, in which order, and what the user is told.
#include "core/devices/download_sequences.h"

#include <gtest/gtest.h>

#include "core/app/folders.h"
#include "core/devices/device_factory.h"
#include "core/devices/mouse/mouse_device.h"
#include "core/editors/macro_file.h"
#include "sim/simulator.h"
#include "support/temp_dir.h"

namespace tr40 {
namespace {

// Keeps every shown key or text in `shown`, in the order given, and answers yes to each
// confirmation, so a download never waits for a user.
struct RecordingMessages final : MessageSink {
  std::vector<std::string> shown;
  void Show(std::string_view key) override { shown.emplace_back(key); }
  void ShowText(std::string_view text) override { shown.emplace_back(text); }
  bool Confirm(std::string_view) override { return true; }
};

// Each test runs with the data home redirected into a temporary folder and one simulated mouse
// added before any device is read.
class DownloadSequencesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The override is set before the log folder is created, so that folder is made under the
    // temporary home.
    SetDataHomeOverride(home_.path());
    std::filesystem::create_directories(LogFolder());
    simulator_.AddDevices({sim::DeviceSpec{sim::Model::Mouse, true, false}});
  }
  // An empty path clears the override, so the next test does not inherit this test's temporary
  // home.
  void TearDown() override { SetDataHomeOverride({}); }

  // Builds the device for strip row 0 through the factory, opens its configuration link on the
  // simulator's cable path, and then reads everything, so each test starts from what the simulated
  // mouse holds.
  std::unique_ptr<CBrenvikMouseDevice> ReadMouse() {
    auto device = CreateDeviceForStripRow(0, &simulator_, &host_, &page_);
    // The factory hands back a base pointer; ownership moves into a pointer of the mouse type
    // through a dynamic cast.
    std::unique_ptr<CBrenvikMouseDevice> mouse(dynamic_cast<CBrenvikMouseDevice*>(device.release()));
    EXPECT_TRUE(mouse->ConfigLink.Cable.Open(simulator_.ConfigurationPath(0, sim::PathKind::Cable), true, true, true,
                                             false));
    // After the cable is opened, the link's own flags are set directly: it is marked open, link
    // mode 1 is set, and the pause between reads is zero, so ReadAll does not wait.
    mouse->ConfigLink.IsOpen = 1;
    mouse->ConfigLink.SetLinkMode(1);
    mouse->ConfigLink.ReadPauseMs = 0;
    mouse->ReadAll();
    return mouse;
  }

  // One macro of `steps` steps, bound to button 3.
  void BindMacro(CBrenvikMouseDevice& mouse, int steps) {
    // The index names the macro "long one" under id "m0"; this is the name the too-long test looks
    // for in the message.
    MacroIndexFile index;
    index.entries.push_back({"long one", "m0"});
    index.Save(mouse.UserDataFolder() / MacroIndexFile::kFileName);
    MacroFile file;
    file.guid = "m0";
    // Steps alternate their first field between true and false; every step carries the same 4, 10
    // and "20".
    for (int i = 0; i < steps; ++i) file.events.push_back(MacroEvent{i % 2 == 0, 4, 10, "20"});
    // MacroFile::Save keeps 60 steps; a longer macro comes from elsewhere.
    Json::Value document = file.ToJson();
    // The Events array is rebuilt from every step in file.events and written with JsonFile, so the
    // stored file holds all the steps whatever the file's own saving keeps.
    document["Events"] = Json::Value(Json::arrayValue);
    for (const MacroEvent& event : file.events) document["Events"].append(event.ToJson());
    JsonFile().WriteJson(document, mouse.UserDataFolder() / "m0.mac");
    std::vector<KeyAssignment> keys = mouse.Keys();
    // Key index 3 gets the function triple the helper's comment calls the binding; every other key
    // keeps what was read.
    keys[3].current.function = {0x70, 0, 1};
    // The key list is stored in the record, then the profile is saved and loaded again, so the
    // download works from the stored profile, binding included.
    mouse.Record().SetKeyList(keys);
    mouse.SaveProfile();
    mouse.LoadProfile();
  }

  // Collects byte 3 of every request frame, in trace order, as the command code compared with the
  // command:: constants; answer frames are skipped.
  std::vector<uint8_t> Commands() const {
    std::vector<uint8_t> codes;
    for (const sim::TraceEntry& entry : simulator_.Trace()) {
      if (entry.direction == sim::FrameDirection::Request) codes.push_back(entry.bytes[3]);
    }
    return codes;
  }

  test::TempDir home_;
  sim::Simulator simulator_;
  NullDeviceHost host_;
  HeadlessPage page_;
  RecordingMessages messages_;
};

// A four-step macro fits. The write returns 0, the first macro-data frame comes before the first
// config-block frame, and nothing is shown to the user.
TEST_F(DownloadSequencesTest, MacrosGoOutBeforeTheKeyTable) {
  auto mouse = ReadMouse();
  BindMacro(*mouse, 4);
  // Clearing the trace leaves only the download's frames, not those of the read or the profile
  // reload.
  simulator_.ClearTrace();
  EXPECT_EQ(DeviceWrite(*mouse, messages_), 0);
  const std::vector<uint8_t> codes = Commands();
  const auto macro = std::find(codes.begin(), codes.end(), command::kWriteMacroData);
  const auto keys = std::find(codes.begin(), codes.end(), command::kWriteConfigBlock);
  ASSERT_NE(macro, codes.end());
  ASSERT_NE(keys, codes.end());
  // The two iterators are compared by position, so this checks the first frame of each kind.
  EXPECT_LT(macro, keys);
  EXPECT_TRUE(messages_.shown.empty());
}

// Sixty-one steps is one over the 60 the save keeps. DeviceWrite returns that count, sends neither
// the macros nor the key table, and shows one message naming both the count and the macro.
TEST_F(DownloadSequencesTest, MacroThatDoesNotFitSendsNothingAndSaysWhich) {
  auto mouse = ReadMouse();
  BindMacro(*mouse, 61);
  simulator_.ClearTrace();
  EXPECT_EQ(DeviceWrite(*mouse, messages_), 61);
  const std::vector<uint8_t> codes = Commands();
  EXPECT_EQ(std::count(codes.begin(), codes.end(), command::kWriteMacroData), 0);
  EXPECT_EQ(std::count(codes.begin(), codes.end(), command::kWriteConfigBlock), 0);
  ASSERT_EQ(messages_.shown.size(), 1u);
  EXPECT_NE(messages_.shown[0].find("61"), std::string::npos) << messages_.shown[0];
  EXPECT_NE(messages_.shown[0].find("long one"), std::string::npos) << messages_.shown[0];
}

// Header byte 6 is set to 1, which the trailing comment gives as 128 bytes of macro memory; it is
// written before the read so the mouse takes it in.
TEST_F(DownloadSequencesTest, ImageBeyondTheMacroMemorySaysByHowMuch) {
  ASSERT_TRUE(simulator_.WriteRegion(0, sim::Region::Header, 6, std::vector<uint8_t>{1}));  // 128 bytes
  auto mouse = ReadMouse();
  // The 160 is 40 steps at 4 bytes each.
  BindMacro(*mouse, 40);  // 16 + 2 + 4 + 160 = 182 bytes
  // With 182 bytes in 128, the overflow is 54; 54 / 4 = 13 in integer division, plus 1 gives 14,
  // the value returned and the number the message must contain.
  EXPECT_EQ(DeviceWrite(*mouse, messages_), (182 - 128) / 4 + 1);
  ASSERT_EQ(messages_.shown.size(), 1u);
  EXPECT_NE(messages_.shown[0].find("14"), std::string::npos) << messages_.shown[0];
}

// The new profile gets index 0 back from AddProfile. Activating index 1 then selects it, makes
// ProfileId the current profile's id, and sends the bank in two memory writes and the key table in
// one config block.
TEST_F(DownloadSequencesTest, ActivationSwitchesTheProfileAndSendsIt) {
  auto mouse = ReadMouse();
  ASSERT_EQ(mouse->Profiles().AddProfile(), 0);
  simulator_.ClearTrace();
  EXPECT_EQ(ActivateProfile(*mouse, 1, messages_), result::kSuccess);
  EXPECT_EQ(mouse->Profiles().GetSelectedIndex(), 1);
  EXPECT_EQ(mouse->ProfileId, mouse->Profiles().GetCurrentProfileId());
  const std::vector<uint8_t> codes = Commands();
  EXPECT_EQ(std::count(codes.begin(), codes.end(), command::kWriteMemory), 2) << "the 87-byte bank";
  EXPECT_EQ(std::count(codes.begin(), codes.end(), command::kWriteConfigBlock), 1);
}

}  // namespace
}  // namespace tr40
