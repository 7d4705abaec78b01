// The mouse model against the simulated mouse: what reaches the device's
// memory and the profile file, frame by frame where it matters.
#include "core/devices/mouse/mouse_device.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "core/app/folders.h"
#include "core/devices/device_factory.h"
#include "core/editors/macro_file.h"
#include "core/profiles/json_file.h"
#include "sim/simulator.h"
#include "support/temp_dir.h"

namespace tr40 {
namespace {

using sim::PathKind;

// Host that records every message and strip timer the device asks for, so tests can check what
// reached the window. The battery and sleep-time callbacks are ignored.
struct RecordingHost final : DeviceHost {
  std::vector<std::array<intptr_t, 3>> messages;
  std::vector<std::pair<int, int>> timers;
  void SendMessage(uint32_t message, intptr_t wParam, intptr_t lParam) override {
    messages.push_back({static_cast<intptr_t>(message), wParam, lParam});
  }
  void StartStripTimer(int timer, int ms) override { timers.emplace_back(timer, ms); }
  void ShowBattery(const std::array<uint8_t, 6>&) override {}
  void SleepTimesChanged() override {}
};

class MouseDeviceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Points the data home at a fresh temporary folder so profile and macro files land under it;
    // TearDown clears the override again.
    SetDataHomeOverride(home_.path());
    std::filesystem::create_directories(LogFolder());
  }
  void TearDown() override { SetDataHomeOverride({}); }

  // The mouse as the window creates it for strip row 0, opened on a path.
  std::unique_ptr<CBrenvikMouseDevice> Attach(PathKind path) {
    // Only the first call adds the simulated mouse, so a test that attaches twice reuses the same
    // device and its memory.
    if (simulator_.DeviceCount() == 0) simulator_.AddDevices({sim::DeviceSpec{sim::Model::Mouse, true, true}});
    auto device = CreateDeviceForStripRow(0, &simulator_, &host_, &page_);
    // The factory returns a general device; the cast takes ownership back as the mouse type.
    auto* mouse = dynamic_cast<CBrenvikMouseDevice*>(device.release());
    // Opens the chosen path on the simulator and marks the link open. It sets mode 2 for the
    // receiver or 1 for the cable, and drops the read pause to zero.
    HidDevice& hid = path == PathKind::Receiver ? mouse->ConfigLink.Receiver : mouse->ConfigLink.Cable;
    EXPECT_TRUE(hid.Open(simulator_.ConfigurationPath(0, path), true, true, true, false));
    mouse->ConfigLink.IsOpen = 1;
    mouse->ConfigLink.SetLinkMode(path == PathKind::Receiver ? 2 : 1);
    mouse->ConfigLink.ReadPauseMs = 0;
    return std::unique_ptr<CBrenvikMouseDevice>(mouse);
  }

  // Byte 3 of each request frame in the simulator's trace is its command code; replies are
  // skipped.
  std::vector<uint8_t> Commands() const {
    std::vector<uint8_t> codes;
    for (const sim::TraceEntry& entry : simulator_.Trace()) {
      if (entry.direction == sim::FrameDirection::Request) codes.push_back(entry.bytes[3]);
    }
    return codes;
  }

  void SetHeaderByte(size_t index, uint8_t value) {
    ASSERT_TRUE(simulator_.WriteRegion(0, sim::Region::Header, index, std::vector<uint8_t>{value}));
  }

  test::TempDir home_;
  sim::Simulator simulator_;
  RecordingHost host_;
  HeadlessPage page_;
};

TEST_F(MouseDeviceTest, FullReadFillsTheProfileFromTheMouse) {
  auto mouse = Attach(PathKind::Cable);
  mouse->ReadAll();
  EXPECT_EQ(mouse->LastResult(), result::kSuccess);
  // In the simulated factory table button 0's default sits in slot 10, and button 10 maps to slot
  // 0.
  EXPECT_EQ(mouse->SlotMap()[0], 10);  // button 0's default sits in slot 10
  EXPECT_EQ(mouse->SlotMap()[10], 0);
  ASSERT_FALSE(host_.messages.empty());
  // The first message to the host carries 1 in wParam, the field the next test reads as whether
  // the mouse is usable.
  EXPECT_EQ(host_.messages[0], (std::array<intptr_t, 3>{0xD05, 1, 0}));

  // What the bank says is written into the profile file at once.
  const Json::Value profile = JsonFile().ReadJson(mouse->GetProfileFileName());
  const Json::Value& report = profile["Device"][0]["ReportStages"];
  // Memory bytes 11 and 80 land as StageActive and device_sleep2, and the key list gets one entry
  // per button.
  EXPECT_EQ(report["StageActive"].asInt(), simulator_.ReadRegion(0, sim::Region::Memory)[11]);
  EXPECT_EQ(report["device_sleep2"].asInt(), simulator_.ReadRegion(0, sim::Region::Memory)[80]);
  EXPECT_EQ(profile["Device"][0]["KeyList"].size(), 11u);
}

