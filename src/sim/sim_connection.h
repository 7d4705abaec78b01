#pragma once

#include <memory>

#include "core/link/hid_backend.h"
#include "sim/sim_bus.h"

namespace tr40::sim::detail {

// An open simulated node, like an open hidraw file: its own queue of input
// reports, reads that wait without spinning, and a sticky cancel.
class SimConnection final : public HidConnection {
 public:
  SimConnection(std::shared_ptr<Bus> bus, std::shared_ptr<Endpoint> endpoint);
  ~SimConnection() override;
  SimConnection(const SimConnection&) = delete;
  SimConnection& operator=(const SimConnection&) = delete;

  IoStatus Write(std::span<const uint8_t> report, uint32_t timeoutMs) override;
  IoStatus Read(std::span<uint8_t> buffer, size_t& got, uint32_t timeoutMs) override;
  void FlushInput() override;
  void Cancel() override;

 private:
  std::shared_ptr<Bus> bus_;  // keeps the bus alive as long as the connection
  std::shared_ptr<Endpoint> endpoint_;
};

}  // namespace tr40::sim::detail
