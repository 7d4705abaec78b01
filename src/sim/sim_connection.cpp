#include "sim/sim_connection.h"

#include <algorithm>

namespace tr40::sim::detail {

SimConnection::SimConnection(std::shared_ptr<Bus> bus, std::shared_ptr<Endpoint> endpoint)
    : bus_(std::move(bus)), endpoint_(std::move(endpoint)) {}

SimConnection::~SimConnection() {
  std::lock_guard lock(bus_->mutex);
  bus_->Detach(endpoint_.get());
}

IoStatus SimConnection::Write(std::span<const uint8_t> report, uint32_t) {
  // The simulated device takes every report at once, so a write never waits.
  std::lock_guard lock(bus_->mutex);
  return bus_->Write(*endpoint_, report);
}

IoStatus SimConnection::Read(std::span<uint8_t> buffer, size_t& got, uint32_t timeoutMs) {
  got = 0;
  std::unique_lock lock(bus_->mutex);
  Endpoint& endpoint = *endpoint_;
  const bool forever = timeoutMs == kInfinite;
  const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(forever ? 0 : timeoutMs);
  for (;;) {
    if (endpoint.cancelled) return IoStatus::Cancelled;
    if (!endpoint.canRead) return IoStatus::Failed;
    const Clock::time_point now = Clock::now();
    if (!endpoint.queue.empty() && endpoint.queue.front().readyAt <= now) {
      const std::vector<uint8_t>& report = endpoint.queue.front().bytes;
      got = std::min(buffer.size(), report.size());  // a short buffer truncates, as hidraw does
      std::copy_n(report.begin(), got, buffer.begin());
      endpoint.queue.pop_front();
      return IoStatus::Ok;
    }
    // Reports queued before the node went away are still read, as from hidraw.
    if (endpoint.queue.empty() && endpoint.gone) return IoStatus::Failed;
    if (!forever && now >= deadline) return IoStatus::TimedOut;

    std::optional<Clock::time_point> wakeAt;
    if (!forever) wakeAt = deadline;
    if (!endpoint.queue.empty())
      wakeAt = std::min(wakeAt.value_or(Clock::time_point::max()), endpoint.queue.front().readyAt);
    if (wakeAt) {
      endpoint.wake.wait_until(lock, *wakeAt);
    } else {
      endpoint.wake.wait(lock);
    }
  }
}

void SimConnection::FlushInput() {
  std::lock_guard lock(bus_->mutex);
  // An answer still on its way (latency) is not in the queue yet as far as the host can tell.
  const Clock::time_point now = Clock::now();
  std::erase_if(endpoint_->queue, [now](const InputReport& report) { return report.readyAt <= now; });
}

void SimConnection::Cancel() {
  std::lock_guard lock(bus_->mutex);
  endpoint_->cancelled = true;
  endpoint_->wake.notify_all();
}

}  // namespace tr40::sim::detail
