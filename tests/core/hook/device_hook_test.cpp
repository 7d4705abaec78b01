// The input grab driven through a fake platform side: what it asks of the
// platform, what it sends to the window, and which keys it keeps.
#include "core/hook/device_hook.h"

#include <gtest/gtest.h>
#include <linux/input-event-codes.h>

#include <optional>
#include <string>
#include <vector>

#include "core/hook/hook_messages.h"
#include "core/hook/linux_key_codes.h"

namespace tr40 {
namespace {

using Calls = std::vector<std::string>;

// Logs each call to the platform side in order, so tests can compare the whole sequence; grabWorks
// decides whether the keyboard grab succeeds.
class FakeBackend : public HookBackend {
 public:
  bool GrabKeyboard() override {
    calls.push_back(grabWorks ? "grab" : "grab failed");
    return grabWorks;
  }
  void ReleaseKeyboard() override { calls.push_back("release"); }
  void WatchMouse(int mode) override { calls.push_back("watch " + std::to_string(mode)); }
  void StopWatchingMouse() override { calls.push_back("stop watch"); }

  bool grabWorks = true;
  Calls calls;
};

// One delivered message, with the records copied out of the passed pointers so they can be
// inspected after the call; a null pointer leaves its member empty.
struct Received {
  int slot;
  uint32_t message;
  std::optional<KeyboardEventRecord> key;
  std::optional<MouseEventRecord> mouse;
};

class FakeWindow : public HookTarget {
 public:
  void OnHookMessage(int slot, uint32_t message, const KeyboardEventRecord* key,
                     const MouseEventRecord* mouse) override {
    received.push_back(
        {slot, message, key ? std::optional(*key) : std::nullopt, mouse ? std::optional(*mouse) : std::nullopt});
  }
  std::vector<Received> received;
};

class DeviceHookTest : public ::testing::Test {
 protected:
  FakeBackend backend;
  FakeWindow window;
  // Declared after backend and window, so both exist when the hook is built and are still alive
  // when it is destroyed.
  CDeviceHook hook{backend};
};

// A second Install releases the keyboard before grabbing it again, and moving the mouse watch from
// mode 4 to 8 sends no stop first. Uninstall returns true only while installed; the second call
// returns false and adds no calls.
TEST_F(DeviceHookTest, InstallingTwiceLeavesOneGrab) {
  ASSERT_TRUE(hook.Install(7, 4, &window, true, true));
  ASSERT_TRUE(hook.Install(0, 8, &window, true, true));
  EXPECT_EQ(backend.calls, (Calls{"grab", "watch 4", "release", "grab", "watch 8"}));
  EXPECT_TRUE(hook.Installed());
  EXPECT_EQ(hook.Mode(), 8);

  EXPECT_TRUE(hook.Uninstall());
  EXPECT_FALSE(hook.Installed());
  EXPECT_FALSE(hook.Uninstall());
  EXPECT_EQ(backend.calls, (Calls{"grab", "watch 4", "release", "grab", "watch 8", "release", "stop watch"}));
}

// When the new grab fails, Install returns false and Installed() turns false, yet the mode stays 4
// and the mouse watch is not stopped, so a left click still reaches the window in mode 4's mouse
// slot.
TEST_F(DeviceHookTest, GrabFailureReturnsFalseAndKeepsThePreviousModeAndWatch) {
  ASSERT_TRUE(hook.Install(0, 4, &window, true, true));
  backend.grabWorks = false;
  EXPECT_FALSE(hook.Install(0, 1, &window, true, true));
  EXPECT_EQ(backend.calls, (Calls{"grab", "watch 4", "release", "grab failed"}));
  EXPECT_FALSE(hook.Installed());
  EXPECT_EQ(hook.Mode(), 4);

  hook.OnMouseEvent(input_message::kLeftDown, {});
  ASSERT_EQ(window.received.size(), 1u);
  EXPECT_EQ(window.received[0].slot, hook_message::kMouseMacro);
}

// OnKeyboardEvent returns true for every mode, even 0 and 64, which select no slot. The window
// gets the key record with KEY_A's scan code 0x1E and the time passed to MakeKeyboardRecord.
TEST_F(DeviceHookTest, KeysGoToTheWindowAsTheModesSlotAndAreSwallowed) {
  const struct {
    int mode;
    std::optional<int> slot;
  } cases[] = {
      {1, hook_message::kKeySingleKey},
      {2, hook_message::kKeyHitKey},
      {4, hook_message::kKeyMacro},
      {8, hook_message::kKeyMacroPrevious},
      {16, hook_message::kKeyMacroLater},
      {32, hook_message::kKeyMacroSingle},
      {0, std::nullopt},
      {64, std::nullopt},
  };
  const KeyboardEventRecord a = MakeKeyboardRecord(KEY_A, 1234);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mode);
    window.received.clear();
    ASSERT_TRUE(hook.Install(0, c.mode, &window, true, false));
    EXPECT_TRUE(hook.OnKeyboardEvent(input_message::kKeyUp, a));
    if (!c.slot) {
      EXPECT_TRUE(window.received.empty());
      continue;
    }
    ASSERT_EQ(window.received.size(), 1u);
    const Received& r = window.received[0];
    EXPECT_EQ(r.slot, *c.slot);
    EXPECT_EQ(r.message, input_message::kKeyUp);
    ASSERT_TRUE(r.key);
    EXPECT_EQ(r.key->scanCode, 0x1Eu);
    EXPECT_EQ(r.key->time, 1234u);
    EXPECT_FALSE(r.mouse);
  }
}

