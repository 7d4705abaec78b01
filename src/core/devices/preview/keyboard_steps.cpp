#include "core/devices/preview/keyboard_steps.h"

#include <algorithm>

#include "core/devices/preview/keyboard_paint.h"
#include "core/devices/preview/light_tables.h"
#include "core/devices/preview/preview_steps.h"

namespace tr40 {

using namespace keyboard_paint;

namespace {

constexpr int kKeys = static_cast<int>(kKeyLevelCount);
constexpr uint8_t kFullLevel = 255;
constexpr uint8_t kBreathSteps = 128;
constexpr size_t kEmitterColumn = 9;
constexpr size_t kLeftEmitterColumn = 1;
constexpr size_t kRightEmitterColumn = 22;
constexpr uint8_t kTopRowBit = 0x01;
constexpr uint8_t kBelowBottomBit = 0x40;  // row 6: under the board, it shows once it spreads up

uint8_t RandomHue(KeyboardStepContext& step) { return static_cast<uint8_t>(step.random() % kWheelHues); }

uint8_t WrapHue(size_t index) { return static_cast<uint8_t>(index % kWheelHues); }

void PaintColumn(PreviewState& state, size_t column, Rgb color, uint8_t alpha) {
  for (uint8_t key : kColumnMatrix[column]) PaintKey(state, key, color, alpha);
}

// Only the keys of the preview's key list show in a ring.
void PaintRing(PreviewState& state, size_t ring, Rgb color, uint8_t alpha) {
  for (uint8_t key : kRingMatrix[ring]) {
    if (InKeyOrder(key)) PaintKey(state, key, color, alpha);
  }
}

void FillLeds(PreviewState& state, Rgb color, uint8_t alpha) {
  for (LedColor& led : state.ledColors) led = {color.red, color.green, color.blue, alpha};
}

// The level rule: the key's own hue in multicolour, else the light colour,
// dimmed by its level.
void PaintByLevel(KeyboardStepContext& step, int key) {
  const Rgb color = Multicolor(step.state) ? Wheel(step.work.keyHues[key]) : LightColor(step.state);
  PaintKey(step.state, key, color, Dim(Brightness(step.state), step.state.keyLevels[key]));
}

// The level rule's colour, dimmed by the pulse curve at the key's phase.
void PaintPulse(KeyboardStepContext& step, int key, uint8_t phase) {
  const Rgb color = Multicolor(step.state) ? Wheel(step.work.keyHues[key]) : LightColor(step.state);
  PaintKey(step.state, key, color, Dim(Brightness(step.state), kPulseCurve[phase]));
}

template <class Visit>
void ForEveryKey(Visit visit) {
  for (int key = 0; key < kKeys; ++key) visit(key);
}

template <class Visit>
void ForKeyOrder(Visit visit) {
  for (uint8_t key : kKeyOrder) visit(static_cast<int>(key));
}

// The fade mode is the effect's index: only modes 0 and 29 fade their own way.
void FadeEveryKey(KeyboardStepContext& step, int mode) {
  ForEveryKey([&](int key) {
    FadeKeyLight(step.state, key, mode);
    PaintByLevel(step, key);
  });
}

void FadeKeyOrder(KeyboardStepContext& step, int mode) {
  ForKeyOrder([&](int key) {
    FadeKeyLight(step.state, key, mode);
    PaintByLevel(step, key);
  });
}

uint8_t ColumnMarks(const WaveMaskSet& masks, size_t column) {
  uint8_t marks = 0;
  for (const auto& mask : masks) marks = static_cast<uint8_t>(marks | mask[column]);
  return marks;
}

void Emit(WaveMaskSet& masks, size_t column, uint8_t bits) {
  for (auto& mask : masks) mask[column] = static_cast<uint8_t>(mask[column] | bits);
}

// --- effect steps ---

// 1: a rainbow across the columns, or the wave curve in the light colour.
void StepColumnWave(KeyboardStepContext& step) {
  PreviewState& state = step.state;
  const uint8_t alpha = Brightness(state);
  if (Multicolor(state)) {
    state.previewIndex = StepCounter(GoesUp(state), kWheelHues, state.previewIndex, 1);
    for (size_t c = 0; c < kKeyboardColumns; ++c)
      PaintColumn(state, c, Wheel(WrapHue(state.previewIndex + 1 + 7 * c)), alpha);
    return;
  }
  state.previewIndex = StepCounter(GoesUp(state), kCurveSteps, state.previewIndex, 1);
  for (size_t c = 0; c < kKeyboardColumns; ++c)
    PaintColumn(state, c, LightColor(state), Dim(alpha, kWaveCurve[(state.previewIndex + 1 + 7 * c) % kCurveSteps]));
}

// 2: a tighter rainbow, or a single pulse sweeping the columns.
void StepColumnSweep(KeyboardStepContext& step) {
  PreviewState& state = step.state;
  const uint8_t alpha = Brightness(state);
  if (Multicolor(state)) {
    state.previewIndex = StepCounter(GoesUp(state), kWheelHues, state.previewIndex, 1);
    for (size_t c = 0; c < kKeyboardColumns; ++c)
      PaintColumn(state, c, Wheel(WrapHue(state.previewIndex + 2 * c)), alpha);
    return;
  }
  state.previewIndex = StepCounter(GoesUp(state), kCurveSteps, state.previewIndex, 1);
  for (size_t c = 0; c < kKeyboardColumns; ++c)
    PaintColumn(state, c, LightColor(state), Dim(alpha, kPulseCurve[(state.previewIndex + c) % kCurveSteps]));
}

// 3: the hue (or the wave) runs along the key list, five entries per key.
void StepChase(KeyboardStepContext& step) {
  PreviewState& state = step.state;
  const uint8_t alpha = Brightness(state);
  const bool multicolor = Multicolor(state);
  const uint8_t limit = multicolor ? kWheelHues : kCurveSteps;
  state.previewIndex = StepCounter(GoesUp(state), limit, state.previewIndex, 1);
  size_t n = state.previewIndex;
  ForKeyOrder([&](int key) {
    if (multicolor) {
      PaintKey(state, key, Wheel(static_cast<int>(n)), alpha);
    } else {
      PaintKey(state, key, LightColor(state), Dim(alpha, kWaveCurve[n]));
    }
    n = (n + 5) % limit;
  });
}

// 5: the whole board breathes; multicolour gives each column its hue.
void StepColumnBreathing(KeyboardStepContext& step) {
  PreviewState& state = step.state;
  state.previewIndex = state.previewIndex + 1 >= kBreathSteps ? 0 : static_cast<uint8_t>(state.previewIndex + 1);
  const uint8_t alpha = Dim(Brightness(state), kBreathCurve[state.previewIndex]);
  for (size_t c = 0; c < kKeyboardColumns; ++c)
    PaintColumn(state, c, Multicolor(state) ? Wheel(static_cast<int>(7 * c)) : LightColor(state), alpha);
}

// 6: the light colour everywhere, or rings of hues around the centre.
void StepStatic(KeyboardStepContext& step) {
  PreviewState& state = step.state;
  const uint8_t alpha = Brightness(state);
  if (!Multicolor(state)) return FillLeds(state, LightColor(state), alpha);
  for (size_t ring = 0; ring < kRingCount; ++ring)
    PaintRing(state, ring, Wheel(static_cast<int>(138 - 12 * ring)), alpha);
}

// Keys whose state is 1 rise by 15 (and hold at full), state 2 falls by 5.
void RaiseOrLower(PreviewState& state, const std::array<uint8_t, kKeyLevelCount>& states) {
  for (size_t key = 0; key < kKeyLevelCount; ++key) {
    uint8_t& level = state.keyLevels[key];
    if (states[key] == 1) {
      level = static_cast<uint8_t>(std::min(level + 15, 255));
    } else if (states[key] == 2) {
      level = level > 5 ? static_cast<uint8_t>(level - 5) : 0;
    }
  }
}

// 7: a pressed key stays lit and fades once released, so the press kind is
// its ripple state.
void StepFlashKeys(KeyboardStepContext& step) {
  RaiseOrLower(step.state, step.work.keyPressKinds);
  ForEveryKey([&](int key) { PaintByLevel(step, key); });
}

// 25: the spread of the presses rises and falls by its own states.
void StepSpreadKeys(KeyboardStepContext& step) {
  RaiseOrLower(step.state, step.work.rippleState);
  ForEveryKey([&](int key) { PaintByLevel(step, key); });
}

// 8: pressed keys send waves over the board; hues drift as they fade.
void StepWaveKeys(KeyboardStepContext& step) {
  LightMarked(step);
  SpreadWaveMasks(step.work.waveMasks);
  ForEveryKey([&](int key) {
    FadeKeyLight(step.state, key, kWaveKeyEffect);
    uint8_t& hue = step.work.keyHues[static_cast<size_t>(key)];
    hue = StepCounter(true, kWheelHues, hue, 7);
    PaintByLevel(step, key);
  });
}

// 9: pressed keys send a light along their row to both sides.
void StepSlideKeys(KeyboardStepContext& step) {
  LightMarked(step);
  SlideWaveMasks(step.work.waveMasks);
  FadeEveryKey(step, kSlideKeyEffect);
}

// 10: six random keys of the key list flare up each step.
void StepSparkle(KeyboardStepContext& step) {
  for (int i = 0; i < 6; ++i) {
    const size_t position = kSparkleIndex[step.random() % kSparkleIndex.size()];
    if (position >= kKeyOrder.size()) continue;
    const uint8_t key = kKeyOrder[position];
    step.work.keyHues[key] = RandomHue(step);
    step.state.keyLevels[key] = kFullLevel;
  }
  FadeEveryKey(step, 10);
}

// 11: every key moves one hue along the wheel, in any colour mode.
void StepHueCycle(KeyboardStepContext& step) {
  const uint8_t alpha = Brightness(step.state);
  ForEveryKey([&](int key) {
    uint8_t& hue = step.work.keyHues[static_cast<size_t>(key)];
    hue = StepCounter(true, kWheelHues, hue, 1);
    PaintKey(step.state, key, Wheel(hue), alpha);
  });
}

// 12: a rainbow down the rows.
void StepRowRainbow(KeyboardStepContext& step) {
  PreviewState& state = step.state;
  state.previewIndex = StepCounter(GoesUp(state), kWheelHues, state.previewIndex, 1);
  const uint8_t alpha = Brightness(state);
  for (size_t row = 0; row < kKeyboardRows; ++row) {
    const Rgb color = Wheel(WrapHue(state.previewIndex + 1 + 24 * row));
    for (const auto& column : kColumnMatrix) PaintKey(state, column[row], color, alpha);
  }
}

// 13: column 9 keeps re-emitting a mark at its top or below its bottom; the
// waves move every other step.
void StepCentreEmitter(KeyboardStepContext& step) {
  WaveMaskSet& masks = step.work.waveMasks;
  const uint8_t marks = ColumnMarks(masks, kEmitterColumn);
  if (marks == kTopRowBit || marks == kBelowBottomBit) Emit(masks, kEmitterColumn, marks);
  if (step.work.wavePhase > 1) {
    step.work.wavePhase = 0;
    LightMarked(step);
    SpreadWaveMasks(masks);
  }
  ++step.work.wavePhase;
  FadeEveryKey(step, 13);
}

// 14: rows light top to bottom, mirrored pairs close in, then a wave from
// key 52 runs until it reaches the bottom-left corner.
enum ShowPhase : uint8_t { kShowRowsPhase, kShowPairsPhase, kShowMarkPhase, kShowWavePhase, kShowRestPhase };
constexpr int kShowLastPair = 30;
constexpr int kShowPairsDoneKey = 72;
constexpr int kShowWaveKey = 52;
constexpr int kShowCornerKey = 124;

void LightShowKey(KeyboardStepContext& step, uint8_t key) {
  if (!IsKey(key)) return;
  step.state.keyLevels[key] = kFullLevel;
  if (Multicolor(step.state)) step.work.keyHues[key] = RandomHue(step);
}

void RunShowPhase(KeyboardStepContext& step) {
  uint8_t& phase = step.work.wavePhase;
  uint8_t& index = step.state.previewIndex;
  const auto& levels = step.state.keyLevels;
  switch (phase) {
    case kShowRowsPhase:
      for (uint8_t key : kShowRows[index % kShowRowCount]) LightShowKey(step, key);
      if (++index >= kShowRowCount) {
        index = 0;
        phase = kShowPairsPhase;
      }
      break;
    case kShowPairsPhase:
      if (index <= kShowLastPair) {
        for (uint8_t key : kShowPairs[index % kShowPairCount]) LightShowKey(step, key);
        ++index;
      } else if (levels[kShowPairsDoneKey] == 0) {
        index = 0;
        phase = kShowMarkPhase;
      }
      break;
    case kShowMarkPhase:
      MarkWaveKey(step.work, kShowWaveKey, kKeyPressed);
      phase = kShowWavePhase;
      break;
    case kShowWavePhase:
      LightMarked(step);
      SpreadWaveMasks(step.work.waveMasks);
      if (levels[kShowCornerKey] != 0) phase = kShowRestPhase;
      break;
    default:
      if (levels[kShowCornerKey] == 0) {
        index = 0;
        phase = kShowRowsPhase;
      }
      break;
  }
}

void StepShow(KeyboardStepContext& step) {
  RunShowPhase(step);
  FadeEveryKey(step, 14);
}

// 15: every key of the list pulses on its own phase; a new hue each round.
void StepTwinkle(KeyboardStepContext& step) {
  ForKeyOrder([&](int key) {
    uint8_t& phase = step.state.keyLevels[static_cast<size_t>(key)];
    if (phase + 2 >= kWheelHues) {
      phase = 0;
      step.work.keyHues[static_cast<size_t>(key)] = RandomHue(step);
    } else {
      phase = static_cast<uint8_t>(phase + 2);
    }
    PaintPulse(step, key, phase);
  });
}

// 16: the top of column 1 and the bottom of column 22 keep emitting.
void StepSideEmitters(KeyboardStepContext& step) {
  WaveMaskSet& masks = step.work.waveMasks;
  if (ColumnMarks(masks, kLeftEmitterColumn) == kTopRowBit) Emit(masks, kLeftEmitterColumn, kTopRowBit);
  if (ColumnMarks(masks, kRightEmitterColumn) == kBelowBottomBit) Emit(masks, kRightEmitterColumn, kBelowBottomBit);
  LightMarked(step);
  SpreadWaveMasks(masks);
  FadeKeyOrder(step, 16);
}

uint8_t FixedHue(uint8_t zzccLedMode) {
  switch (zzccLedMode) {
    case 1:
      return 25;
    case 2:
      return 70;
    case 3:
      return 95;
    default:
      return 174;
  }
}

// 17: one wheel colour chosen by the secondary mode.
void StepFixedColor(KeyboardStepContext& step) {
  PreviewState& state = step.state;
  state.previewIndex = FixedHue(state.light.zzccLedMode);
  FillLeds(state, Wheel(state.previewIndex), Brightness(state));
}

// 18: rings around the centre, seven hues apart, turning.
void StepRingRainbow(KeyboardStepContext& step) {
  PreviewState& state = step.state;
  state.previewIndex = StepCounter(GoesUp(state), kWheelHues, state.previewIndex, 1);
  size_t hue = state.previewIndex;
  for (size_t ring = 0; ring < kRingCount; ++ring) {
    hue = (hue + 7) % kWheelHues;
    PaintRing(state, ring, Wheel(static_cast<int>(hue)), Brightness(state));
  }
}

// 20: the colours are the custom group's; the step only sets the brightness.
void StepCustomColors(KeyboardStepContext& step) {
  const uint8_t alpha = Brightness(step.state);
  for (LedColor& led : step.state.ledColors) led[3] = alpha;
}

void LightSnakePosition(PreviewState& state, size_t position) {
  if (position >= kSnakeOrder.size()) return;  // past the path: nothing this step
  const uint8_t key = kSnakeOrder[position];
  if (IsKey(key)) state.keyLevels[key] = 254;
}

// 21: a snake runs along its path. Going down from 0 it restarts past the
// end, so two steps light nothing before position 169.
void StepSnake(KeyboardStepContext& step) {
  uint8_t& position = step.state.previewIndex;
  if (GoesUp(step.state)) {
    if (position >= kSnakeOrder.size()) {
      position = 0;
    } else {
      LightSnakePosition(step.state, position++);
    }
  } else if (position == 0) {
    position = static_cast<uint8_t>(kSnakeOrder.size());
  } else {
    LightSnakePosition(step.state, position--);
  }
  FadeKeyOrder(step, 21);
}

// 22: drops on staggered phases, a new hue for each drop. A phase that
// starts at 192 wraps with the next step like any other.
void StepRain(KeyboardStepContext& step) {
  ForKeyOrder([&](int key) {
    uint8_t& phase = step.work.keyPhases[static_cast<size_t>(key)];
    if (phase + 1 >= kWheelHues) {
      phase = 0;
      step.work.keyHues[static_cast<size_t>(key)] = RandomHue(step);
    } else {
      ++phase;
    }
    PaintPulse(step, key, phase);
  });
}

// 24: a bar sweeps the board leaving a trail that fades (single colour) or
// runs through the hues (multicolour).
void StepBarPath(KeyboardStepContext& step) {
  PreviewState& state = step.state;
  state.previewIndex = StepCounter(GoesUp(state), kBarPathRows, state.previewIndex, 1);
  for (uint8_t key : kBarPath[state.previewIndex]) {
    if (!IsKey(key)) continue;
    state.keyLevels[key] = kFullLevel;
    step.work.keyHues[key] = 0;
  }
  const uint8_t alpha = Brightness(state);
  ForEveryKey([&](int key) {
    uint8_t& level = state.keyLevels[static_cast<size_t>(key)];
    uint8_t& hue = step.work.keyHues[static_cast<size_t>(key)];
    level = level > 5 ? static_cast<uint8_t>(level - 5) : 0;
    hue = static_cast<uint8_t>(std::min(hue + 3, 255));
    if (Multicolor(state)) {
      PaintKey(state, key, Wheel(hue), alpha);
    } else {
      PaintKey(state, key, LightColor(state), Dim(alpha, level));
    }
  });
}

// 30: the colour the audio side sends, on every LED.
void StepAudioColor(KeyboardStepContext& step) {
  const auto& params = step.work.audio.params;
  const Rgb color{static_cast<uint8_t>(params[0]), static_cast<uint8_t>(params[1]), static_cast<uint8_t>(params[2])};
  FillLeds(step.state, color, Brightness(step.state));
}

void BaseSpectrum(KeyboardStepContext& step) { PreviewStepSpectrum(step.state); }
void BaseFlash(KeyboardStepContext& step) { PreviewStepFlash(step.state, step.nowMs); }
void BasePaletteBreathing(KeyboardStepContext& step) { PreviewStepPaletteBreathing(step.state); }
void BaseFourColorFlash(KeyboardStepContext& step) { PreviewStepFourColorFlash(step.state, step.nowMs); }
void BaseOff(KeyboardStepContext& step) { PreviewStepOff(step.state); }

using StepFunction = void (*)(KeyboardStepContext&);

// The step of each effect index; null: the custom player.
constexpr std::array<StepFunction, kKeyboardEffectCount> kSteps = {
    nullptr,               // 0
    StepColumnWave,        // 1
    StepColumnSweep,       // 2
    StepChase,             // 3
    BaseSpectrum,          // 4
    StepColumnBreathing,   // 5
    StepStatic,            // 6
    StepFlashKeys,         // 7
    StepWaveKeys,          // 8
    StepSlideKeys,         // 9
    StepSparkle,           // 10
    StepHueCycle,          // 11
    StepRowRainbow,        // 12
    StepCentreEmitter,     // 13
    StepShow,              // 14
    StepTwinkle,           // 15
    StepSideEmitters,      // 16
    StepFixedColor,        // 17
    StepRingRainbow,       // 18
    nullptr,               // 19
    StepCustomColors,      // 20
    StepSnake,             // 21
    StepRain,              // 22
    BaseFlash,             // 23
    StepBarPath,           // 24
    StepSpreadKeys,        // 25
    BasePaletteBreathing,  // 26
    BaseFourColorFlash,    // 27
    BaseOff,               // 28
    StepAudioVisualiser,   // 29
    StepAudioColor,        // 30
};

// --- start steps ---

void StartHueCycle(KeyboardWork& work) {
  for (size_t key = 0; key < kKeyLevelCount; ++key) work.keyHues[key] = WrapHue(33 * (key + 1));
}

template <class Visit>
void ForDiagonalCells(Visit visit) {
  for (size_t column = 0; column < kKeyboardColumns; ++column) {
    for (size_t row = 0; row < kDiagonalRows; ++row) visit(column, row, kDiagonalMatrix[column][row]);
  }
}

void StartTwinkle(PreviewState& state, KeyboardWork& work) {
  ForDiagonalCells([&](size_t column, size_t row, uint8_t key) {
    if (!IsKey(key)) return;
    state.keyLevels[key] = kColumnLevels[6 * column + row];
    work.keyHues[key] = static_cast<uint8_t>(7 * column);
  });
}

// Each diagonal column starts 8 phases later; each row down 35 earlier.
void StartRain(KeyboardWork& work) {
  for (size_t column = 0; column < kKeyboardColumns; ++column) {
    int phase = static_cast<int>(kWheelHues - 8 * column);
    for (size_t row = 0; row < kDiagonalRows; ++row) {
      phase = phase >= 35 ? phase - 35 : phase + 158;
      const uint8_t key = kDiagonalMatrix[column][row];
      if (!IsKey(key)) continue;
      work.keyPhases[key] = static_cast<uint8_t>(phase);
      work.keyHues[key] = static_cast<uint8_t>(7 * column);
    }
  }
}

// --- press spread ---

struct Neighbour {
  int dColumn;
  int dRow;
  uint8_t raise;    // on a press
  uint8_t release;  // on a release
};

// The twelve neighbours around a pressed key: the nearest four rise most.
constexpr std::array<Neighbour, 12> kPressNeighbours = {{
    {0, -1, 150, 15},
    {0, 1, 150, 15},
    {-1, 0, 150, 15},
    {1, 0, 150, 15},
    {0, -2, 90, 90},
    {0, 2, 90, 90},
    {-1, -1, 90, 90},
    {1, -1, 90, 90},
    {-1, 1, 90, 90},
    {1, 1, 90, 90},
    {-2, 0, 60, 90},
    {2, 0, 60, 90},
}};

bool HeldAt(const KeyboardWork& work, int column, int row, int releasedKey) {
  const uint8_t key = ColumnKey(column, row);
  return IsKey(key) && key != releasedKey && work.keyHeld[key] != 0;
}

// Whether a held key other than the released one covers the cell.
bool CoveredByHeldKey(const KeyboardWork& work, int column, int row, int releasedKey) {
  if (HeldAt(work, column, row, releasedKey)) return true;
  return std::any_of(kPressNeighbours.begin(), kPressNeighbours.end(),
                     [&](const Neighbour& n) { return HeldAt(work, column + n.dColumn, row + n.dRow, releasedKey); });
}

void PressSpread(PreviewState& state, KeyboardWork& work, int key, MatrixCell cell) {
  work.keyHeld[static_cast<size_t>(key)] = 1;
  work.rippleState[static_cast<size_t>(key)] = 1;
  state.keyLevels[static_cast<size_t>(key)] = kFullLevel;
  for (const Neighbour& n : kPressNeighbours) {
    const uint8_t neighbour = ColumnKey(cell.column + n.dColumn, cell.row + n.dRow);
    if (!IsKey(neighbour)) continue;
    state.keyLevels[neighbour] = static_cast<uint8_t>(std::min(state.keyLevels[neighbour] + n.raise, 255));
    work.rippleState[neighbour] = 1;
  }
}

void ReleaseSpread(PreviewState& state, KeyboardWork& work, int key, MatrixCell cell) {
  for (const Neighbour& n : kPressNeighbours) {
    const int column = cell.column + n.dColumn;
    const int row = cell.row + n.dRow;
    const uint8_t neighbour = ColumnKey(column, row);
    if (!IsKey(neighbour) || CoveredByHeldKey(work, column, row, key)) continue;
    uint8_t& level = state.keyLevels[neighbour];
    level = level > n.release ? static_cast<uint8_t>(level - n.release) : 0;
    work.rippleState[neighbour] = 2;
  }
  if (!CoveredByHeldKey(work, cell.column, cell.row, key)) work.rippleState[static_cast<size_t>(key)] = 2;
  work.keyHeld[static_cast<size_t>(key)] = 0;
}

}  // namespace

void RestartKeyboardWork(KeyboardWork& work) {
  const AudioLightSettings audio = work.audio;
  work = KeyboardWork{};
  work.audio = audio;
  work.columnArmed.fill(true);
}

bool HasKeyboardStep(int effect) {
  return effect >= 0 && effect < kKeyboardEffectCount && kSteps[static_cast<size_t>(effect)] != nullptr;
}

void RunKeyboardStep(int effect, KeyboardStepContext& step) {
  if (HasKeyboardStep(effect)) kSteps[static_cast<size_t>(effect)](step);
}

void StartKeyboardEffect(int effect, PreviewState& state, KeyboardWork& work) {
  switch (effect) {
    case 11:
      return StartHueCycle(work);
    case 13:
      return Emit(work.waveMasks, kEmitterColumn, kBelowBottomBit);
    case 15:
      return StartTwinkle(state, work);
    case 16:
      return Emit(work.waveMasks, kLeftEmitterColumn, kTopRowBit);
    case 22:
      return StartRain(work);
    default:
      return;
  }
}

void MarkWaveKey(KeyboardWork& work, int key, int kind) {
  if (kind != kKeyPressed) return;
  const std::optional<MatrixCell> cell = FindInColumnMatrix(key);
  if (!cell) return;
  Emit(work.waveMasks, static_cast<size_t>(cell->column), static_cast<uint8_t>(1u << cell->row));
}

void FlashKey(PreviewState& state, KeyboardWork& work, int key, int kind, const std::function<uint32_t()>& random) {
  if (!IsKey(key)) return;
  const auto k = static_cast<size_t>(key);
  work.keyPressKinds[k] = static_cast<uint8_t>(kind);
  state.keyLevels[k] = kFullLevel;
  work.keyHues[k] = static_cast<uint8_t>(random() % kWheelHues);
}

void SpreadPress(PreviewState& state, KeyboardWork& work, int key, int kind) {
  const std::optional<MatrixCell> cell = FindInColumnMatrix(key);
  if (!cell) return;
  if (kind == kKeyPressed) {
    PressSpread(state, work, key, *cell);
  } else if (kind == kKeyReleased) {
    ReleaseSpread(state, work, key, *cell);
  }
}

void LightMarked(KeyboardStepContext& step) {
  for (size_t column = 0; column < kKeyboardColumns; ++column) {
    const uint8_t marks = ColumnMarks(step.work.waveMasks, column);
    // Bits 6 and 7 lie below the board: they only show once they spread up.
    for (size_t row = 0; row < kKeyboardRows; ++row) {
      const uint8_t key = kColumnMatrix[column][row];
      if ((marks >> row & 1) == 0 || !IsKey(key)) continue;
      step.state.keyLevels[key] = kFullLevel;
      if (Multicolor(step.state)) step.work.keyHues[key] = RandomHue(step);
    }
  }
}

void SpreadWaveMasks(WaveMaskSet& masks) {
  constexpr size_t kLast = kKeyboardColumns - 1;
  auto& upLeft = masks[kUpLeft];
  upLeft[0] = static_cast<uint8_t>(upLeft[0] >> 1);
  for (size_t c = 1; c <= kLast; ++c) {
    upLeft[c - 1] = static_cast<uint8_t>(upLeft[c - 1] | upLeft[c]);
    upLeft[c] = static_cast<uint8_t>(upLeft[c] >> 1);
  }
  auto& downLeft = masks[kDownLeft];
  for (size_t c = 1; c <= kLast; ++c) downLeft[c - 1] = static_cast<uint8_t>(downLeft[c - 1] << 1 | downLeft[c]);
  downLeft[kLast] = static_cast<uint8_t>(downLeft[kLast] << 1);
  auto& upRight = masks[kUpRight];
  upRight[kLast] = static_cast<uint8_t>(upRight[kLast] >> 1);
  for (size_t c = kLast; c-- > 0;) {
    upRight[c + 1] = static_cast<uint8_t>(upRight[c + 1] | upRight[c]);
    upRight[c] = static_cast<uint8_t>(upRight[c] >> 1);
  }
  auto& downRight = masks[kDownRight];
  downRight[kLast] = static_cast<uint8_t>(downRight[kLast] << 1);
  for (size_t c = kLast; c-- > 0;) {
    downRight[c + 1] = static_cast<uint8_t>(downRight[c + 1] | downRight[c]);
    downRight[c] = static_cast<uint8_t>(downRight[c] << 1);
  }
}

void SlideWaveMasks(WaveMaskSet& masks) {
  masks[kUpLeft].fill(0);
  masks[kDownRight].fill(0);
  auto& toLeft = masks[kDownLeft];
  std::copy(toLeft.begin() + 1, toLeft.end(), toLeft.begin());
  toLeft.back() = 0;
  auto& toRight = masks[kUpRight];
  std::copy_backward(toRight.begin(), toRight.end() - 1, toRight.end());
  toRight.front() = 0;
}

}  // namespace tr40
