// The keyboard's preview: its layout tables, the pace of its effects, the
// steps against colours worked out from their rules, key input, the audio
// visualisers and the runner around the engine.
#include "core/devices/preview/keyboard_preview.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "core/app/log.h"
#include "core/devices/preview/keyboard_preview_runner.h"
#include "core/devices/preview/keyboard_tables.h"
#include "core/devices/preview/light_tables.h"
#include "core/devices/preview/preview_steps.h"
#include "support/temp_dir.h"

namespace tr40 {
namespace {

// 170 LEDs, one for each position of the snake order (0 to 169). The snake's index also starts
// from this count.
constexpr int kLeds = 170;
constexpr uint8_t kB = 192;  // brightness level 4

// Defaults are direction 1 and speed 5. The colour (10, 20, 30) is the one Plain rebuilds with a
// given alpha.
LightInfo Light(uint8_t effect, uint8_t multicolor = 0, uint8_t direction = 1, uint8_t speed = 5) {
  LightInfo light;
  light.mode = effect;
  light.brightness = 4;
  light.speed = speed;
  light.direction = direction;
  light.multicolor = multicolor;
  light.red = 10;
  light.green = 20;
  light.blue = 30;
  return light;
}

LedColor Wheel(int hue, int alpha) {
  const Rgb c = kColorWheel[static_cast<size_t>(hue)];
  return {c.red, c.green, c.blue, static_cast<uint8_t>(alpha)};
}

LedColor Plain(int alpha) { return {10, 20, 30, static_cast<uint8_t>(alpha)}; }

// A seeded minstd_rand, so effects that draw random numbers (twinkle, sparkle) give the same
// colours on every run.
std::function<uint32_t()> SeededRandom(unsigned seed = 42) {
  return [generator = std::minstd_rand(seed)]() mutable { return static_cast<uint32_t>(generator()); };
}

// An engine with 170 LEDs on a clock of its own; Steps(n) runs passes until n steps ran.
class Keyboard {
 public:
  // Each Keyboard has its own class counters and a clock that starts at 1000. The light is applied
  // at that time with empty extra arguments.
  explicit Keyboard(const LightInfo& light, PreviewEngine::RandomSource random = SeededRandom())
      : engine_(counters_, std::move(random)) {
    engine_.SetLedCount(kLeds);
    engine_.ApplyProfileLight(light, {}, {}, now_);
  }
  // Shares counters with other keyboards, so the class-wide audio score is one value for all of
  // them.
  Keyboard(KeyboardClassCounters& shared, const LightInfo& light) : engine_(shared, SeededRandom()) {
    engine_.SetLedCount(kLeds);
    engine_.ApplyProfileLight(light, {}, {}, now_);
  }

  // Advances the clock by 1 per pass until the observer has counted the requested steps. Passes
  // that do not reach their effect's threshold count for nothing.
  void Steps(int count) {
    int seen = 0;
    engine_.SetStepObserver([&](int64_t, int, const PreviewState&) { ++seen; });
    while (seen < count) engine_.RunPass(++now_);
    // The observer captures the local seen counter by reference. It is cleared here so that later
    // passes do not write to a dead variable.
    engine_.SetStepObserver({});
  }
  void Apply(const LightInfo& light) { engine_.ApplyProfileLight(light, {}, {}, now_); }
  void Feed(int32_t value) {
    // Gives every audio band the same value.
    const std::vector<int32_t> bands(kAudioBandCount, value);
    engine_.FeedAudioSpectrum(bands.data(), static_cast<int>(bands.size()));
  }

  KeyboardPreviewEngine* operator->() { return &engine_; }
  PreviewState& State() { return engine_.State(); }
  KeyboardWork& Work() { return engine_.Work(); }
  LedColor Led(int key) { return State().ledColors[static_cast<size_t>(key)]; }
  uint8_t Level(int key) { return State().keyLevels[static_cast<size_t>(key)]; }