TEST_F(MouseDeviceTest, HeaderMarkerDecidesWhetherTheMouseIsUsable) {
  struct Case {
    uint8_t marker;
    intptr_t usable;
    bool headerWritten;
    bool keyTableRead;
  };
  // A header byte 7 of 0 marks a new mouse: the header is written once with 22 there, the key
  // table is read and wParam is 1. A marker of 5 gets nothing written or read, and wParam is 0.
  for (const Case& c : {Case{0, 1, true, true}, Case{5, 0, false, false}}) {
    SCOPED_TRACE(static_cast<int>(c.marker));
    auto mouse = Attach(PathKind::Cable);
    SetHeaderByte(7, c.marker);
    simulator_.ClearTrace();
    host_.messages.clear();
    mouse->ReadDeviceData();
    const std::vector<uint8_t> codes = Commands();
    EXPECT_EQ(std::count(codes.begin(), codes.end(), command::kWriteDeviceHeader) == 1, c.headerWritten);
    EXPECT_EQ(std::count(codes.begin(), codes.end(), command::kReadConfigBlock) > 0, c.keyTableRead);
    ASSERT_FALSE(host_.messages.empty());
    EXPECT_EQ(host_.messages[0][1], c.usable);
    if (c.headerWritten) {
      EXPECT_EQ(simulator_.ReadRegion(0, sim::Region::Header)[7], 22);
    }
  }
}

TEST_F(MouseDeviceTest, KeyTableLongerThanABlockIsNotRead) {
  auto mouse = Attach(PathKind::Cable);
  // Header byte 5 is the slot count. A table of 171 slots is longer than a block, so
  // ReadDeviceData fails before any block read.
  SetHeaderByte(5, 171);
  simulator_.ClearTrace();
  EXPECT_FALSE(mouse->ReadDeviceData());
  const std::vector<uint8_t> codes = Commands();
  EXPECT_EQ(std::count(codes.begin(), codes.end(), command::kReadConfigBlock), 0);
}

TEST_F(MouseDeviceTest, UnlinkedReceiverChangesNothing) {
  auto mouse = Attach(PathKind::Receiver);
  mouse->ReadAll();
  // The receiver stays open but loses its mouse. Each write and read then returns 0 and the memory
  // stays as it was.
  ASSERT_TRUE(simulator_.SetLinked(0, false));
  const std::vector<uint8_t> before = simulator_.ReadRegion(0, sim::Region::Memory);
  simulator_.ClearTrace();
  EXPECT_EQ(mouse->WriteSettings(0, 0), 0);
  EXPECT_EQ(mouse->ReadSettings(), 0);
  EXPECT_EQ(mouse->WriteKeys(0), 0);
  EXPECT_EQ(simulator_.ReadRegion(0, sim::Region::Memory), before);
  for (uint8_t code : Commands()) EXPECT_EQ(code, command::kDeviceIsLink) << "only the link question goes out";
}

