#pragma once

#include <array>
#include <cstdint>

#include "core/audio/spectrum_analyser.h"

namespace tr40 {

// The recorder program's state as the window drives it with Control(command,
// value) and SetColour(r, g, b).
//
// The window starts the recorder with 0, 3, 1 and stops it with 2, 4, 5:
//   0 link:   the window is there; from now on the recorder may send to it
//   3 reset:  forget the sound heard so far (gain, history, beat timing)
//   1 start:  capture runs (while linked)
//   2 stop:   capture stops
//   4 reset:  as 3
//   5 unlink: nothing more is sent
// 6, 7, 8 set the red, green and blue of the audio light colour. Colour
// levels are clamped to 0..255. Other commands change nothing.
inline constexpr int kRecorderLink = 0;
inline constexpr int kRecorderStart = 1;
inline constexpr int kRecorderStop = 2;
inline constexpr int kRecorderReset = 3;
inline constexpr int kRecorderResetAfterStop = 4;
inline constexpr int kRecorderUnlink = 5;
inline constexpr int kRecorderRed = 6;
inline constexpr int kRecorderGreen = 7;
inline constexpr int kRecorderBlue = 8;

struct RecorderColour {
  int32_t red = 255;
  int32_t green = 255;
  int32_t blue = 255;
  bool operator==(const RecorderColour&) const = default;
};

class RecorderControl {
 public:
  // True when the analysis is to be reset (commands 3 and 4).
  bool Apply(int command, int value);
  void SetColour(int red, int green, int blue);
  // The window has gone: unlinked and stopped, the colour kept.
  void Forget();

  bool Linked() const { return linked_; }
  bool Started() const { return started_; }
  // Whether sound is to be captured and frames sent.
  bool Capturing() const { return linked_ && started_; }
  const RecorderColour& Colour() const { return colour_; }

 private:
  bool linked_ = false;
  bool started_ = false;
  RecorderColour colour_;
};

// The six audio light parameters the recorder sends with every frame:
//   0, 1, 2  red, green, blue 0..255: the colour dimmed by the glow, the
//            loudness (level) that rises at once and falls by a fifth a
//            frame, so the colour pulses with the music and is dark in silence
//   3        level 0..255 (SpectrumAnalysis::level)
//   4        bass level 0..255 (SpectrumAnalysis::bass)
//   5        beat: 1 on the frame of a bass onset, else 0
// and whether the frame is worth sending: all frames with sound, and the
// first kRecorderSilentFramesSent of a silent stretch (enough for the
// window's lights to settle), then nothing until sound returns.
inline constexpr size_t kAudioLightParamCount = 6;
inline constexpr int kRecorderSilentFramesSent = 10;

class AudioLightOutput {
 public:
  struct Frame {
    std::array<int32_t, kAudioLightParamCount> params{};
    bool send = false;
  };
  Frame Next(const SpectrumAnalysis& analysis, const RecorderColour& colour);
  void Reset();

 private:
  int32_t glow_ = 0;
  int silentFrames_ = 0;
};

}  // namespace tr40