// Caps, Num and Scroll Lock still reach the window, but OnKeyboardEvent returns false for them, so
// they are not swallowed.
TEST_F(DeviceHookTest, LockKeysAreReportedButPassedOn) {
  ASSERT_TRUE(hook.Install(0, 4, &window, true, true));
  for (int code : {KEY_CAPSLOCK, KEY_NUMLOCK, KEY_SCROLLLOCK}) {
    EXPECT_FALSE(hook.OnKeyboardEvent(input_message::kKeyDown, MakeKeyboardRecord(static_cast<uint16_t>(code), 0)))
        << code;
  }
  EXPECT_EQ(window.received.size(), 3u);
}

TEST_F(DeviceHookTest, MouseButtonsGoToTheWindowAsTheWatchedModesSlot) {
  const struct {
    int mode;
    std::optional<int> slot;
  } cases[] = {
      {4, hook_message::kMouseMacro},
      {8, hook_message::kMouseMacroPrevious},
      {16, hook_message::kMouseMacroLater},
      {32, hook_message::kMouseMacroSingle},
      {1, std::nullopt},
  };
  MouseEventRecord click;
  click.x = 120;
  // The extra button goes in the high 16 bits of mouseData, where the window side reads it back.
  click.mouseData = kExtraButtonForward << 16;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mode);
    window.received.clear();
    ASSERT_TRUE(hook.Install(0, c.mode, &window, true, true));
    // Of the three events only the extra-button press is forwarded; the move and the wheel produce
    // no message, and mode 1 has no mouse slot at all.
    hook.OnMouseEvent(input_message::kExtraDown, click);
    hook.OnMouseEvent(input_message::kMouseMove, click);
    hook.OnMouseEvent(input_message::kWheel, click);
    if (!c.slot) {
      EXPECT_TRUE(window.received.empty());
      continue;
    }
    ASSERT_EQ(window.received.size(), 1u);
    const Received& r = window.received[0];
    EXPECT_EQ(r.slot, *c.slot);
    EXPECT_EQ(r.message, input_message::kExtraDown);
    ASSERT_TRUE(r.mouse);
    EXPECT_EQ(r.mouse->x, 120);
    EXPECT_EQ(r.mouse->mouseData >> 16, kExtraButtonForward);
    EXPECT_FALSE(r.key);
  }
}

TEST_F(DeviceHookTest, UninstallStopsTheMouseWatchAndLetsKeysThrough) {
  ASSERT_TRUE(hook.Install(0, 4, &window, true, true));
  EXPECT_TRUE(hook.Uninstall());
  EXPECT_EQ(backend.calls.back(), "stop watch");

  // Once uninstalled, mouse events reach nothing and keys pass through unswallowed.
  hook.OnMouseEvent(input_message::kLeftDown, {});
  EXPECT_FALSE(hook.OnKeyboardEvent(input_message::kKeyDown, MakeKeyboardRecord(KEY_A, 0)));
  EXPECT_TRUE(window.received.empty());
}

TEST(DeviceHook, DestructorUninstalls) {
  FakeBackend backend;
  FakeWindow window;
  {
    CDeviceHook hook(backend);
    ASSERT_TRUE(hook.Install(0, 1, &window, true, true));
  }
  // Leaving the scope releases the keyboard and then stops the mouse watch, the same order as
  // Uninstall.
  EXPECT_EQ(backend.calls, (Calls{"grab", "watch 1", "release", "stop watch"}));
}

}  // namespace
}  // namespace tr40