TEST_F(MouseDeviceTest, MacrosAreNumberedInKeyOrderOnTheWayToTheMouse) {
  auto mouse = Attach(PathKind::Cable);
  mouse->ReadAll();
  // Eight macros; keys 3 and 5 play macro 7, key 1 plays macro 2.
  const auto folder = mouse->UserDataFolder();
  MacroIndexFile index;
  // Eight macro files, where macro i presses key 4 + i, so the image shows which profile macro
  // became which device macro.
  for (int i = 0; i < 8; ++i) {
    index.entries.push_back({"m" + std::to_string(i), "guid" + std::to_string(i)});
    MacroFile file;
    file.guid = "guid" + std::to_string(i);
    file.events = {MacroEvent{true, 4 + i, 10, "50"}, MacroEvent{false, 4 + i, 10, "300"}};
    file.Save(folder / (file.guid + ".mac"));
  }
  index.Save(folder / MacroIndexFile::kFileName);
  std::vector<KeyAssignment> keys = mouse->Keys();
  keys[3].current.function = {0x70, 7, 1};
  keys[5].current.function = {0x70, 7, 1};
  keys[1].current.function = {0x70, 2, 1};
  // Saving and loading the profile makes the macro numbers come back from disk.
  mouse->Record().SetKeyList(keys);
  mouse->SaveProfile();
  mouse->LoadProfile();

  // Profile macros 2 and 7 are collected in key order and go to the mouse as device macros 0 and
  // 1.
  const std::vector<int> numbers = mouse->CollectMacroNumbers();
  EXPECT_EQ(numbers, (std::vector<int>{2, 7}));
  EXPECT_EQ(mouse->WriteMacros(numbers), 0);
  EXPECT_EQ(mouse->WriteKeys(0), 1);

  const std::vector<uint8_t> macro = simulator_.ReadRegion(0, sim::Region::Macro);
  EXPECT_EQ(macro[0], 0xAA);
  EXPECT_EQ(macro[4], 2) << "two macros in the image";
  // Bytes 16–17 hold the first entry's offset, low byte first. Past its four-byte step count, byte
  // 3 of the first step is the button, 6 = 4 + 2 for profile macro 2.
  const size_t first = macro[16] | macro[17] << 8;
  EXPECT_EQ(macro[first + 4 + 3], 4 + 2) << "device macro 0 is profile macro 2";
  const std::vector<uint8_t> table = simulator_.ReadRegion(0, sim::Region::Config);
  // A button's slot times three is the byte where its function starts; the byte after it is
  // param1, the device macro number.
  const auto slot = [&](int button) { return mouse->SlotMap()[static_cast<size_t>(button)] * 3u; };
  EXPECT_EQ(table[slot(1) + 1], 0);
  EXPECT_EQ(table[slot(3) + 1], 1);
  EXPECT_EQ(table[slot(5) + 1], 1);
  EXPECT_EQ(mouse->Keys()[3].current.function.param1, 7) << "the profile keeps its own numbers";
}

TEST_F(MouseDeviceTest, DpiEditAndOptionsReachTheBankAndTheProfile) {
  auto mouse = Attach(PathKind::Cable);
  mouse->ReadAll();
  page_.SetText("DPI_edit_2", "1600");
  mouse->OnDpiEditDone(2);
  mouse->OnLogoLedMode(2);
  const std::vector<uint8_t> memory = simulator_.ReadRegion(0, sim::Region::Memory);
  // Stage 2 starts at 14 + 9 × 2 in the memory bank, and its X code's low byte is 2 bytes further
  // on.
  EXPECT_EQ(memory[14 + 9 * 2 + 2], 31) << "1600 DPI is code 31 on this sensor";
  EXPECT_EQ(memory[1], 4) << "logo mode 2 goes to the mouse as 4";
  EXPECT_EQ(memory[86], 4);
  const Json::Value profile = JsonFile().ReadJson(mouse->GetProfileFileName());
  // The profile stores the stage's code, not the typed DPI, and the logo mode as chosen rather
  // than as sent.
  EXPECT_EQ(profile["Device"][0]["DPIStages"]["StageDPIs"][2]["StageDPIX"].asInt(), 31);
  EXPECT_EQ(profile["Device"][0]["SystemStages"]["Logoledmode"].asInt(), 2);

  mouse->ReadSettings();
  EXPECT_EQ(mouse->Settings()[MouseSettings::kLogoLedMode], 2) << "4 reads back as 2";
}

