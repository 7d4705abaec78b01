#include "audiorecord/wav_source.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "core/audio/spectrum_analyser.h"

namespace tr40::audiorecord {

WavSource::WavSource(WavFile file, bool loop) : file_(std::move(file)), loop_(loop) {
  timer_.setTimerType(Qt::PreciseTimer);
  timer_.setSingleShot(true);
  QObject::connect(&timer_, &QTimer::timeout, [this] { Tick(); });
}

WavSource::~WavSource() { Stop(); }

void WavSource::Start(Listener& listener) {
  if (timer_.isActive() || ended_) return;
  listener_ = &listener;
  delivered_ = 0;
  clock_.start();
  ScheduleNext();
}

void WavSource::ScheduleNext() {
  // Wake when the next frame's last sample has played, as a sound server
  // hands over a fragment once it is full: the frame goes out at once.
  const uint64_t rate = file_.Info().sampleRate;
  const uint64_t frames = delivered_ * kSpectrumFramesPerSecond / rate;
  const uint64_t next = (frames + 1) * rate / kSpectrumFramesPerSecond;
  const uint64_t dueNs = (next * 1'000'000'000u + rate - 1) / rate;
  const auto elapsed = static_cast<uint64_t>(clock_.nsecsElapsed());
  const uint64_t waitNs = dueNs > elapsed ? dueNs - elapsed : 0;
  timer_.start(static_cast<int>((waitNs + 999'999u) / 1'000'000u));
}

void WavSource::Stop() {
  timer_.stop();
  listener_ = nullptr;
}

void WavSource::Tick() {
  const uint64_t rate = file_.Info().sampleRate;
  const auto due = static_cast<uint64_t>(clock_.nsecsElapsed()) * rate / 1'000'000'000u;
  // After a stall (a suspended machine) play on from now rather than catch up.
  const uint64_t wanted = std::min<uint64_t>(due - std::min(due, delivered_), rate);
  delivered_ = std::max(due, delivered_);
  if (wanted == 0) return ScheduleNext();

  std::vector<float> samples;
  samples.reserve(wanted * file_.Info().channels);
  std::vector<float> chunk;
  uint64_t left = wanted;
  bool rewound = false;
  bool end = false;
  while (left > 0) {
    const size_t got = file_.Read(static_cast<size_t>(left), chunk);
    samples.insert(samples.end(), chunk.begin(), chunk.end());
    left -= got;
    if (left == 0) break;
    // At the end of the data, or a file that can no longer be read.
    if (!loop_ || (rewound && got == 0)) {
      end = true;
      break;
    }
    file_.Rewind();
    rewound = true;
  }
  Listener* listener = listener_;
  if (!samples.empty()) listener->OnSamples(std::move(samples));
  if (end) {
    ended_ = true;
    Stop();
    listener->OnEnd();
    return;
  }
  if (listener_ != nullptr) ScheduleNext();
}

}  // namespace tr40::audiorecord
