#pragma once

#include <QElapsedTimer>
#include <QTimer>

#include "audiorecord/sound_source.h"
#include "core/audio/wav_reader.h"

namespace tr40::audiorecord {

// Plays a WAV file in real time while started: as each frame period of
// sound has played it hands over the samples that have come due since Start. Stop pauses where it is;
// at the end of the file it starts again when looping, else tells the
// listener the sound has ended. Lives on the thread that starts it.
class WavSource final : public SoundSource {
 public:
  WavSource(WavFile file, bool loop);
  ~WavSource() override;
  WavSource(const WavSource&) = delete;
  WavSource& operator=(const WavSource&) = delete;

  int SampleRate() const override { return static_cast<int>(file_.Info().sampleRate); }
  int Channels() const override { return file_.Info().channels; }
  void Start(Listener& listener) override;
  void Stop() override;

 private:
  void Tick();
  void ScheduleNext();

  WavFile file_;
  bool loop_;
  Listener* listener_ = nullptr;
  QTimer timer_;
  QElapsedTimer clock_;
  uint64_t delivered_ = 0;  // sample frames since Start
  bool ended_ = false;
};

}  // namespace tr40::audiorecord
