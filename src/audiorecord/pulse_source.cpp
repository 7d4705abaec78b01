/*
 * Records what the default output plays, through its monitor, from a PulseAudio server on a
 * threaded main loop, and hands blocks of float samples to a Listener. Start creates the loop and
 * connects a context. A ready context subscribes to server events and asks for the server's info,
 * which picks the monitor and opens a record stream. Each failure goes through Trouble, which
 * keeps one timed retry pending; the delay doubles from 500 ms up to 5000 ms. A retry reopens only
 * the stream while the context is still ready, and otherwise reconnects from scratch.
 */
#include "audiorecord/pulse_source.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "core/audio/spectrum_analyser.h"

namespace tr40::audiorecord {
namespace {

constexpr int kFirstRetryMs = 500;
constexpr int kLongestRetryMs = 5000;
constexpr char kDefaultMonitor[] = "@DEFAULT_MONITOR@";

}  // namespace

// Stopping here frees the loop and its thread before the object goes, so no callback can reach
// freed memory.
PulseSource::~PulseSource() { Stop(); }

void PulseSource::Start(Listener& listener) {
  // A second Start while running is ignored and keeps the first listener.
  if (loop_ != nullptr) return;
  listener_ = &listener;
  loop_ = pa_threaded_mainloop_new();
  if (loop_ == nullptr) {
    std::fprintf(stderr, "tr40-audiorecord: cannot create the sound loop\n");
    return;
  }
  pa_threaded_mainloop_set_name(loop_, "tr40-pulse");
  retryDelayMs_ = kFirstRetryMs;
  // Once the thread runs, calls into the library need the loop lock, so it is taken before start
  // and held through Connect.
  pa_threaded_mainloop_lock(loop_);
  if (pa_threaded_mainloop_start(loop_) < 0) {
    pa_threaded_mainloop_unlock(loop_);
    pa_threaded_mainloop_free(loop_);
    loop_ = nullptr;
    std::fprintf(stderr, "tr40-audiorecord: cannot start the sound loop\n");
    return;
  }
  // Connect reports no failure to the caller: failures end in a scheduled retry.
  Connect();
  pa_threaded_mainloop_unlock(loop_);
}

void PulseSource::Stop() {
  if (loop_ == nullptr) return;
  pa_threaded_mainloop_lock(loop_);
  Disconnect();
  if (retry_ != nullptr) {
    pa_threaded_mainloop_get_api(loop_)->time_free(retry_);
    retry_ = nullptr;
  }
  // The lock is released before `pa_threaded_mainloop_stop`, which waits for the loop thread to
  // end.
  pa_threaded_mainloop_unlock(loop_);
  pa_threaded_mainloop_stop(loop_);
  pa_threaded_mainloop_free(loop_);
  loop_ = nullptr;
  listener_ = nullptr;
}

void PulseSource::Connect() {
  context_ = pa_context_new(pa_threaded_mainloop_get_api(loop_), "tr40-audiorecord");
  if (context_ == nullptr) return Trouble("cannot create a sound server context");
  pa_context_set_state_callback(context_, &ContextStateThunk, this);
  // With NOAUTOSPAWN no server is started. A connection that fails later is reported through
  // OnContextState instead.
  if (pa_context_connect(context_, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0) {
    Trouble(std::string("no sound server reachable (") + pa_strerror(pa_context_errno(context_)) + ")");
  }
}

void PulseSource::Disconnect() {
  CloseStream();
  if (context_ == nullptr) return;
  // The callbacks are cleared first, so tearing the context down cannot call OnContextState and
  // schedule a retry.
  pa_context_set_state_callback(context_, nullptr, nullptr);
  pa_context_set_subscribe_callback(context_, nullptr, nullptr);
  pa_context_disconnect(context_);
  pa_context_unref(context_);
  context_ = nullptr;
  connected_ = false;
}

void PulseSource::CloseStream() {
  if (stream_ == nullptr) return;
  // The callbacks are cleared so disconnecting cannot call OnStreamState, which would record a
  // failed device.
  pa_stream_set_state_callback(stream_, nullptr, nullptr);
  pa_stream_set_read_callback(stream_, nullptr, nullptr);
  pa_stream_disconnect(stream_);
  pa_stream_unref(stream_);
  stream_ = nullptr;
  // With `device_` empty, the next server info always opens a new stream.
  device_.clear();
}

// Says what went wrong, once until recording works again, and tries again
// later. The broken context or stream is released by the retry, outside the
// callback that reported it.
void PulseSource::Trouble(const std::string& what) {
  // `troubleSaid_` is cleared only when a stream becomes ready, so an outage that lasts prints one
  // line.
  if (!troubleSaid_) {
    std::fprintf(stderr, "tr40-audiorecord: %s; trying again every few seconds\n", what.c_str());
    troubleSaid_ = true;
  }
  ScheduleRetry();
}

void PulseSource::ScheduleRetry() {
  // While a retry is pending, later troubles add no timer and do not double the delay again.
  if (retry_ != nullptr) return;
  pa_mainloop_api* api = pa_threaded_mainloop_get_api(loop_);
  timeval when{};
  // Successive delays: 500, 1000, 2000, 4000, then 5000 each time after that.
  pa_timeval_add(pa_gettimeofday(&when), static_cast<pa_usec_t>(retryDelayMs_) * PA_USEC_PER_MSEC);
  retry_ = api->time_new(api, &when, &RetryThunk, this);
  retryDelayMs_ = std::min(retryDelayMs_ * 2, kLongestRetryMs);
}

void PulseSource::OnRetry() {
  // The timer fires once; it is freed here so ScheduleRetry can make a new one.
  pa_threaded_mainloop_get_api(loop_)->time_free(retry_);
  retry_ = nullptr;
  if (context_ != nullptr && pa_context_get_state(context_) == PA_CONTEXT_READY) {
    CloseStream();
    RequestServerInfo();  // only the stream failed
    return;
  }
  Disconnect();
  Connect();
}

void PulseSource::OnContextState() {
  switch (pa_context_get_state(context_)) {
    case PA_CONTEXT_READY:
      connected_ = true;
      pa_context_set_subscribe_callback(context_, &SubscribeThunk, this);
      if (pa_operation* op = pa_context_subscribe(context_, PA_SUBSCRIPTION_MASK_SERVER, nullptr, nullptr)) {
        pa_operation_unref(op);
      }
      RequestServerInfo();
      break;
    case PA_CONTEXT_FAILED:
    case PA_CONTEXT_TERMINATED: {
      const std::string why = pa_strerror(pa_context_errno(context_));  // before closing the stream sets another
      CloseStream();
      // `connected_` tells apart a server that was reached and then lost from one never reached.
      Trouble((connected_ ? "lost the sound server (" : "no sound server reachable (") + why + ")");
      break;
    }
    default:
      break;
  }
}

void PulseSource::RequestServerInfo() {
  if (pa_operation* op = pa_context_get_server_info(context_, &ServerInfoThunk, this)) {
    pa_operation_unref(op);
  } else {
    Trouble(std::string("the sound server does not answer (") + pa_strerror(pa_context_errno(context_)) + ")");
  }
}

void PulseSource::OnServerInfo(const pa_server_info* info) {
  // With a default sink named `speakers`, the device is `speakers.monitor`. With no usable name it
  // is the server's own default monitor.
  std::string device = kDefaultMonitor;
  if (info != nullptr && info->default_sink_name != nullptr && info->default_sink_name[0] != '\0') {
    device = std::string(info->default_sink_name) + ".monitor";
  }
  // A server whose monitors are named otherwise still knows its default one.
  if (device == failedDevice_) device = kDefaultMonitor;
  // Server events that leave the default sink unchanged keep the stream that is recording.
  if (stream_ != nullptr && device == device_) return;
  CloseStream();
  // A pending retry asks for the server info again itself, so no stream is opened before it fires.
  if (retry_ == nullptr) OpenStream(device);
}

void PulseSource::OpenStream(const std::string& device) {
  const pa_sample_spec spec{PA_SAMPLE_FLOAT32LE, kSampleRate, kChannels};
  stream_ = pa_stream_new(context_, "spectrum", &spec, nullptr);
  if (stream_ == nullptr) {
    return Trouble(std::string("cannot record (") + pa_strerror(pa_context_errno(context_)) + ")");
  }
  device_ = device;
  pa_stream_set_state_callback(stream_, &StreamStateThunk, this);
  pa_stream_set_read_callback(stream_, &ReadThunk, this);
  // One fragment per analysis frame: one wake-up per frame.
  pa_buffer_attr attributes{};
  // The value -1 leaves these limits to the server.
  attributes.maxlength = static_cast<uint32_t>(-1);
  attributes.tlength = static_cast<uint32_t>(-1);
  attributes.prebuf = static_cast<uint32_t>(-1);
  attributes.minreq = static_cast<uint32_t>(-1);
  // Bytes per analysis frame. With a hypothetical 48000 Hz, 2 channels and 30 frames a second: 8 ×
  // 48000 / 30 = 12800 bytes. The multiplication comes first, so the division truncates only once.
  attributes.fragsize = static_cast<uint32_t>(pa_frame_size(&spec) * kSampleRate / kSpectrumFramesPerSecond);
  // ADJUST_LATENCY makes the server size its buffering from `fragsize`. DONT_INHIBIT_AUTO_SUSPEND
  // lets an idle sink suspend even while it is being recorded.
  const auto flags = static_cast<pa_stream_flags_t>(PA_STREAM_ADJUST_LATENCY | PA_STREAM_DONT_INHIBIT_AUTO_SUSPEND);
  if (pa_stream_connect_record(stream_, device.c_str(), &attributes, flags) < 0) {
    Trouble("cannot record " + device + " (" + pa_strerror(pa_context_errno(context_)) + ")");
  }
}

void PulseSource::OnStreamState() {
  switch (pa_stream_get_state(stream_)) {
    case PA_STREAM_READY:
      // Success clears the failed device, lets the next trouble print again and restarts the delay
      // at 500 ms.
      failedDevice_.clear();
      if (troubleSaid_) std::fprintf(stderr, "tr40-audiorecord: recording %s\n", device_.c_str());
      troubleSaid_ = false;
      retryDelayMs_ = kFirstRetryMs;
      break;
    case PA_STREAM_FAILED:
    case PA_STREAM_TERMINATED:
      // The failed name is remembered so the next server info falls back to the default monitor
      // instead of trying it again.
      failedDevice_ = device_;
      Trouble("cannot record " + device_ + " (" + pa_strerror(pa_context_errno(context_)) + ")");
      break;
    default:
      break;
  }
}

void PulseSource::OnReadable() {
  const size_t frameBytes = sizeof(float) * kChannels;
  while (pa_stream_readable_size(stream_) > 0) {
    const void* data = nullptr;
    size_t bytes = 0;
    // On an error or an empty read the loop ends without a drop, leaving the fragment for the next
    // callback.
    if (pa_stream_peek(stream_, &data, &bytes) < 0 || bytes == 0) return;
    // A hole is still dropped below, so the stream moves past it.
    if (data != nullptr && listener_ != nullptr) {  // no data: a hole in the stream
      // The size is rounded down to whole frames. With stereo, 20 bytes give 2 frames, so 4 floats
      // and 16 bytes are copied.
      std::vector<float> samples(bytes / frameBytes * kChannels);
      std::memcpy(samples.data(), data, samples.size() * sizeof(float));
      listener_->OnSamples(std::move(samples));
    }
    pa_stream_drop(stream_);
  }
}

void PulseSource::ContextStateThunk(pa_context*, void* self) { static_cast<PulseSource*>(self)->OnContextState(); }

void PulseSource::SubscribeThunk(pa_context*, pa_subscription_event_type_t type, uint32_t, void* self) {
  auto* source = static_cast<PulseSource*>(self);
  // Only server events, which include a change of the default sink, ask for the server info again.
  if ((type & PA_SUBSCRIPTION_EVENT_FACILITY_MASK) == PA_SUBSCRIPTION_EVENT_SERVER) source->RequestServerInfo();
}

void PulseSource::ServerInfoThunk(pa_context*, const pa_server_info* info, void* self) {
  static_cast<PulseSource*>(self)->OnServerInfo(info);
}

void PulseSource::StreamStateThunk(pa_stream*, void* self) { static_cast<PulseSource*>(self)->OnStreamState(); }

void PulseSource::ReadThunk(pa_stream*, size_t, void* self) { static_cast<PulseSource*>(self)->OnReadable(); }

void PulseSource::RetryThunk(pa_mainloop_api*, pa_time_event*, const struct timeval*, void* self) {
  static_cast<PulseSource*>(self)->OnRetry();
}

}  // namespace tr40::audiorecord
