// The synchronised lighting: who asks for it, the colours of the five
// effects, and a thread that wakes rarely yet steps as if it passed every
// millisecond.
#include "core/devices/light_sync.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <mutex>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "core/app/log.h"
#include "support/temp_dir.h"

namespace tr40 {
namespace {

// Base time for every test, far enough from zero that each offset stays positive.
constexpr int64_t kT0 = 1'000'000;

// The fixed colour makes the low 24 bits 0x332211 (blue, green, red from the top). The top byte
// carries the level: the tests give 64, 128, 150 and 192 for levels 1 to 4.
LightInfo Sync(uint8_t effect, uint8_t speed, uint8_t brightness = 4, uint8_t multicolor = 0, uint8_t direction = 1) {
  LightInfo light;
  light.mode = effect;
  light.speed = speed;
  light.brightness = brightness;
  light.multicolor = multicolor;
  light.direction = direction;
  light.red = 0x11;
  light.green = 0x22;
  light.blue = 0x33;
  return light;
}

// One step: the pass time and its packed colour, compared member by member.
struct Step {
  int64_t at;
  uint32_t packed;
  bool operator==(const Step&) const = default;
};

// The steps of an engine over passes firstMs..lastMs.
std::vector<Step> Passes(LightSyncEngine& engine, int64_t firstMs, int64_t lastMs) {
  std::vector<Step> steps;
  for (int64_t t = firstMs; t <= lastMs; ++t)
    if (const auto packed = engine.Pass(t)) steps.push_back({t, *packed});
  return steps;
}

// Sync is wanted when any device of kinds 1, 2, 3, 6 or 9 has an open configuration link in the
// same mode. Kinds 5 and 7 never ask, and an empty list asks nothing.
TEST(LightSyncWanted, AMouseKeyboardOrPadWithAnOpenLinkInSameMode) {
  const struct {
    int32_t kind;
    int open;
    int sameMode;
    bool wanted;
  } cases[] = {
      {1, 1, 1, true},  {2, 1, 1, true},  {3, 1, 1, true},
      {6, 1, 1, true},  {9, 1, 1, true},  {7, 1, 1, false},  // a headset follows, it does not ask
      {2, 0, 1, false}, {2, 1, 0, false}, {5, 1, 1, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "kind " << c.kind << " open " << c.open << " same " << c.sameMode);
    CBrenvikUSBDevice device;
    device.Kind = c.kind;
    device.ConfigLink.IsOpen = c.open;
    device.ConfigLink.SameMode = c.sameMode;
    // The idle device of kind 2 has a closed link, so the result rests on the second device alone.
    CBrenvikUSBDevice idle;
    idle.Kind = 2;
    CBrenvikUSBDevice* devices[] = {&idle, &device};
    EXPECT_EQ(SyncWantedAmong(devices), c.wanted);
  }
  EXPECT_FALSE(SyncWantedAmong({}));
}

TEST(LightSyncEngine, StepsComeAtThePaceOfTheSpeedLevel) {
  const struct {
    uint8_t speed;
    int64_t pace;
  } cases[] = {{0, 28}, {1, 23}, {2, 18}, {3, 13}, {4, 7}, {5, 1}, {200, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(int{c.speed});
    LightSyncEngine engine;
    engine.SetSettings(Sync(sync_effect::kStatic, c.speed));
    EXPECT_EQ(engine.NextStepPass(kT0), kT0 + c.pace);
    // Over three paces, exactly three steps must come, each at a whole multiple of the pace.
    const std::vector<Step> steps = Passes(engine, kT0 + 1, kT0 + 3 * c.pace);
    ASSERT_EQ(steps.size(), 3u);
    for (size_t i = 0; i < steps.size(); ++i) EXPECT_EQ(steps[i].at, kT0 + c.pace * static_cast<int64_t>(i + 1));
  }
}

TEST(LightSyncEngine, StaticAndOffGiveOneColourEveryStep) {
  const struct {
    const char* what;
    LightInfo settings;
    uint32_t packed;
  } cases[] = {
      {"static, level 4", Sync(sync_effect::kStatic, 4, 4), 0xC0332211u},
      {"static, level 2", Sync(sync_effect::kStatic, 4, 2), 0x80332211u},
      {"static, damaged level", Sync(sync_effect::kStatic, 4, 9), 0xC0332211u},
      {"off", Sync(sync_effect::kOff, 4, 4, 1), 0u},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    LightSyncEngine engine;
    engine.SetSettings(c.settings);
    // Step is called at consecutive times; static and off give the same colour each time.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(engine.Step(kT0 + i), c.packed);
  }
  LightSyncEngine unknown;
  // Mode 5 is none of the five effects, so Step gives no colour.
  unknown.SetSettings(Sync(5, 4));
  EXPECT_FALSE(unknown.Step(kT0).has_value()) << "only the five effects give a colour";
}

TEST(LightSyncEngine, BreathingFollowsTheCurveAndMovesTheWheelPerBreath) {
  LightSyncEngine engine;
  engine.SetSettings(Sync(sync_effect::kBreathing, 4, 2, 0, 1));
  // Every call moves the curve on by one entry whatever time it is given. The first call is at
  // entry 1, and after entry 127 the curve starts again at entry 0. At level 2 the top byte is the
  // curve value × 128 >> 8.
  for (int index = 1; index < 128; ++index) {
    const uint32_t packed = *engine.Step(kT0);
    ASSERT_EQ(packed & 0xFFFFFFu, 0x332211u);
    ASSERT_EQ(packed >> 24, kBreathCurve[static_cast<size_t>(index)] * 128u >> 8) << index;
  }
  EXPECT_EQ(*engine.Step(kT0) >> 24, kBreathCurve[0] * 128u >> 8) << "the breath starts again";

  // Multicolour: the wheel moves 16 entries at each of the two lowest
  // entries of the curve, so a breath ends 32 entries further.
  LightSyncEngine colours;
  colours.SetSettings(Sync(sync_effect::kBreathing, 4, 4, 1, 1));
  const auto rgb = [](Rgb c) { return PackSyncColor(c, 0); };
  EXPECT_EQ(*colours.Step(kT0) & 0xFFFFFFu, rgb(kColorWheel[16]));  // index 1
  EXPECT_EQ(*colours.Step(kT0) & 0xFFFFFFu, rgb(kColorWheel[16]));  // index 2
  for (int i = 3; i < 128; ++i) (void)colours.Step(kT0);
  EXPECT_EQ(*colours.Step(kT0) & 0xFFFFFFu, rgb(kColorWheel[32]));  // index 0
  EXPECT_EQ(*colours.Step(kT0) & 0xFFFFFFu, rgb(kColorWheel[48]));  // index 1

  // Direction 0 runs the curve backwards from its end.
  LightSyncEngine down;
  down.SetSettings(Sync(sync_effect::kBreathing, 4, 4, 0, 0));
  // Backwards, the first step is curve entry 127, scaled by 192 for level 4.
  EXPECT_EQ(*down.Step(kT0) >> 24, kBreathCurve[127] * 192u >> 8);
}

TEST(LightSyncEngine, SpectrumWalksTheWheelAndWrapsAt192) {
  LightSyncEngine engine;
  engine.SetSettings(Sync(sync_effect::kSpectrum, 4, 1, 0, 0));
  // At level 1 the top byte is 64. The hues run 1 through kWheelHues − 1 and then return to 0.
  for (int hue = 1; hue < kWheelHues; ++hue) ASSERT_EQ(*engine.Step(kT0), PackSyncColor(kColorWheel[hue], 64)) << hue;
  EXPECT_EQ(*engine.Step(kT0), PackSyncColor(kColorWheel[0], 64));
}

TEST(LightSyncEngine, FlashTogglesEveryPeriodAndMovesTheWheelBy14) {
  // Speed 4: 7 × 200 ms on, 7 × 200 ms off.
  LightSyncEngine engine;
  engine.SetSettings(Sync(sync_effect::kFlash, 4, 4, 1));
  // The hue moves 14 at every toggle, on or off: on at 14, off at 28, on again at 42.
  EXPECT_EQ(*engine.Step(kT0), PackSyncColor(kColorWheel[14], 192)) << "the first step turns it on";
  EXPECT_EQ(*engine.Step(kT0 + 1399), PackSyncColor(kColorWheel[14], 192));
  EXPECT_EQ(*engine.Step(kT0 + 1400), 0u);
  EXPECT_EQ(*engine.Step(kT0 + 2799), 0u);
  EXPECT_EQ(*engine.Step(kT0 + 2800), PackSyncColor(kColorWheel[42], 192));
  for (int i = 4; i <= 13; ++i) (void)engine.Step(kT0 + 1400 * i);  // toggles 4 … 13: hues 56 … 182
  // Toggle 14 would reach hue 196, so the wheel restarts and toggle 15 is on at hue 14 again.
  EXPECT_EQ(*engine.Step(kT0 + 1400 * 14), 0u) << "toggle 14: off, the wheel back to 0 from 196";
  EXPECT_EQ(*engine.Step(kT0 + 1400 * 15), PackSyncColor(kColorWheel[14], 192));

  LightSyncEngine plain;
  plain.SetSettings(Sync(sync_effect::kFlash, 0, 3, 0));
  // Without multicolour the set colour is used, and level 3 gives a top byte of 0x96.
  EXPECT_EQ(*plain.Step(kT0), 0x96332211u);
  EXPECT_EQ(*plain.Step(kT0 + 5600), 0u) << "speed 0 holds 28 × 200 ms";
}

// A sink whose wish the test sets; it keeps the colours given.
class RecordingSink final : public LightSyncSink {
 public:
  // The wish is atomic because the sync thread reads it while the test sets it; the colours given
  // are kept under the lock.
  bool SyncWanted() override { return wanted.load(); }
  void ApplySyncColor(uint32_t packed) override {
    std::lock_guard guard(lock);
    given.push_back(packed);
  }
  std::atomic<bool> wanted{true};
  std::mutex lock;
  std::vector<uint32_t> given;
};

class LightSyncThreadTest : public ::testing::Test {
 protected:
  // The thread owns the fake clock; the fixture keeps a plain pointer to drive it and records
  // every step through the observer.
  LightSyncThreadTest() {
    auto owned = std::make_unique<FakePreviewClock>(kT0);
    clock = owned.get();
    thread = std::make_unique<LightSyncThread>(sink, std::move(owned));
    thread->SetStepObserver([this](int64_t at, uint32_t packed) { steps.push_back({at, packed}); });
  }
  // Moves the fake clock forward in random jumps of 1 to 45 ms, stopping exactly at the target.
  // After each jump it waits until the thread is idle, so every jump is fully handled before the
  // next.
  void AdvanceTo(int64_t untilMs, std::minstd_rand& jumps) {
    while (clock->NowMs() < kT0 + untilMs) {
      clock->SetNow(std::min(kT0 + untilMs, clock->NowMs() + 1 + static_cast<int64_t>(jumps() % 45)));
      ASSERT_TRUE(clock->WaitForIdle());
    }
  }

  RecordingSink sink;
  FakePreviewClock* clock = nullptr;
  std::unique_ptr<LightSyncThread> thread;
  std::vector<Step> steps;  // written under the thread's lock, read after it settled
};

TEST_F(LightSyncThreadTest, RareWakesGiveTheStepsOfAPassEveryMillisecond) {
  const LightInfo effects[] = {Sync(sync_effect::kBreathing, 4, 3, 1, 1), Sync(sync_effect::kFlash, 4, 4, 1),
                               Sync(sync_effect::kSpectrum, 2, 2), Sync(sync_effect::kBreathing, 0, 4, 0, 0)};
  constexpr int64_t kRunMs = 4000;
  for (const LightInfo& effect : effects) {
    SCOPED_TRACE(int{effect.mode});
    steps.clear();
    // Each effect gets a fresh clock and thread, replacing the fixture's, so the steps start from
    // kT0 again.
    auto owned = std::make_unique<FakePreviewClock>(kT0);
    clock = owned.get();
    thread = std::make_unique<LightSyncThread>(sink, std::move(owned));
    thread->SetStepObserver([this](int64_t at, uint32_t packed) { steps.push_back({at, packed}); });
    thread->SetSettings(effect);
    thread->Start();
    ASSERT_TRUE(clock->WaitForIdle());
    std::minstd_rand jumps(3);
    AdvanceTo(kRunMs, jumps);
    const int64_t lastPass = thread->LastPassMs();
    const uint64_t wakes = clock->Wakeups();
    thread->Stop();

    LightSyncEngine reference;
    reference.SetSettings(effect);
    // However the clock jumped, the steps equal those of one pass every millisecond up to the
    // thread's last pass.
    EXPECT_EQ(steps, Passes(reference, kT0 + 1, lastPass));
    EXPECT_GE(lastPass, kT0 + kRunMs - LightSyncThread::kMinWakeIntervalMs);
    // Waking at most once per minimum interval over 4000 ms, plus two, bounds the wakes.
    EXPECT_LE(wakes, static_cast<uint64_t>(kRunMs / LightSyncThread::kMinWakeIntervalMs + 2));
    std::lock_guard guard(sink.lock);
    ASSERT_FALSE(sink.given.empty());
    EXPECT_EQ(sink.given.back(), steps.back().packed) << "the devices end on the latest step";
    sink.given.clear();
  }
}

TEST_F(LightSyncThreadTest, ASettingsChangeAppliesFromThePassAfterIt) {
  thread->SetSettings(Sync(sync_effect::kStatic, 4, 4));
  thread->Start();
  ASSERT_TRUE(clock->WaitForIdle());
  std::minstd_rand jumps(5);
  AdvanceTo(100, jumps);
  // The change is made at exactly 100 ms and waited out, so passes up to 100 use the old settings
  // and passes from 101 on use the new ones.
  thread->SetSettings(Sync(sync_effect::kOff, 1));
  ASSERT_TRUE(clock->WaitForIdle());
  AdvanceTo(300, jumps);
  thread->Stop();

  LightSyncEngine reference;
  reference.SetSettings(Sync(sync_effect::kStatic, 4, 4));
  std::vector<Step> expected = Passes(reference, kT0 + 1, kT0 + 100);
  reference.SetSettings(Sync(sync_effect::kOff, 1));
  const std::vector<Step> after = Passes(reference, kT0 + 101, kT0 + 300);
  expected.insert(expected.end(), after.begin(), after.end());
  EXPECT_EQ(steps, expected);
}

TEST_F(LightSyncThreadTest, NothingWantedMeansNoStepsAndOneLookASecond) {
  sink.wanted = false;
  thread->SetSettings(Sync(sync_effect::kSpectrum, 4));
  thread->Start();
  ASSERT_TRUE(clock->WaitForIdle());
  // With nothing wanted, the thread sleeps for the idle interval from kT0; 10 s then allows at
  // most 12 wakes.
  EXPECT_EQ(clock->WaitingUntil(), kT0 + LightSyncThread::kIdleSleepMs);
  std::minstd_rand jumps(9);
  AdvanceTo(10'000, jumps);
  EXPECT_TRUE(steps.empty());
  EXPECT_LE(clock->Wakeups(), 12u);
  {
    std::lock_guard guard(sink.lock);
    EXPECT_TRUE(sink.given.empty());
  }

  // Same mode switched on: a wake makes the thread look at once; the first
  // pass is one millisecond later.
  sink.wanted = true;
  thread->Wake();
  ASSERT_TRUE(clock->WaitForIdle());
  AdvanceTo(10'070, jumps);
  thread->Stop();
  ASSERT_FALSE(steps.empty());
  // The clock stands at exactly 10'000 ms when woken, and speed 4 steps every 7 ms, so the first
  // recorded step is at 10'007.
  EXPECT_EQ(steps.front().at, kT0 + 10'007);
}

TEST_F(LightSyncThreadTest, StopsAtOnceFromItsLongSleepAndSaysSo) {
  test::TempDir dir;
  const std::string log = (dir.path() / "debug.log").string();
  ::setenv("TR40_DEBUG_LOG", log.c_str(), 1);
  ReloadDebugChannel();
  sink.wanted = false;
  thread->Start();
  ASSERT_TRUE(clock->WaitForIdle());
  const auto before = std::chrono::steady_clock::now();
  thread->Stop();
  // The thread was in its long idle sleep, yet Stop must return within half a second of wall time.
  EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::milliseconds(500));
  EXPECT_FALSE(thread->IsRunning());
  ::unsetenv("TR40_DEBUG_LOG");
  ReloadDebugChannel();
  std::ifstream in(log);
  std::stringstream text;
  text << in.rdbuf();
  // The log must hold exactly these two lines, in this order, and nothing else.
  EXPECT_EQ(text.str(), "同步灯光线程设定退出\n线程退出：：对象处于激发状态\n");
}

TEST(LightSyncThreadSteadyClock, WakesAboutThirtyTimesASecondWhileStepping) {
  RecordingSink sink;
  LightSyncThread thread(sink);
  thread.SetSettings(Sync(sync_effect::kSpectrum, 4));  // a step every 7 ms
  thread.Start();
  std::this_thread::sleep_for(std::chrono::milliseconds(330));
  thread.Stop();
  // Spectrum at speed 4 would step about 47 times in 330 ms, yet the thread may wake at most 14
  // times, roughly thirty a second.
  EXPECT_LE(thread.WakeCount(), 14u);
  std::lock_guard guard(sink.lock);
  EXPECT_FALSE(sink.given.empty());
}

}  // namespace
}  // namespace tr40

namespace tr40 {
namespace {

TEST(DevicesSyncSinkTest, ColourReachesEveryLedOfEveryDevice) {
  CBrenvikUSBDevice mouse;
  CBrenvikUSBDevice pad;
  mouse.Kind = 2;
  pad.Kind = 3;
  mouse.SetLedCount(3);
  pad.SetLedCount(2);
  // The lambda is asked for the device list each time, so changes to the devices show at the next
  // call.
  DevicesSyncSink sink([&] { return std::vector<CBrenvikUSBDevice*>{&mouse, &pad}; });
  EXPECT_FALSE(sink.SyncWanted());
  mouse.ConfigLink.IsOpen = 1;
  mouse.ConfigLink.SameMode = 1;
  EXPECT_TRUE(sink.SyncWanted());
  // The packed value unpacks to red 0x10, green 0x20, blue 0x30 and alpha 0x80, checked on the
  // last LED of each device.
  sink.ApplySyncColor(0x80302010u);
  const LedColor expected = {0x10, 0x20, 0x30, 0x80};
  EXPECT_EQ(mouse.GetLedPreviewColor(2), expected);
  EXPECT_EQ(pad.GetLedPreviewColor(1), expected);
}

}  // namespace
}  // namespace tr40
