// The keyboard against the simulated keyboard: what reaches its memory,
// byte for byte, and what it tells the window.
#include "core/devices/keyboard/keyboard_device.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <thread>

#include "core/devices/preview/keyboard_preview_runner.h"
#include "core/link/command_frame.h"
#include "core/link/device_kind.h"
#include "support/sim_device_fixture.h"

namespace tr40 {
namespace {

// Strip row handed to Attach for the keyboard.
constexpr int kKeyboardRow = 1;

// Adds one simulated keyboard on top of the shared simulator fixture.
class KeyboardDeviceTest : public test::SimDeviceFixture {
 protected:
  void SetUp() override {
    SimDeviceFixture::SetUp();
    simulator_.AddDevices({sim::DeviceSpec{sim::Model::Keyboard, true, false}});
  }
  // Attaches the keyboard and gives it a clock that reads nowMs_, so a test moves time by adding
  // to that field. The lambda captures the fixture, which outlives the keyboard held in the test
  // body.
  std::unique_ptr<CBrenvikKeyboardDevice> Keyboard() {
    auto keyboard = Attach<CBrenvikKeyboardDevice>(sim::Model::Keyboard, kKeyboardRow);
    keyboard->SetClock([this] { return nowMs_; });
    return keyboard;
  }
  // Starts from the keyboard's current light state and changes only effect, group and brightness 4
  // before handing it to OnLightChanged; the tests then read the bank from the simulated memory.
  void ChangeLight(CBrenvikKeyboardDevice& keyboard, uint8_t effect, uint8_t group = 0) {
    LightInfo light = keyboard.LightState();
    light.mode = effect;
    light.customGroup = group;
    light.brightness = 4;
    keyboard.OnLightChanged(light);
  }
  // Copies bytes [from, from + count) of a simulated region.
  std::vector<uint8_t> Bytes(sim::Region region, size_t from, size_t count) const {
    const std::vector<uint8_t> all = Region(region);
    return std::vector<uint8_t>(all.begin() + static_cast<std::ptrdiff_t>(from),
                                all.begin() + static_cast<std::ptrdiff_t>(from + count));
  }
  // The clock starts at 1000 ms; the stream tests move it by hand.
  int64_t nowMs_ = 1000;
};

// After a full read of the factory keyboard, key n sits in slot n and on LED n for all 126 keys,
// and key 126 has no LED.
TEST_F(KeyboardDeviceTest, FullReadMapsEveryKeyAndTakesTheBank) {
  auto keyboard = Keyboard();
  keyboard->ReadAll();
  ASSERT_TRUE(keyboard->DeviceUsable());
  for (size_t key = 0; key < 126; ++key) {
    EXPECT_EQ(keyboard->SlotMap()[key], key);
    EXPECT_EQ(keyboard->LedMap()[key], key);
  }
  EXPECT_EQ(keyboard->LedMap()[126], kNoLed);
  // The factory bank: effect code 1, brightness 3, speed 2, colour cycling.
  const LightInfo light = keyboard->Record().GetLightInfo();
  EXPECT_EQ(light.mode, 1);
  EXPECT_EQ(light.brightness, 3);
  EXPECT_EQ(light.speed, 2);
  EXPECT_EQ(keyboard->Record().GetKeyboardSettings()[KeyboardSettings::kPollingRate], 3);  // the profile's
}

// 171 slots × 3 bytes = 513, one more than a 512-byte block. The read stops after the header: no
// config block or memory is read, and the device is not usable.
TEST_F(KeyboardDeviceTest, HeaderWithTooManySlotsStopsTheRead) {
  Poke(sim::Region::Header, 5, {171});  // 513 bytes of key table
  auto keyboard = Keyboard();
  keyboard->ReadAll();
  EXPECT_FALSE(keyboard->DeviceUsable());
  EXPECT_TRUE(keyboard->HeaderUnknown());
  const std::vector<uint8_t> sent = Commands();
  EXPECT_EQ(std::count(sent.begin(), sent.end(), command::kReadConfigBlock), 0);
  EXPECT_EQ(std::count(sent.begin(), sent.end(), command::kReadMemory), 0);  // its bank is not trusted
}

// The two flags and polling rate 1 are written into bank bytes 19 to 22 at once.
TEST_F(KeyboardDeviceTest, OptionsReachTheBankAndTheRepeatSettingsStayInTheProfile) {
  auto keyboard = Keyboard();
  keyboard->ReadAll();
  page_.SetSelected(keyboard_controls::kWinLock, true);
  keyboard->OnWinLock();
  page_.SetSelected(keyboard_controls::kWFlag, true);
  keyboard->OnWFlag();
  keyboard->OnPollingRate(1);
  EXPECT_EQ(Bytes(sim::Region::Memory, 19, 4), (std::vector<uint8_t>{1, 0, 1, 1}));

  // With the trace cleared, the repeat changes must send no frame at all. They land only in the
  // profile, and the label for delay level 3 ends in "1000ms".
  simulator_.ClearTrace();
  keyboard->OnRepeatDelay(3);
  keyboard->OnRepeatRate(25);
  EXPECT_TRUE(Commands().empty());
  const std::string label = page_.GetText(keyboard_controls::kRepeatDelayLabel);
  EXPECT_EQ(label.substr(label.size() - 6), "1000ms");
  EXPECT_EQ(keyboard->Record().GetKeyboardSettings()[KeyboardSettings::kRepeatDelay], 3);
  EXPECT_EQ(keyboard->Record().GetKeyboardSettings()[KeyboardSettings::kRepeat], 25);
}

// Effect 30 goes to bank byte 1 as 0xFE, the value the bank tests give for host-driven effects.
TEST_F(KeyboardDeviceTest, MusicEffectAnnouncesItselfAndStreamsPremultipliedFrames) {
  auto keyboard = Keyboard();
  keyboard->ReadAll();
  ChangeLight(*keyboard, 30);  // the audio colour: every key one colour
  EXPECT_EQ(Region(sim::Region::Memory)[1], 0xFE);
  // The colours are set here, not by the preview thread's steps.
  keyboard->Preview().Stop();
  keyboard->Preview().Update([](PreviewState& state) {
    for (LedColor& led : state.ledColors) led = {200, 100, 50, 128};
  });
  // Each LED is premultiplied by alpha 128: 200 → 100, 100 → 50, 50 → 25. Every LED gets the same
  // colour, so the first two triples repeat.
  keyboard->PaintPreview();
  EXPECT_EQ(simulator_.LightFrames(0), 1u);
  EXPECT_EQ(Bytes(sim::Region::LightFrame, 0, 6), (std::vector<uint8_t>{100, 50, 25, 100, 50, 25}));

  // A refused frame pauses the stream for 200 ms, then it goes on.
  sim::Faults faults;
  // Every stream-frame request is refused while this fault is set; the paint counts it as failed.
  faults.refuse[command::kStreamLightFrame] = 0xFF;
  simulator_.SetFaults(0, faults);
  keyboard->PaintPreview();
  EXPECT_EQ(keyboard->FramesFailed(), 1u);
  simulator_.SetFaults(0, {});
  // The failure came at 1000 ms. At 1100 ms, 100 ms is inside the 200 ms pause, so the sent count
  // stays 1; at 1250 ms the pause is over and a second frame goes out.
  nowMs_ += 100;
  keyboard->PaintPreview();
  EXPECT_EQ(keyboard->FramesSent(), 1u);
  nowMs_ += 150;
  keyboard->PaintPreview();
  EXPECT_EQ(keyboard->FramesSent(), 2u);

  // Each frame of sound brings the next light frame forward; outside the
  // music effects the paint keeps its own pace.
  const int params[6] = {255, 0, 0, 255, 0, 0};
  // The single request expected: the preview timer moved to the audio frame interval.
  const std::vector<std::pair<int, int>> moved = {{strip_timer::kPreview, CBrenvikKeyboardDevice::kAudioFramePaintMs}};
  for (const uint8_t effect : {uint8_t{30}, uint8_t{1}}) {
    ChangeLight(*keyboard, effect);
    // The timers are cleared before each effect, so the count covers only the SetAudioLightParams
    // call.
    host_.timers.clear();
    keyboard->SetAudioLightParams(params, 6);
    EXPECT_EQ(host_.timers.size(), effect == 30 ? 1u : 0u) << int{effect};
    if (effect == 30) {
      EXPECT_EQ(host_.timers, moved);
    }
  }
}

// Each custom group takes 512 bytes of the indexed region at group × 512, with three bytes per
// LED.
TEST_F(KeyboardDeviceTest, CustomColourGroupsFollowTheProfileAndTheKeyboard) {
  auto keyboard = Keyboard();
  keyboard->ReadAll();
  // Chosen on the page, the profile's group goes to the keyboard (the
  // default profile's group 3 is blue).
  ChangeLight(*keyboard, CBrenvikKeyboardDevice::kCustomColourEffect, 3);
  EXPECT_EQ(keyboard->EditorGroup(), 3);
  // The default profile's group 3 (blue) reaches bytes 1536..1538.
  EXPECT_EQ(Bytes(sim::Region::Indexed, 3 * 512, 3), (std::vector<uint8_t>{0, 0, 255}));

  // Chosen on the keyboard, the keyboard's groups come into the profile.
  Poke(sim::Region::Indexed, 2 * 512, {9, 8, 7});  // group 2, LED 0 (key 0)
  // Byte 1 of the bank is set to the custom-colour effect and byte 25 to group 2; the bank test
  // shows byte 25 holding the custom group. Resync then reads the keyboard back into the profile.
  Poke(sim::Region::Memory, 1, {CBrenvikKeyboardDevice::kCustomColourEffect});
  Poke(sim::Region::Memory, 25, {2});
  keyboard->Resync();
  const std::vector<KeyColor> group = keyboard->Record().GetCustomKeyColors(2, 170);
  EXPECT_EQ((std::array<uint8_t, 3>{group[0].red, group[0].green, group[0].blue}), (std::array<uint8_t, 3>{9, 8, 7}));
  EXPECT_EQ(keyboard->EditorGroup(), 2);

  keyboard->SelectCustomGroup(3);
  keyboard->PaintCustomKey(5, std::array<uint8_t, 3>{1, 2, 3});
  // Key 5 is on LED 5 after the full read, so its colour lands at 3 × 512 + 3 × 5 = 1551.
  EXPECT_EQ(Bytes(sim::Region::Indexed, 3 * 512 + 15, 3), (std::vector<uint8_t>{1, 2, 3}));
  EXPECT_EQ(keyboard->Record().GetCustomKeyColors(3, 170)[5].green, 2);
  keyboard->PaintCustomKey(170, std::array<uint8_t, 3>{4, 4, 4});  // no such key: nothing

  // With false, the fill zeroes the group both on the keyboard and in the profile.
  keyboard->FillCustomGroup(false);
  EXPECT_EQ(Bytes(sim::Region::Indexed, 3 * 512 + 15, 3), (std::vector<uint8_t>{0, 0, 0}));
  EXPECT_EQ(keyboard->Record().GetCustomKeyColors(3, 170)[5].green, 0);
}

// With config-block writes refused, WriteKeys still returns 0; the failure shows in LastResult.
TEST_F(KeyboardDeviceTest, ARefusedKeyTableIsReportedNotTheClosingFrame) {
  auto keyboard = Keyboard();
  keyboard->ReadAll();
  sim::Faults faults;
  faults.refuse[command::kWriteConfigBlock] = 0xFF;
  simulator_.SetFaults(0, faults);
  EXPECT_EQ(keyboard->WriteKeys(0), 0);
  EXPECT_NE(keyboard->LastResult(), result::kSuccess);
}

// The list holds 170 keys but the table only 126 slots. Key 0's triple lands at bytes 0..2, and
// every byte from 126 × 3 = 378 on stays zero, key 150 included.
TEST_F(KeyboardDeviceTest, KeyTableTakesOnlyTheKeysItCanHold) {
  auto keyboard = Keyboard();
  keyboard->ReadAll();
  std::vector<KeyAssignment> keys = keyboard->Keys();
  ASSERT_EQ(keys.size(), 170u);
  keys[0].current.function = {0x20, 0x00, 0x3A};
  keys[150].current.function = {0x20, 0x00, 0x04};  // names no key of this keyboard
  keyboard->SetKeys(keys);
  keyboard->WriteKeys(0);
  EXPECT_EQ(Bytes(sim::Region::Config, 0, 3), (std::vector<uint8_t>{0x20, 0x00, 0x3A}));
  const std::vector<uint8_t> config = Region(sim::Region::Config);
  EXPECT_TRUE(std::all_of(config.begin() + 126 * 3, config.end(), [](uint8_t b) { return b == 0; }));
}

TEST_F(KeyboardDeviceTest, NotificationsResyncSwitchTheBankAndFeedTheReactiveEffects) {
  auto keyboard = Keyboard();
  keyboard->ReadAll();
  // Effect 7 is set before notifications start, so the presses feed a reactive effect.
  ChangeLight(*keyboard, 7);  // keys flash where pressed
  ASSERT_TRUE(keyboard->StartSync(static_cast<int>(DeviceKind::KeyboardCable),
                                  simulator_.NotificationPath(0, sim::PathKind::Cable)));
  // The three notification codes are sent on the cable notification path, in this order.
  for (uint16_t code : std::initializer_list<uint16_t>{0x0401, 0x1003, 0x0533}) ASSERT_TRUE(simulator_.SendNotification(0, sim::PathKind::Cable, code));
  bool pressed = false;
  // The notifications arrive asynchronously, so the test polls up to 200 times, 5 ms apart. Each
  // round drains the queued UI work and then looks at key level 0x33; the bound turns a lost press
  // into a failure instead of a hang.
  for (int tries = 0; tries < 200 && !pressed; ++tries) {
    keyboard->WorkForUi.Drain();
    keyboard->Preview().Inspect([&](const PreviewState& state) { pressed = state.keyLevels[0x33] != 0; });
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  EXPECT_TRUE(pressed);
  // The first timer request the host recorded must be this pair.
  EXPECT_EQ(host_.timers.front(), (std::pair<int, int>{1002, 50}));
}

}  // namespace
}  // namespace tr40
