#include "ui/controls/audio_level_graph.h"

#include <QPainter>
#include <algorithm>
#include <array>
#include <cstdlib>

#include "core/editors/audio_spectrum.h"

namespace tr40::ui {
namespace {

// The positions of a frame the window's band processing looks at: 5b to
// 5b + 3 of each band b, the bands from the lowest frequency up.
constexpr size_t kPositionsPerBand = 4;
constexpr size_t kShownPositions = kSpectrumBandCount * kPositionsPerBand;

// The peak the levels are scaled against rises at once and falls by 2 % a
// frame (about half a second to halve at the recorder's 30 frames a
// second); it never falls below the floor, so a near-silence stays low.
constexpr double kPeakFall = 0.98;
constexpr double kPeakFloor = 64.0;
// A shown sample falls by a fifth a frame when the sound drops.
constexpr int32_t kFallNumerator = 4;
constexpr int32_t kFallDenominator = 5;

int32_t Magnitude(int32_t value) { return value == INT32_MIN ? INT32_MAX : std::abs(value); }

}  // namespace

AudioLevelGraph::AudioLevelGraph(QWidget* parent) : QWidget(parent), samples_(kMaxSamples, 0) {
  setAttribute(Qt::WA_StyledBackground);
  // Kept clear of the rounded corners of the sheet's background.
  setContentsMargins(4, 4, 4, 4);
  for (int i = 0; i < 256; ++i) samples_[static_cast<size_t>(i)] = i;
  quiet_.setSingleShot(true);
  quiet_.setInterval(kQuietAfterMs);
  connect(&quiet_, &QTimer::timeout, this, [this] {
    std::fill(samples_.begin(), samples_.end(), 0);
    peak_ = 0;
    update();
  });
}

void AudioLevelGraph::SetSamples(std::span<const int32_t> samples) {
  const size_t count = std::min(samples.size(), static_cast<size_t>(kMaxSamples));
  samples_.assign(samples.begin(), samples.begin() + static_cast<std::ptrdiff_t>(count));
  for (int32_t& sample : samples_) sample = std::clamp(sample, 0, kFullScale);
  update();
}

int AudioLevelGraph::VisibleSamples() const {
  return std::clamp((contentsRect().width() + kLineSpacing - 1) / kLineSpacing, 1, kMaxSamples);
}

void AudioLevelGraph::FeedFrame(std::span<const int32_t> frame) {
  std::array<int32_t, kShownPositions> levels{};
  int32_t loudest = 0;
  for (size_t band = 0; band < kSpectrumBandCount; ++band) {
    for (size_t k = 0; k < kPositionsPerBand; ++k) {
      const size_t position = band * (kPositionsPerBand + 1) + k;
      const int32_t level = position < frame.size() ? Magnitude(frame[position]) : 0;
      levels[band * kPositionsPerBand + k] = level;
      loudest = std::max(loudest, level);
    }
  }
  peak_ = std::max({static_cast<double>(loudest), peak_ * kPeakFall, kPeakFloor});

  // The positions are spread over the width: each sample shows the loudest
  // of the positions that fall on it.
  const auto count = static_cast<size_t>(VisibleSamples());
  samples_.resize(count, 0);
  for (size_t j = 0; j < count; ++j) {
    const size_t first = j * kShownPositions / count;
    const size_t last = std::max(first + 1, (j + 1) * kShownPositions / count);
    const int32_t level = *std::max_element(levels.begin() + static_cast<std::ptrdiff_t>(first),
                                            levels.begin() + static_cast<std::ptrdiff_t>(last));
    const auto target = static_cast<int32_t>(std::min(1.0, level / peak_) * kFullScale);
    samples_[j] = std::max(target, samples_[j] * kFallNumerator / kFallDenominator);
  }
  update();
  quiet_.start();
}

void AudioLevelGraph::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  const QRect area = contentsRect();
  const QColor line = palette().color(QPalette::Highlight);
  for (size_t i = 0; i < samples_.size(); ++i) {
    const int x = area.left() + static_cast<int>(i) * kLineSpacing;
    if (x > area.right()) break;
    const int height = static_cast<int>(static_cast<int64_t>(area.height()) * samples_[i] / kFullScale);
    if (height > 0) painter.fillRect(x, area.bottom() - height + 1, 1, height, line);
  }
}

}  // namespace tr40::ui
