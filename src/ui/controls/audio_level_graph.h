#pragma once

#include <QTimer>
#include <QWidget>
#include <cstdint>
#include <span>
#include <vector>

namespace tr40::ui {

// The sound-level graph of the music-reactive lighting ("AudioRecord"):
// up to 500 samples of 0..8192, each a vertical line one pixel wide, two
// pixels apart from the left, rising from the bottom to height × sample /
// 8192; what does not fit stops at the right edge. The background is the
// style sheet's; the lines take the sheet's selection colour (the accent).
//
// It starts with a fixed ramp (sample i is i for i below 256). Fed with the
// spectrum frames the window receives, it shows the sound as it plays: the
// levels are scaled against their recent peak, fall back smoothly, and the
// graph repaints once per frame and not at all while no frames arrive. When
// the frames stop (the recorder sends none in silence) it goes flat.
class AudioLevelGraph : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kMaxSamples = 500;
  static constexpr int kFullScale = 8192;
  static constexpr int kLineSpacing = 2;
  // How long without frames before the graph goes flat.
  static constexpr int kQuietAfterMs = 500;

  explicit AudioLevelGraph(QWidget* parent = nullptr);

  // At most kMaxSamples values, each held within 0..kFullScale.
  void SetSamples(std::span<const int32_t> samples);
  const std::vector<int32_t>& Samples() const { return samples_; }

  // One spectrum frame as the recorder sends it (see FeedFrame in the .cpp
  // for the positions shown). Repaints once.
  void FeedFrame(std::span<const int32_t> frame);

  QSize sizeHint() const override { return {200, 48}; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  // How many samples the graph's width shows.
  int VisibleSamples() const;

  std::vector<int32_t> samples_;
  // The level that fills the height; follows the loudest value.
  double peak_ = 0;
  QTimer quiet_;
};

}  // namespace tr40::ui
