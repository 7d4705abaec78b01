#pragma once

#include <vector>

namespace tr40::audiorecord {

// Where the recorder's sound comes from: the machine's output (PulseSource)
// or a WAV file played in real time (WavSource).
class SoundSource {
 public:
  class Listener {
   public:
    virtual ~Listener() = default;
    // Interleaved float samples, Channels() per sample frame, at
    // SampleRate(). May be called on any thread.
    virtual void OnSamples(std::vector<float> samples) = 0;
    // There is no more (a file played to its end). Same threads.
    virtual void OnEnd() = 0;
  };

  virtual ~SoundSource() = default;
  virtual int SampleRate() const = 0;
  virtual int Channels() const = 0;
  // Starts delivering to `listener`, which outlives the source. Stop ends
  // it: once Stop returns, the listener is called no more and the source
  // costs nothing until the next Start. Both are called on one thread.
  virtual void Start(Listener& listener) = 0;
  virtual void Stop() = 0;
};

}  // namespace tr40::audiorecord
