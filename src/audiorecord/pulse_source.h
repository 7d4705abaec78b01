#pragma once

#include <pulse/pulseaudio.h>

#include <string>

#include "audiorecord/sound_source.h"

namespace tr40::audiorecord {

// Records the monitor of the default output through libpulse (PulseAudio,
// or PipeWire's pulse server): 48 kHz float stereo, in fragments of one
// analysis frame, on libpulse's threaded main loop. The monitor followed is
// that of the server's default sink ("<sink>.monitor", or
// "@DEFAULT_MONITOR@" when there is no default sink or that name failed),
// changed when the default changes.
//
// When no server can be reached it says so once on standard error and tries
// again after 0.5 s, 1 s, 2 s, 4 s, then every 5 s, sleeping in between; the
// same when the server goes away or recording fails. Stop ends the loop
// thread and the connection, so a stopped source costs nothing. The stream
// does not keep the output from suspending when nothing plays.
class PulseSource final : public SoundSource {
 public:
  static constexpr int kSampleRate = 48000;
  static constexpr int kChannels = 2;

  PulseSource() = default;
  ~PulseSource() override;
  PulseSource(const PulseSource&) = delete;
  PulseSource& operator=(const PulseSource&) = delete;

  int SampleRate() const override { return kSampleRate; }
  int Channels() const override { return kChannels; }
  void Start(Listener& listener) override;
  void Stop() override;

 private:
  // All below run on the loop thread or with its lock held.
  void Connect();
  void Disconnect();
  void CloseStream();
  void Trouble(const std::string& what);
  void ScheduleRetry();
  void RequestServerInfo();
  void OnContextState();
  void OnServerInfo(const pa_server_info* info);
  void OpenStream(const std::string& device);
  void OnStreamState();
  void OnReadable();
  void OnRetry();

  static void ContextStateThunk(pa_context* context, void* self);
  static void SubscribeThunk(pa_context* context, pa_subscription_event_type_t type, uint32_t index, void* self);
  static void ServerInfoThunk(pa_context* context, const pa_server_info* info, void* self);
  static void StreamStateThunk(pa_stream* stream, void* self);
  static void ReadThunk(pa_stream* stream, size_t bytes, void* self);
  static void RetryThunk(pa_mainloop_api* api, pa_time_event* event, const struct timeval* when, void* self);

  pa_threaded_mainloop* loop_ = nullptr;
  pa_context* context_ = nullptr;
  pa_stream* stream_ = nullptr;
  pa_time_event* retry_ = nullptr;
  Listener* listener_ = nullptr;
  std::string device_;        // the monitor recorded
  std::string failedDevice_;  // the one that failed last
  int retryDelayMs_ = 0;
  bool troubleSaid_ = false;
  bool connected_ = false;  // the context has been ready
};

}  // namespace tr40::audiorecord