 private:
  KeyboardClassCounters counters_;
  KeyboardPreviewEngine engine_;
  int64_t now_ = 1000;
};

// --- tables ---

TEST(KeyboardTablesTest, LayoutTablesHaveTheirShapeAndKeys) {
  // Walks every cell of the column matrix. Each cell is either a key or a hole.
  std::set<int> matrixKeys;
  int holes = 0;
  for (const auto& column : kColumnMatrix) {
    for (uint8_t key : column) {
      if (IsKey(key)) {
        matrixKeys.insert(key);
      } else {
        ++holes;
      }
    }
  }
  // The set counts distinct keys, so 132 entries with no duplicates means no key appears twice.
  EXPECT_EQ(matrixKeys.size(), 132u) << "no key twice";
  EXPECT_EQ(holes, 6) << "only the top row has holes";

  // The 107 keys of the key order must all come from the column matrix.
  const std::set<int> order(kKeyOrder.begin(), kKeyOrder.end());
  EXPECT_EQ(order.size(), 107u);
  EXPECT_TRUE(std::includes(matrixKeys.begin(), matrixKeys.end(), order.begin(), order.end()));

  // Counts the keys in each ring and checks that every ring key is in the key order. The sizes sum
  // to 107, the size of the key order.
  std::vector<int> ringSizes;
  for (const auto& ring : kRingMatrix) {
    ringSizes.push_back(static_cast<int>(std::count_if(ring.begin(), ring.end(), [](uint8_t k) { return IsKey(k); })));
    for (uint8_t key : ring) EXPECT_TRUE(!IsKey(key) || InKeyOrder(key)) << int(key);
  }
  EXPECT_EQ(kRingMatrix[0][0], 51);
  EXPECT_EQ(ringSizes, (std::vector<int>{1, 6, 10, 12, 12, 12, 10, 11, 10, 12, 8, 3}));

  // Snake positions 66 and 110 to 125 name no key. Positions 126 to 169 all hold key 0.
  EXPECT_EQ(kSnakeOrder[65], 75);
  EXPECT_EQ(kSnakeOrder[66], kNoKey);
  EXPECT_EQ(kSnakeOrder[109], 105);
  for (size_t p = 110; p < 126; ++p) EXPECT_EQ(kSnakeOrder[p], kNoKey) << p;
  for (size_t p = 126; p < 170; ++p) EXPECT_EQ(kSnakeOrder[p], 0) << p;

  for (const auto& column : kDiagonalMatrix) {
    for (uint8_t key : column) EXPECT_TRUE(IsKey(key) || key == kNoDiagonalKey);
  }
  EXPECT_EQ(kDiagonalMatrix[20][0], 125);
  EXPECT_EQ(kColumnLevels.front(), 72);
  EXPECT_EQ(kColumnLevels[132], 192);
  EXPECT_EQ(kColumnLevels.back(), 0);

  // The sparkle list has 104 distinct positions, up to 110. Four of them lie at or past 107,
  // beyond the end of the key order.
  const std::set<int> sparkles(kSparkleIndex.begin(), kSparkleIndex.end());
  EXPECT_EQ(sparkles.size(), 104u);
  EXPECT_EQ(*sparkles.rbegin(), 110);
  EXPECT_EQ(std::count_if(sparkles.begin(), sparkles.end(), [](int p) { return p >= 107; }), 4);
}

TEST(KeyboardTablesTest, PulseCurveRisesThenFallsAlongTheBreath) {
  EXPECT_EQ(kPulseCurve[0], 0);
  EXPECT_EQ(kPulseCurve[9], 84);
  EXPECT_EQ(kPulseCurve[24], 255);
  // From entry 25 to 85 the pulse curve copies the breath curve 40 entries further on. From entry
  // 88 it is zero.
  for (size_t i = 25; i <= 85; ++i) EXPECT_EQ(kPulseCurve[i], kBreathCurve[i + 40]) << i;
  EXPECT_EQ(kPulseCurve[25], 248);
  EXPECT_EQ(kPulseCurve[86], 2);
  EXPECT_EQ(kPulseCurve[87], 1);
  EXPECT_TRUE(std::all_of(kPulseCurve.begin() + 88, kPulseCurve.end(), [](uint8_t v) { return v == 0; }));
  EXPECT_EQ(kWaveCurve[0], 22);
  EXPECT_EQ(kWaveCurve[95], 22);
}

TEST(KeyboardTablesTest, ShowPathsFollowTheBoard) {
  // The bar: row p covers columns p − 2 and p − 1, then the way back.
  for (size_t p = 0; p < kBarPathRows; ++p) {
    // The path is a palindrome, since the bar sweeps out and back. Row p starts at column min(p,
    // last − p) − 2.
    EXPECT_EQ(kBarPath[p], kBarPath[kBarPathRows - 1 - p]) << p;
    const int fromColumn = static_cast<int>(std::min(p, kBarPathRows - 1 - p)) - 2;
    for (size_t i = 0; i < kBarWidth; ++i) {
      // Entry i covers column fromColumn + i / 6 and row i % 6. So for p = 3, entries 0 to 5 are
      // column 1 and entries 6 onwards are column 2.
      EXPECT_EQ(kBarPath[p][i], ColumnKey(fromColumn + static_cast<int>(i / 6), static_cast<int>(i % 6))) << p;
    }
  }
  // Rows: reading order over columns 1..20.
  for (size_t i = 0; i < kShowRowCount * kShowRowSize; ++i) {
    // Cells are taken in reading order over 20 columns and packed six to a show row. For example,
    // i = 25 is column 6, row 1, stored in kShowRows[4][1].
    EXPECT_EQ(kShowRows[i / 6][i % 6], ColumnKey(1 + static_cast<int>(i % 20), static_cast<int>(i / 20))) << i;
  }
  // Pairs: mirrored in their row; key 72, which the show waits on, is one of them.
  bool has72 = false;
  // Both keys of a pair share a row, and their columns sum to 15, which mirrors them about column
  // 7.5.
  for (const auto& pair : kShowPairs) {
    const auto left = FindInColumnMatrix(pair[0]);
    const auto right = FindInColumnMatrix(pair[1]);
    ASSERT_TRUE(left && right);
    EXPECT_EQ(left->row, right->row);
    EXPECT_EQ(left->column + right->column, 15);
    has72 = has72 || pair[0] == 72 || pair[1] == 72;
  }
  EXPECT_TRUE(has72);
}

// --- pace ---

TEST(KeyboardPreviewTest, EffectsStepAtTheirThresholdOfTicks) {
  struct Pace {
    uint8_t effect;
    uint8_t speed;
    int64_t every;  // passes
  };
  // Each entry runs 40 passes and expects a step at every multiple of its interval. For example,
  // effect 1 at speed 0 steps at 5, 10, … 40. The interval depends on both effect and speed.
  const Pace paces[] = {
      {1, 0, 5},  {3, 2, 3},  {1, 4, 1}, {1, 5, 1},  {16, 0, 4}, {16, 4, 4}, {18, 7, 4}, {29, 0, 2}, {29, 4, 2},
      {30, 0, 1}, {30, 2, 1}, {4, 1, 4}, {23, 3, 2}, {28, 0, 5}, {0, 0, 1},  {19, 0, 1}, {31, 0, 1},  // the custom
                                                                                                      // player: every
                                                                                                      // pass
  };
  for (const Pace& pace : paces) {
    KeyboardClassCounters counters;
    KeyboardPreviewEngine engine(counters);
    engine.SetLedCount(kLeds);
    engine.SetLightState(Light(pace.effect, 0, 1, pace.speed));
    std::vector<int64_t> times;
    engine.SetStepObserver([&](int64_t now, int, const PreviewState&) { times.push_back(now); });
    for (int64_t now = 1; now <= 40; ++now) engine.RunPass(now);
    std::vector<int64_t> expected;
    for (int64_t at = pace.every; at <= 40; at += pace.every) expected.push_back(at);
    EXPECT_EQ(times, expected) << "effect " << int(pace.effect) << " speed " << int(pace.speed);
  }
}

// --- steps ---

struct KeyColorAt {
  int key;
  LedColor color;
};

struct Reference {
  const char* name;
  LightInfo light;
  int steps;
  std::vector<KeyColorAt> keys;
  // This value is written into previewIndex before any step runs, so effects that walk the index
  // start mid-way.
  int startIndex = 0;  // the preview index before the first step
};

// Effect 17 draws a different fixed hue for each value of this field. Value 9 gives the same hue
// as value 0.
LightInfo WithZz(LightInfo light, uint8_t zz) {
  light.zzccLedMode = zz;
  return light;
}

// Colours after a few steps from a restart, worked out from the rules
// (light (10, 20, 30), brightness alpha 192).
TEST(KeyboardPreviewTest, StepsFromARestartShowTheColoursOfTheirRules) {
  // Alphas are written as 192 × curve / 256 in integer arithmetic. For example, wave curve 109 at
  // brightness 4 gives 20928 / 256 = 81.
  const Reference references[] = {
      {"1 multicolour from 190", Light(1, 1), 1, {{120, Wheel(0, kB)}, {124, Wheel(0, kB)}, {21, Wheel(7, kB)}}, 190},
      {"1 wave curve", Light(1), 1, {{51, Plain(192 * 109 / 256)}, {0, Plain(192 * 77 / 256)}}},
      {"2 multicolour", Light(2, 1), 3, {{51, Wheel(23, kB)}, {0, Wheel(7, kB)}}},
      {"2 pulse, going down", Light(2, 0, 0), 2, {{51, Plain(192 * 77 / 256)}, {0, Plain(0)}, {130, Plain(90)}}},
      {"3 chase", Light(3, 1), 1, {{15, Wheel(1, kB)}, {77, Wheel(147, kB)}}},
      {"5 breathing", Light(5), 40, {{51, Plain(192 * 114 / 256)}, {124, Plain(192 * 114 / 256)}}},
      {"5 multicolour", Light(5, 1), 40, {{51, Wheel(70, 192 * 114 / 256)}}},
      {"6 static", Light(6), 1, {{0, Plain(kB)}, {169, Plain(kB)}}},
      {"6 rings", Light(6, 1), 1, {{51, Wheel(138, kB)}, {41, Wheel(6, kB)}, {102, Wheel(30, kB)}}},
      {"11 hue cycle ignores single colour", Light(11), 1, {{0, Wheel(34, kB)}, {169, Wheel(43, kB)}}},
      {"12 row rainbow", Light(12, 1), 1, {{51, Wheel(50, kB)}, {124, Wheel(122, kB)}}},
      {"13 emitter reaches row 5", Light(13), 5, {{129, Plain(192 * 215 / 256)}, {51, Plain(0)}}},
      {"15 twinkle", Light(15, 1), 1, {{5, Wheel(56, 191)}, {51, Wheel(70, 0)}}},
      {"17 mode 0", Light(17), 1, {{0, Wheel(174, kB)}, {169, Wheel(174, kB)}}},
      {"17 mode 1", WithZz(Light(17), 1), 1, {{51, Wheel(25, kB)}}},
      {"17 mode 2", WithZz(Light(17), 2), 1, {{51, Wheel(70, kB)}}},
      {"17 mode 3", WithZz(Light(17), 3), 1, {{51, Wheel(95, kB)}}},
      {"17 mode 9", WithZz(Light(17), 9), 1, {{51, Wheel(174, kB)}}},
      {"18 ring rainbow", Light(18, 1), 1, {{51, Wheel(8, kB)}, {41, Wheel(85, kB)}}},
      {"21 snake",
       Light(21),
       3,
       {{2, Plain(192 * 214 / 256)}, {1, Plain(192 * 174 / 256)}, {0, Plain(192 * 134 / 256)}}},
      {"22 rain (a phase starting at 192 wraps)",
       Light(22),
       1,
       {{22, Plain(192 * 20 / 256)}, {8, Plain(192 * 182 / 256)}, {31, Plain(0)}}},
      {"24 bar, single colour", Light(24), 2, {{121, Plain(192 * 250 / 256)}, {42, Plain(187)}, {22, Plain(0)}}},
      {"24 bar, multicolour", Light(24, 1), 1, {{121, Wheel(3, kB)}, {51, Wheel(3, kB)}}},
  };
  for (const Reference& reference : references) {
    SCOPED_TRACE(reference.name);
    // Each reference gets a fresh engine with the seeded random source, so random effects are
    // repeatable.
    Keyboard keyboard(reference.light);
    keyboard.State().previewIndex = static_cast<uint8_t>(reference.startIndex);
    keyboard.Steps(reference.steps);
    for (const KeyColorAt& key : reference.keys) EXPECT_EQ(keyboard.Led(key.key), key.color) << "key " << key.key;
  }
}

TEST(KeyboardPreviewTest, BaseAndCustomEffectsUseTheSharedSteps) {
  struct Base {
    uint8_t effect;
    void (*step)(PreviewState&, int64_t);
  };
  // Speed 0, multicolour. Each base effect must match its shared step function run on a copy of
  // the starting state.
  const Base bases[] = {
      {4, [](PreviewState& s, int64_t) { PreviewStepSpectrum(s); }},
      {23, PreviewStepFlash},
      {26, [](PreviewState& s, int64_t) { PreviewStepPaletteBreathing(s); }},
      {27, PreviewStepFourColorFlash},
      {28, [](PreviewState& s, int64_t) { PreviewStepOff(s); }},
  };
  for (const Base& base : bases) {
    Keyboard keyboard(Light(base.effect, 1, 1, 0));
    PreviewState reference = keyboard.State();
    keyboard->SetStepObserver([&](int64_t now, int, const PreviewState& state) {
      base.step(reference, now);
      ASSERT_EQ(state.ledColors, reference.ledColors) << "effect " << int(base.effect) << " at " << now;
    });
    // Three passes at a time up to 9000. The observer applies the reference step once per engine
    // step and compares all LEDs after each step.
    for (int64_t now = 1; now <= 9000; now += 3) keyboard->RunPasses(now, now + 2);
  }
  for (int custom : {0, 19, 31}) {
    // Effect 6 lights the keys first, so the dark result after the switch comes from the custom
    // player having no steps.
    Keyboard keyboard(Light(6));
    keyboard.Steps(1);
    keyboard.Apply(Light(static_cast<uint8_t>(custom)));
    keyboard.Steps(1);
    EXPECT_EQ(keyboard.Led(51), (LedColor{0, 0, 0, 0})) << "no custom steps: off, effect " << custom;
  }
}

TEST(KeyboardPreviewTest, SparkleLightsOnlyKeysOfTheKeyList) {
  Keyboard keyboard(Light(10, 1));
  std::set<int> lit;
  // Over 200 steps, every lit LED must be a key of the key order. More than 90 distinct keys must
  // light up.
  for (int step = 0; step < 200; ++step) {
    keyboard.Steps(1);
    for (int key = 0; key < kLeds; ++key) {
      if (keyboard.Led(key)[3] == 0) continue;
      ASSERT_TRUE(InKeyOrder(key)) << "key " << key;
      lit.insert(key);
    }
  }
  EXPECT_GT(lit.size(), 90u);

  // Position 51 of the sparkle list names no key.
  Keyboard holes(Light(10, 1), [] { return 51u; });
  holes.Steps(5);
  EXPECT_TRUE(
      std::all_of(holes.State().keyLevels.begin(), holes.State().keyLevels.end(), [](uint8_t l) { return l == 0; }));
}

TEST(KeyboardPreviewTest, SnakeGoingDownFromZeroRestsTwoStepsThenLightsTheLastPosition) {
  Keyboard keyboard(Light(21, 0, 0));
  const auto dark = [&] {
    return std::all_of(keyboard.State().keyLevels.begin(), keyboard.State().keyLevels.end(),
                       [](uint8_t l) { return l == 0; });
  };
  // Going down starts the index at 170. The first two steps light nothing.
  keyboard.Steps(1);
  EXPECT_EQ(keyboard.State().previewIndex, 170);
  EXPECT_TRUE(dark());
  keyboard.Steps(1);
  EXPECT_EQ(keyboard.State().previewIndex, 169);
  EXPECT_TRUE(dark());
  keyboard.Steps(1);
  // Position 169 is set to 254 and faded once by 40, giving 214. The alpha is then 192 × 214 /
  // 256.
  EXPECT_EQ(keyboard.Level(0), 214) << "position 169 is key 0: 254, faded once";
  EXPECT_EQ(keyboard.Led(0), Plain(192 * 214 / 256));
}

TEST(KeyboardPreviewTest, ShowRunsThroughItsFivePhasesAndStartsAgain) {
  Keyboard keyboard(Light(14, 1));
  std::vector<int> phases{0};
  bool cornerLit = false;
  // Records each change of the show's phase. The loop stops after six phases or 400 steps.
  for (int step = 0; step < 400 && phases.size() < 6; ++step) {
    keyboard.Steps(1);
    if (keyboard.Work().wavePhase != phases.back()) phases.push_back(keyboard.Work().wavePhase);
    cornerLit = cornerLit || keyboard.Level(124) != 0;
  }
  EXPECT_EQ(phases, (std::vector<int>{0, 1, 2, 3, 4, 0}));
  EXPECT_TRUE(cornerLit);
}

// --- key input ---

TEST(KeyboardPreviewTest, PressSpreadRaisesTheNeighboursAndReleaseSparesThoseOfHeldKeys) {
  Keyboard keyboard(Light(25));
  KeyboardWork& work = keyboard.Work();
  keyboard->KeyEvent(51, kKeyPressed);
  // The pressed key gets 255. The rings around it get 150, 90 and 60 by distance, and each raised
  // cell is marked state 1 (rising).
  const std::vector<std::pair<int, int>> raised = {
      {51, 255}, {30, 150}, {72, 150}, {50, 150}, {52, 150}, {7, 90},  {92, 90},
      {29, 90},  {71, 90},  {31, 90},  {73, 90},  {49, 60},  {53, 60},
  };
  for (const auto& [key, level] : raised) {
    EXPECT_EQ(keyboard.Level(key), level) << "key " << key;
    EXPECT_EQ(work.rippleState[static_cast<size_t>(key)], 1) << "key " << key;
  }
  EXPECT_EQ(keyboard.Level(28), 0);
  EXPECT_EQ(work.rippleState[28], 0);

  keyboard->KeyEvent(53, kKeyPressed);
  // Releasing 51 while 53 is still held leaves the cells that 53 also covers in state 1. Their
  // levels keep rising. The other cells switch to state 2 (falling): the near ones start from 135,
  // the far ones drop to 0.
  keyboard->KeyEvent(51, kKeyReleased);
  // {key, level, state}: the cells 53 also covers keep rising.
  const std::vector<std::array<int, 3>> released = {
      {51, 255, 1}, {52, 255, 1}, {31, 180, 1}, {73, 180, 1}, {30, 135, 2}, {72, 135, 2},
      {50, 135, 2}, {7, 0, 2},    {92, 0, 2},   {29, 0, 2},   {71, 0, 2},   {49, 0, 2},
  };
  for (const auto& [key, level, state] : released) {
    EXPECT_EQ(keyboard.Level(key), level) << "key " << key;
    EXPECT_EQ(work.rippleState[static_cast<size_t>(key)], state) << "key " << key;
  }
  EXPECT_EQ(work.keyHeld[51], 0);

  keyboard->KeyEvent(53, kKeyReleased);
  // With no key held, 51 falls. Two more steps at 5 each take it from 165 to 155.
  EXPECT_EQ(keyboard.Level(51), 165);
  EXPECT_EQ(work.rippleState[51], 2);
  keyboard.Steps(2);
  EXPECT_EQ(keyboard.Level(51), 155) << "falling 5 per step";
  EXPECT_EQ(keyboard.Led(51), Plain(192 * 155 / 256));
}

TEST(KeyboardPreviewTest, KeyReportsReachTheReactiveEffects) {
  // Maps the device's key slots to keys. Slot 7 is key 51, and 255 maps to no key.
  std::vector<uint8_t> slots(kKeyLevelCount, 255);
  slots[51] = 7;

  // 9: a press runs along the row to both sides.
  Keyboard slide(Light(9));
  slide->PressKey(255, kKeyPressed, slots);  // no slot: no key
  slide->PressKey(7, 3, slots);              // not a press or a release
  slide.Steps(1);
  EXPECT_EQ(slide.Level(51), 0);
  slide->PressKey(7, kKeyPressed, slots);
  slide.Steps(3);
  // After three steps the light has run two keys out each way. The cells it has passed (50, 51)
  // have faded to lower levels.
  EXPECT_EQ(slide.Level(49), 215);
  EXPECT_EQ(slide.Level(53), 215);
  EXPECT_EQ(slide.Level(50), 175);
  EXPECT_EQ(slide.Level(51), 135);
  EXPECT_EQ(slide.Level(30), 0) << "nothing spreads up or down";

  // 8: a press spreads to the ring around it.
  Keyboard wave(Light(8));
  wave->KeyEvent(51, kKeyPressed);
  wave->KeyEvent(52, kKeyReleased);  // releases mark nothing
  // The press lights the ring around 51 at 215 after two steps, while the pressed key itself has
  // faded to 175.
  wave.Steps(2);
  for (int key : {50, 52, 30, 72}) EXPECT_EQ(wave.Level(key), 215) << "key " << key;
  EXPECT_EQ(wave.Level(51), 175);

  // 7: a pressed key stays lit; released, it lights once more and fades.
  Keyboard flash(Light(7));
  flash->KeyEvent(40, kKeyPressed);
  flash.Steps(3);
  EXPECT_EQ(flash.Level(40), 255);
  flash->KeyEvent(40, kKeyReleased);
  flash.Steps(3);
  // After release the key is lit once more and then fades: 240 after three steps.
  EXPECT_EQ(flash.Level(40), 240);
  EXPECT_EQ(flash.Led(40), Plain(192 * 240 / 256));

  // Any other effect ignores key input.
  Keyboard other(Light(3));
  other->KeyEvent(51, kKeyPressed);
  EXPECT_EQ(other.Level(51), 0);
  // Effect 3 sets no level and marks no ripple.
  EXPECT_EQ(other.Work().waveMasks, WaveMaskSet{});
}

// --- audio ---

AudioLightInfo Audio(uint8_t mode, uint8_t wheel = 0) {
  // Lit keys in these tests show (200, 100, 50), and the background shows (1, 2, 3).
  return AudioLightInfo{{mode, 1, 2, 3, 200, 100, 50, wheel, 1}};
}

TEST(KeyboardPreviewTest, SilenceLetsEveryVisualiserDecayToTheBackground) {
  for (uint8_t mode = 0; mode <= 6; ++mode) {
    SCOPED_TRACE(testing::Message() << "visualiser " << int(mode));
    Keyboard keyboard(Light(29, 1));
    keyboard->SetAudioLight(Audio(mode, 1));
    for (int step = 0; step < 6; ++step) {
      keyboard.Feed(2000);
      // Sets the ripple mark by hand on every loud step, so the ripple visualiser also has
      // something to decay.
      keyboard.Work().waveMasks[kUpLeft][10] = 0x04;  // the ripples' mark, loud or not
      keyboard.Steps(1);
    }
    ASSERT_TRUE(std::any_of(keyboard.State().keyLevels.begin(), keyboard.State().keyLevels.end(),
                            [](uint8_t l) { return l > 0; }));
    keyboard.Work().waveMasks = {};
    // After the masks are cleared, 150 silent steps must bring every drawn key back to the
    // background. The ring visualiser fades its keys to alpha 0 instead.
    keyboard.Steps(150);
    // The rings draw the key list, the ripples every key, the bars the matrix.
    for (int key = 0; key < kLeds; ++key) {
      const bool drawn = mode == 3 ? InKeyOrder(key) : mode == 2 || FindInColumnMatrix(key).has_value();
      if (!drawn) continue;
      if (mode == 3) {
        EXPECT_EQ(keyboard.Led(key)[3], 0) << "key " << key;
      } else {
        EXPECT_EQ(keyboard.Led(key), (LedColor{1, 2, 3, kB})) << "key " << key;
      }
    }
  }
}

TEST(KeyboardPreviewTest, LoudBandsLightTheBars) {
  Keyboard keyboard(Light(29));
  keyboard->SetAudioLight(Audio(0));
  // At 2000 the bar height is 0, so rows 1 to 5 of each column light while row 0 keeps the
  // background.
  keyboard.Feed(2000);  // full scale: height 0, rows 1..5 of every column
  keyboard.Steps(1);
  EXPECT_EQ(keyboard.Led(51), (LedColor{200, 100, 50, 191}));
  EXPECT_EQ(keyboard.Led(7), (LedColor{1, 2, 3, kB})) << "row 0 stays dark";
  keyboard.Steps(1);
  EXPECT_EQ(keyboard.Led(51), (LedColor{200, 100, 50, 191})) << "below a lit key it holds";
  // On the second step the top of the bar fades to 210, which gives an alpha of 192 × 210 / 256 =
  // 157.
  EXPECT_EQ(keyboard.Led(30), (LedColor{200, 100, 50, 192 * 210 / 256})) << "the top fades";
}

TEST(KeyboardPreviewTest, SpectrumScoreSharedByAllKeyboardsStartsARippleAt71) {
  KeyboardClassCounters shared;
  Keyboard first(shared, Light(29));
  Keyboard second(shared, Light(29));
  Keyboard bars(shared, Light(29));
  first->SetAudioLight(Audio(2));
  second->SetAudioLight(Audio(2));
  bars->SetAudioLight(Audio(0));
  const auto marked = [](Keyboard& k) { return k.Work().waveMasks[kDownLeft][10] == 0x04; };

  // Each ripple feed adds value / 80 to the shared score: 2000 adds 25, 1600 adds 20 and 80 adds
  // 1.
  first.Feed(2000);   // 25
  first.Feed(2000);   // 50
  bars.Feed(2000);    // other visualisers do not score
  second.Feed(1600);  // 20: 70
  EXPECT_EQ(shared.audioScore.load(), 70);
  EXPECT_FALSE(marked(first) || marked(second) || marked(bars));
  // The feed that takes the score past 70 marks the ripples in its own keyboard only, and the
  // score goes back to 0.
  first.Feed(80);  // 1: 71
  EXPECT_TRUE(marked(first));
  EXPECT_EQ(first.Work().waveMasks[kUpLeft][10], 0x04);
  EXPECT_FALSE(marked(second));
  EXPECT_EQ(shared.audioScore.load(), 0);

  first.Steps(1);
  EXPECT_EQ(first.Led(51), (LedColor{200, 100, 50, 192 * 210 / 256})) << "key 51 lit, faded once";
}

TEST(KeyboardPreviewTest, AudioColourAndCustomColoursKeepTheirRgb) {
  Keyboard audio(Light(30));
  const int32_t params[] = {300, 20, 45, 7, 8, 9, 10};
  // Seven parameters are given, but only the first six are kept. The red of 300 shows as 44, which
  // is 300 − 256.
  audio->SetAudioLightParams(params, 7);
  audio.Steps(1);
  EXPECT_EQ(audio.Led(0), (LedColor{44, 20, 45, kB}));
  EXPECT_EQ(audio.Work().audio.params, (std::array<int32_t, 6>{300, 20, 45, 7, 8, 9}));

  Keyboard custom(Light(3));
  std::vector<KeyColor> colors(kKeyLevelCount, KeyColor{5, 6, 7, 0});
  colors[51] = {90, 80, 70, 0};
  custom->SetKeyColors(colors);
  custom.Steps(1);
  custom.Apply(Light(20));
  custom.Steps(1);
  EXPECT_EQ(custom.Led(51), (LedColor{90, 80, 70, kB}));
  EXPECT_EQ(custom.Led(0), (LedColor{5, 6, 7, kB}));
  // Painted over, then applied again: effect 20 reloads its colours.
  custom.State().ledColors[51] = {1, 1, 1, 1};
  custom.Apply(Light(20));
  EXPECT_EQ(custom.Led(51), (LedColor{90, 80, 70, 1}));
}

TEST(KeyboardPreviewTest, ApplyingTheSameEffectKeepsTheWorkButStartsTheIndexAgain) {
  Keyboard cycle(Light(11));
  cycle.Steps(3);
  EXPECT_EQ(cycle.Work().keyHues[0], 36);
  LightInfo dimmer = Light(11);
  dimmer.brightness = 2;
  // Re-applying effect 11 with only a new brightness keeps the hues it had built up.
  cycle.Apply(dimmer);
  EXPECT_EQ(cycle.Work().keyHues[0], 36);

  Keyboard bar(Light(24, 1));
  bar.Steps(10);
  ASSERT_EQ(bar.State().previewIndex, 10);
  ASSERT_EQ(bar.Work().keyHues[51], 30);
  // Re-applying bar multicolour puts the index back to 0 and clears every key hue.
  bar.Apply(Light(24, 1));
  EXPECT_EQ(bar.State().previewIndex, 0);
  EXPECT_TRUE(std::all_of(bar.Work().keyHues.begin(), bar.Work().keyHues.end(), [](uint8_t h) { return h == 0; }));
}

// --- runner ---

TEST(KeyboardPreviewRunnerTest, ForwardsInputToTheEngineAndSaysItsStopText) {
  test::TempDir dir;
  const std::string log = (dir.path() / "debug.log").string();
  ::setenv("TR40_DEBUG_LOG", log.c_str(), 1);
  ReloadDebugChannel();
  {
    KeyboardClassCounters counters;
    // A fake clock starting at 5000. The runner only moves when Advance is called, and WaitForIdle
    // waits until it has finished with the time given.
    auto clock = std::make_unique<FakePreviewClock>(5000);
    FakePreviewClock* time = clock.get();
    KeyboardPreviewRunner runner(counters, PreviewDeviceHooks{}, std::move(clock), SeededRandom());
    runner.SetLedCount(kLeds);
    runner.ApplyProfileLight(Light(30), {}, {});
    runner.Start();
    ASSERT_TRUE(time->WaitForIdle());
    const int32_t params[] = {1, 2, 3};
    runner.SetAudioLightParams(params, 3);
    time->Advance(40);
    ASSERT_TRUE(time->WaitForIdle());
    EXPECT_EQ(runner.SnapshotLedColors()[0], (LedColor{1, 2, 3, kB}));

    runner.ApplyProfileLight(Light(7), {}, {});
    runner.KeyEvent(51, kKeyPressed);
    time->Advance(40);
    ASSERT_TRUE(time->WaitForIdle());
    EXPECT_EQ(runner.SnapshotLedColors()[51], Plain(191)) << "a held key stays lit";
    // The block ends here, so the runner is destroyed before the log is read.
    runner.Stop();
  }
  ::unsetenv("TR40_DEBUG_LOG");
  // Turns the channel off again so that later tests do not write into this file.
  ReloadDebugChannel();
  std::ifstream in(log);
  std::stringstream text;
  text << in.rdbuf();
  // The log must begin with the runner's stop text.
  EXPECT_EQ(text.str().rfind("KB灯光线程设定退出\n", 0), 0u) << text.str();
}

}  // namespace
}  // namespace tr40