TEST_F(MouseDeviceTest, BankNotificationsReachThePageThroughTheUiQueue) {
  auto mouse = Attach(PathKind::Cable);
  mouse->ReadAll();
  // Starts the notification reader on the cable's notification path. Its results reach the test
  // only through WorkForUi, which the loop below drains.
  ASSERT_TRUE(mouse->StartSync(2, simulator_.NotificationPath(0, PathKind::Cable)));
  ASSERT_TRUE(simulator_.SendNotification(0, PathKind::Cable, 0x1123));
  ASSERT_TRUE(simulator_.SendNotification(0, PathKind::Cable, 0x0402));  // ignored
  ASSERT_TRUE(simulator_.SendNotification(0, PathKind::Cable, 0x0401));
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  size_t done = 0;
  // Drains the UI queue until two items are done or five seconds pass, sleeping 2 ms between
  // tries.
  while (done < 2 && std::chrono::steady_clock::now() < deadline) {
    done += mouse->WorkForUi.Drain();
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  // The handled notifications leave active bank 3 and DPI stage 2, and start exactly one strip
  // timer, 1002 for 50 ms.
  EXPECT_EQ(mouse->Mirror().activeBank, 3);
  EXPECT_EQ(mouse->CurrentDpiStage(), 2);
  ASSERT_EQ(host_.timers.size(), 1u);
  EXPECT_EQ(host_.timers[0], (std::pair<int, int>{1002, 50}));
  mouse->StopSync(2);  // ends the reader's unlimited read
}

TEST_F(MouseDeviceTest, EveryEffectComesBackFromTheMouseAsItWasChosen) {
  auto mouse = Attach(PathKind::Cable);
  mouse->ReadAll();
  ASSERT_FALSE(mouse->EffectCodes().empty());
  // Each effect index is sent and read back from the mouse's bank. It must return as both the
  // light mode and the mirror's effect.
  for (size_t i = 0; i < mouse->EffectCodes().size(); ++i) {
    SCOPED_TRACE(i);
    LightInfo light = mouse->GetLightState();
    light.mode = static_cast<uint8_t>(i);
    mouse->OnLightChanged(light);
    mouse->ReadSettings();
    EXPECT_EQ(mouse->GetLightState().mode, i);
    EXPECT_EQ(mouse->Mirror().effect, i);
  }
}

TEST_F(MouseDeviceTest, BankReadCutShortKeepsWhatWasKnown) {
  auto mouse = Attach(PathKind::Cable);
  mouse->ReadAll();
  const uint16_t sleep = mouse->Settings()[MouseSettings::kDeviceSleep2];
  ASSERT_NE(sleep, 0);
  sim::Faults faults;
  // Two frames arrive before the simulated unplug, so the bank read breaks off halfway through.
  faults.unplugAfter = 2;  // the bank number and the first half of the bank arrive
  ASSERT_TRUE(simulator_.SetFaults(0, faults));
  mouse->Resync();
  // The cut read changes neither the settings nor the profile file.
  EXPECT_EQ(mouse->Settings()[MouseSettings::kDeviceSleep2], sleep);
  const Json::Value profile = JsonFile().ReadJson(mouse->GetProfileFileName());
  EXPECT_EQ(profile["Device"][0]["ReportStages"]["device_sleep2"].asInt(), sleep);
}

TEST_F(MouseDeviceTest, UnknownLayoutIsNotReadIntoTheProfile) {
  auto mouse = Attach(PathKind::Cable);
  SetHeaderByte(7, 5);
  // Memory byte 11 is set to 0x77, so a read of the unknown layout would show up as StageActive
  // 0x77 in the profile.
  ASSERT_TRUE(simulator_.WriteRegion(0, sim::Region::Memory, 11, std::vector<uint8_t>{0x77}));
  mouse->ReadAll();
  EXPECT_TRUE(mouse->HeaderUnknown());
  const Json::Value profile = JsonFile().ReadJson(mouse->GetProfileFileName());
  EXPECT_NE(profile["Device"][0]["ReportStages"]["StageActive"].asInt(), 0x77);
}

TEST_F(MouseDeviceTest, ButtonsKeepTheirSlotsAfterTheirFunctionsChanged) {
  KeySlotMap factory;
  {
    auto mouse = Attach(PathKind::Cable);
    mouse->ReadAll();
    // The first session keeps the slot map read from the factory table. It then changes button 3
    // and gives button 1 button 0's default function, and writes the keys.
    factory = mouse->SlotMap();
    std::vector<KeyAssignment> keys = mouse->Keys();
    keys[3].current.function = {0x20, 0, 4};           // a key instead of the forward button
    keys[1].current.function = keys[0].defaults.function;  // the right button clicks left
    mouse->SetKeys(keys);
    ASSERT_EQ(mouse->WriteKeys(0), 1);
  }
  // The next start reads a table that no longer holds those factory codes.
  auto mouse = Attach(PathKind::Cable);
  mouse->ReadAll();
  EXPECT_EQ(mouse->SlotMap()[3], factory[3]);
  EXPECT_EQ(mouse->SlotMap()[0], factory[0]) << "not the right button's slot";
  std::vector<KeyAssignment> keys = mouse->Keys();
  keys[3].current = keys[3].defaults;
  mouse->SetKeys(keys);
  ASSERT_EQ(mouse->WriteKeys(0), 1);
  const std::vector<uint8_t> table = simulator_.ReadRegion(0, sim::Region::Config);
  // Restoring button 3's default writes its kind back at the factory slot.
  EXPECT_EQ(table[factory[3] * 3u], keys[3].defaults.function.kind);
}

}  // namespace
}  // namespace tr40
