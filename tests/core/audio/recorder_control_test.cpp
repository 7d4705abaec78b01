/*
 * Checks RecorderControl and AudioLightOutput. RecorderControl keeps link, start, capture and
 * colour state, which numbered commands change through Apply. AudioLightOutput turns each spectrum
 * analysis and colour into a frame of six parameters and a send flag. Each case replays its
 * command list on a new control and compares the resulting state.
 */
#include "core/audio/recorder_control.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace tr40 {
namespace {

// From the cases: 0 links, 1 starts, 2 stops, and the stop sequence's 4 or 5 drops the link.
// Capturing needs both link and start. Commands 6, 7 and 8 set the three colour levels, clamped to
// 0–255.
TEST(RecorderControlTest, CommandsStartStopAndColour) {
  const struct {
    const char* name;
    std::vector<std::pair<int, int>> commands;
    bool linked, started, capturing;
    RecorderColour colour;
  } cases[] = {
      {"nothing yet", {}, false, false, false, {255, 255, 255}},
      {"start sequence", {{0, 1234}, {3, 0}, {1, 0}}, true, true, true, {255, 255, 255}},
      {"stop sequence", {{0, 0}, {3, 0}, {1, 0}, {2, 0}, {4, 0}, {5, 0}}, false, false, false, {255, 255, 255}},
      {"start without link sends nothing", {{1, 0}}, false, true, false, {255, 255, 255}},
      {"stopped but linked", {{0, 0}, {1, 0}, {2, 0}}, true, false, false, {255, 255, 255}},
      {"colour levels", {{6, 10}, {7, 20}, {8, 30}}, false, false, false, {10, 20, 30}},
      {"colour levels clamped", {{6, -1}, {7, 256}, {8, 2147483647}}, false, false, false, {0, 255, 255}},
      {"unknown commands change nothing",
       {{0, 0}, {1, 0}, {9, 5}, {-1, 5}, {100, 0}},
       true,
       true,
       true,
       {255, 255, 255}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    RecorderControl control;
    for (const auto& [command, value] : c.commands) control.Apply(command, value);
    EXPECT_EQ(control.Linked(), c.linked);
    EXPECT_EQ(control.Started(), c.started);
    EXPECT_EQ(control.Capturing(), c.capturing);
    EXPECT_EQ(control.Colour(), c.colour);
  }
}

TEST(RecorderControlTest, ResetsAndForgetting) {
  RecorderControl control;
  std::vector<int> resets;
  // Sweeping commands -1 to 9 shows that Apply returns true only for 3 and 4.
  for (int command = -1; command <= 9; ++command) {
    if (control.Apply(command, 0)) resets.push_back(command);
  }
  EXPECT_EQ(resets, (std::vector<int>{3, 4}));

  control.Apply(kRecorderLink, 0);
  control.Apply(kRecorderStart, 0);
  // SetColour clamps as Apply does: -5 becomes 0 and 300 becomes 255.
  control.SetColour(-5, 300, 128);
  // Forget stops capturing but keeps the colour.
  control.Forget();
  EXPECT_FALSE(control.Capturing());
  EXPECT_EQ(control.Colour(), (RecorderColour{0, 255, 128}));
}

// Builds an analysis whose one spectrum value is non-zero only for a positive level.
SpectrumAnalysis Sound(int32_t level, int32_t bass = 0, bool beat = false) {
  SpectrumAnalysis analysis;
  analysis.values[72] = level > 0 ? 900 : 0;
  analysis.level = level;
  analysis.bass = bass;
  analysis.beat = beat;
  return analysis;
}

TEST(AudioLightOutputTest, ColourGlowsWithTheSoundAndSilenceStopsSending) {
  AudioLightOutput output;
  const RecorderColour colour{200, 100, 50};

  AudioLightOutput::Frame frame = output.Next(Sound(255, 120, true), colour);
  // The first frame carries the colour at full glow, then the level, the bass and the beat as 1.
  EXPECT_EQ(frame.params, (std::array<int32_t, 6>{200, 100, 50, 255, 120, 1}));
  EXPECT_TRUE(frame.send);
  // The glow falls by a fifth a frame when the sound drops.
  frame = output.Next(Sound(51), colour);
  EXPECT_EQ(frame.params, (std::array<int32_t, 6>{160, 80, 40, 51, 0, 0}));

  // Silence: frames go on until the glow is out and a few more, then stop.
  int sent = 0;
  int silentFrames = 0;
  for (int i = 0; i < 200; ++i) {
    frame = output.Next(Sound(0), colour);
    sent += frame.send;
    // Counts the frames whose parameters are all zero, that is, frames where the glow is out.
    if (frame.params == std::array<int32_t, 6>{}) ++silentFrames;
  }
  // Every frame with glow left is sent, plus kRecorderSilentFramesSent all-zero frames; the last
  // of the 200 frames is not sent.
  EXPECT_EQ(sent, 200 - silentFrames + kRecorderSilentFramesSent);
  EXPECT_FALSE(frame.send);
  EXPECT_TRUE(output.Next(Sound(10), colour).send);  // sound is sent at once
}

}  // namespace
}  // namespace tr40
