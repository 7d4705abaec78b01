// The keyboard's audio visualisers (effect 29) and the spectrum's scoring.
#include <algorithm>

#include "core/devices/preview/keyboard_paint.h"
#include "core/devices/preview/keyboard_steps.h"
#include "core/devices/preview/light_tables.h"
#include "core/devices/preview/preview_steps.h"

namespace tr40 {

using namespace keyboard_paint;

namespace {

using Bands = std::array<int32_t, kAudioBandCount>;

constexpr int kFullHeight = 600;
constexpr int kLastColumn = static_cast<int>(kKeyboardColumns) - 1;
constexpr int kRows = static_cast<int>(kKeyboardRows);
constexpr int kColumns = static_cast<int>(kKeyboardColumns);
constexpr uint8_t kLitLevel = 255;
constexpr int kForegroundLevel = 10;  // from this level a key shows the foreground
constexpr int kPeakClearLevel = 5;

// Bands summed per row, left-anchored bars and alternating bars.
constexpr std::array<int, kKeyboardRows> kLeftBarGroups = {2, 3, 3, 4, 5, 7};
constexpr std::array<int, kKeyboardRows> kAlternatingGroups = {2, 2, 3, 4, 5, 5};

struct AudioColors {
  uint8_t alpha;
  Rgb background;
  Rgb foreground;
  bool wheel;  // the foreground comes from the wheel
};

AudioColors ColorsOf(const KeyboardStepContext& step) {
  const auto& b = step.work.audio.info.bytes;
  return {Brightness(step.state), {b[1], b[2], b[3]}, {b[4], b[5], b[6]}, b[7] == 1};
}

// Lights or fades the key; true when it then shows the foreground.
bool LightOrFade(PreviewState& state, uint8_t key, bool lit, bool fades) {
  uint8_t& level = state.keyLevels[key];
  if (lit) {
    level = kLitLevel;
  } else if (fades) {
    FadeKeyLight(state, key, kReactiveFadeMode);
  }
  return level >= kForegroundLevel;
}

void PaintAudioKey(PreviewState& state, const AudioColors& colors, uint8_t key, bool foreground, int wheel) {
  if (!foreground) return PaintKey(state, key, colors.background, colors.alpha);
  PaintKey(state, key, colors.wheel ? Wheel(wheel) : colors.foreground, Dim(colors.alpha, state.keyLevels[key]));
}

void AudioKey(PreviewState& state, const AudioColors& colors, uint8_t key, bool lit, bool fades, int wheel) {
  if (!IsKey(key)) return;
  PaintAudioKey(state, colors, key, LightOrFade(state, key, lit, fades), wheel);
}

int WheelAt(uint8_t start, int step, int column) { return (start + step * (column + 1)) % kWheelHues; }

// Rows from the bottom that a band's bar reaches: none in silence.
int BarRows(int32_t band) { return (AudioHeight(band) + 100) * kRows / kFullHeight; }

void StepPreviewIndex(PreviewState& state, uint8_t step) {
  state.previewIndex = StepCounter(GoesUp(state), kWheelHues, state.previewIndex, step);
}

// 0: a bar per column rising from the bottom; its top falls back from above.
void VerticalBars(KeyboardStepContext& step, const Bands& bands) {
  PreviewState& state = step.state;
  const AudioColors colors = ColorsOf(step);
  StepPreviewIndex(state, 1);
  for (int c = 0; c < kColumns; ++c) {
    const int count = BarRows(bands[static_cast<size_t>(c)]);
    for (int r = 0; r < kRows; ++r) {
      const bool fades = r == 0 || IsDark(state, ColumnKey(c, r - 1), kForegroundLevel);
      AudioKey(state, colors, ColumnKey(c, r), r >= count, fades, WheelAt(state.previewIndex, 10, c));
    }
  }
}

// Columns a half row's bar reaches from the middle: none in silence.
int HalfBarLength(int32_t band) { return (AudioHeight(band) * 12 + 1200) / kFullHeight; }

// 1: each row grows from the middle to both sides; the left half's bands move.
void MiddleBars(KeyboardStepContext& step, const Bands& bands) {
  PreviewState& state = step.state;
  const AudioColors colors = ColorsOf(step);
  step.work.bandOffset = StepCounter(GoesUp(state), kAudioBandCount, step.work.bandOffset, 1);
  StepPreviewIndex(state, 1);
  for (int r = 0; r < kRows; ++r) {
    const int left = HalfBarLength(bands[(step.work.bandOffset + 3u * (r + 1)) % kAudioBandCount]);
    const int right = HalfBarLength(bands[static_cast<size_t>(2 * r + 1)]);
    for (int c = 0; c <= 8; ++c) {
      const bool fades = c == 0 || IsDark(state, ColumnKey(c - 1, r), kForegroundLevel);
      AudioKey(state, colors, ColumnKey(c, r), c >= left, fades, WheelAt(state.previewIndex, 7, c));
    }
    for (int c = kLastColumn; c >= 9; --c) {
      const bool fades = c > 20 || IsDark(state, ColumnKey(c + 1, r), kForegroundLevel);
      AudioKey(state, colors, ColumnKey(c, r), c <= 21 - right, fades, WheelAt(state.previewIndex, 7, c));
    }
  }
}

// 2: ripples from key 51, started by the spectrum's score.
void Ripples(KeyboardStepContext& step) {
  PreviewState& state = step.state;
  const AudioColors colors = ColorsOf(step);
  LightMarked(step);
  SpreadWaveMasks(step.work.waveMasks);
  for (size_t key = 0; key < kKeyLevelCount; ++key) {
    FadeKeyLight(state, static_cast<int>(key), kReactiveFadeMode);
    uint8_t& hue = step.work.keyHues[key];
    hue = StepCounter(true, kWheelHues, hue, 9);
    PaintAudioKey(state, colors, static_cast<uint8_t>(key), state.keyLevels[key] >= kForegroundLevel, hue);
  }
}

// 3: the louder, the more rings light around the centre; quiet turns them faster.
void Rings(KeyboardStepContext& step, const Bands& bands) {
  PreviewState& state = step.state;
  int64_t total = 0;
  for (int32_t band : bands) total += AudioHeight(band);
  const int quiet = static_cast<int>(total / kAudioBandCount * 20 / kFullHeight);  // 0..20
  StepPreviewIndex(state, static_cast<uint8_t>(quiet));
  const uint8_t alpha = Brightness(state);
  for (int ring = 0; ring < static_cast<int>(kRingCount); ++ring) {
    const Rgb color = Wheel(WheelAt(state.previewIndex, 9, ring));
    for (uint8_t key : kRingMatrix[static_cast<size_t>(ring)]) {
      if (!InKeyOrder(key)) continue;
      if (ring < 20 - quiet) {
        state.keyLevels[key] = kLitLevel;
      } else {
        FadeKeyLight(state, key, 0);
      }
      PaintKey(state, key, color, Dim(alpha, state.keyLevels[key]));
    }
  }
}

// 4: each column shows only its peak; a new peak once the last one has left the bottom row.
void DroppingPeaks(KeyboardStepContext& step, const Bands& bands) {
  PreviewState& state = step.state;
  KeyboardWork& work = step.work;
  const AudioColors colors = ColorsOf(step);
  for (int c = 0; c < kColumns; ++c) {
    const int count = BarRows(bands[(work.bandOffset + c + 1u) % kAudioBandCount]);
    bool& armed = work.columnArmed[static_cast<size_t>(c)];
    if (IsDark(state, ColumnKey(c, kRows - 1), kForegroundLevel)) armed = false;
    int peakRow = -1;
    if (!armed && count < kRows) {
      peakRow = count;
      armed = true;
    }
    for (int r = 0; r < kRows; ++r) {
      const uint8_t key = ColumnKey(c, r);
      if (!IsKey(key)) continue;
      const bool fades = r == 0 || IsDark(state, ColumnKey(c, r - 1), kPeakClearLevel);
      AudioKey(state, colors, key, r == peakRow, fades, work.keyHues[key]);
    }
  }
}

// The height of each row's group of bands (a group's sum over 3).
std::array<int, kKeyboardRows> GroupHeights(const Bands& bands, const std::array<int, kKeyboardRows>& groups) {
  std::array<int, kKeyboardRows> heights{};
  size_t next = 0;
  for (size_t g = 0; g < groups.size(); ++g) {
    int64_t sum = 0;
    for (int i = 0; i < groups[g]; ++i) sum += bands[next++];
    heights[g] = AudioHeight(sum / 3);
  }
  return heights;
}

// 5: each row grows from the left; the bass at the bottom.
void LeftBars(KeyboardStepContext& step, const Bands& bands) {
  PreviewState& state = step.state;
  const AudioColors colors = ColorsOf(step);
  const auto heights = GroupHeights(bands, kLeftBarGroups);
  for (int r = 0; r < kRows; ++r) {
    const int last = 23 - (heights[static_cast<size_t>(kRows - 1 - r)] * 23 + 2300) / kFullHeight;
    for (int c = kLastColumn; c >= 0; --c) {
      const bool fades = c >= 21 || IsDark(state, ColumnKey(c + 1, r), kForegroundLevel);
      AudioKey(state, colors, ColumnKey(c, r), c <= last, fades, WheelAt(state.previewIndex, 3, c));
    }
  }
}

// 6: rows alternate: even rows grow from the right, odd rows from the left.
// Both stay dark in silence (odd rows light columns 0..22 − count).
void AlternatingBars(KeyboardStepContext& step, const Bands& bands) {
  PreviewState& state = step.state;
  const AudioColors colors = ColorsOf(step);
  const auto heights = GroupHeights(bands, kAlternatingGroups);
  for (int r = 0; r < kRows; ++r) {
    const int count = heights[static_cast<size_t>(r)] * 23 / kFullHeight;
    const bool fromRight = r % 2 == 0;
    int wheel = state.previewIndex;
    for (int i = 0; i < kColumns; ++i) {
      const int c = fromRight ? i : kLastColumn - i;  // from the row's dark end
      const uint8_t key = ColumnKey(c, r);
      if (!IsKey(key)) continue;
      const bool lit = fromRight ? c >= count : c <= kLastColumn - count;
      const bool fades = fromRight ? c <= 1 || IsDark(state, ColumnKey(c - 1, r), kForegroundLevel)
                                   : c >= 21 || IsDark(state, ColumnKey(c + 1, r), kForegroundLevel);
      const bool foreground = LightOrFade(state, key, lit, fades);
      if (foreground && colors.wheel) wheel = (wheel + 2) % kWheelHues;
      PaintAudioKey(state, colors, key, foreground, wheel);
    }
  }
}

}  // namespace

int AudioHeight(int64_t value) {
  const int64_t scaled = std::max<int64_t>(value, 0) * kFullHeight / 2000;
  return scaled > kFullHeight ? 500 : static_cast<int>(kFullHeight - scaled);
}

int AudioRippleLevel(const std::array<int32_t, kAudioBandCount>& bands) {
  int64_t total = 0;
  for (int32_t band : bands) total += AudioHeight(band);
  return static_cast<int>(25 - total / kAudioBandCount * 25 / kFullHeight);
}

void StepAudioVisualiser(KeyboardStepContext& step) {
  // A step without fresh input sees silence.
  const Bands bands = step.work.audioBands;
  step.work.audioBands.fill(0);
  switch (step.work.audio.info.bytes[0]) {
    case 0:
      return VerticalBars(step, bands);
    case 1:
      return MiddleBars(step, bands);
    case 2:
      return Ripples(step);
    case 3:
      return Rings(step, bands);
    case 4:
      return DroppingPeaks(step, bands);
    case 5:
      return LeftBars(step, bands);
    case 6:
      return AlternatingBars(step, bands);
    default:
      return;
  }
}

}  // namespace tr40
