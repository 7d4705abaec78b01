/*
 * Turns the window's commands into recorder state, and each spectrum analysis into the six audio
 * light parameters plus a send decision. Apply returns true only for the two reset commands, so
 * the caller resets its analyser. AudioLightOutput keeps the glow and a silent-frame count from
 * one call to Next to the next.
 */
#include "core/audio/recorder_control.h"

#include <algorithm>

namespace tr40 {
namespace {

// Out-of-range levels are pinned to the ends, for example 300 gives 255 and -5 gives 0.
int32_t Level(int value) { return std::clamp(value, 0, 255); }

}  // namespace

bool RecorderControl::Apply(int command, int value) {
  switch (command) {
    case kRecorderLink:
      linked_ = true;
      return false;
    case kRecorderStart:
      started_ = true;
      return false;
    case kRecorderStop:
      started_ = false;
      return false;
    case kRecorderReset:
    case kRecorderResetAfterStop:
      return true;
    case kRecorderUnlink:
      linked_ = false;
      return false;
    case kRecorderRed:
      colour_.red = Level(value);
      return false;
    case kRecorderGreen:
      colour_.green = Level(value);
      return false;
    case kRecorderBlue:
      colour_.blue = Level(value);
      return false;
    default:
      return false;
  }
}

void RecorderControl::SetColour(int red, int green, int blue) { colour_ = {Level(red), Level(green), Level(blue)}; }

void RecorderControl::Forget() {
  linked_ = false;
  started_ = false;
}

AudioLightOutput::Frame AudioLightOutput::Next(const SpectrumAnalysis& analysis, const RecorderColour& colour) {
  // Integer decay runs 100, 80, 64 and so on, and reaches exactly 0 because 1 * 4 / 5 is 0.
  glow_ = std::max(std::clamp(analysis.level, 0, 255), glow_ * 4 / 5);
  // Red 255 with a glow of 128 gives 255 * 128 / 255 = 128.
  const auto dim = [this](int32_t level) { return level * glow_ / 255; };
  Frame frame;
  frame.params = {dim(colour.red), dim(colour.green), dim(colour.blue),
                  analysis.level,  analysis.bass,     analysis.beat ? 1 : 0};
  const bool silent = std::all_of(analysis.values.begin(), analysis.values.end(), [](int32_t v) { return v == 0; }) &&
                      std::all_of(frame.params.begin(), frame.params.end(), [](int32_t v) { return v == 0; });
  // The cap stops the count growing through a long silence. Silent frames 1 to 10 are sent; the
  // 11th and later are not.
  silentFrames_ = silent ? std::min(silentFrames_ + 1, kRecorderSilentFramesSent + 1) : 0;
  frame.send = silentFrames_ <= kRecorderSilentFramesSent;
  return frame;
}

void AudioLightOutput::Reset() {
  glow_ = 0;
  silentFrames_ = 0;
}

}  // namespace tr40
