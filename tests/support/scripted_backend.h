#pragma once

// A HID backend whose one node answers every write with the next scripted
// report: for feeding a link answers that no sound firmware would give.

#include <algorithm>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <vector>

#include "core/link/hid_backend.h"

namespace tr40::test {

// A configuration interface: vendor page 0xFF1C, usage 0x92, report id 4, 63 bytes each way.
inline const std::vector<uint8_t> kConfigInterfaceDescriptor = {
    0x06, 0x1C, 0xFF, 0x09, 0x92, 0xA1, 0x01, 0x85, 0x04, 0x15, 0x00, 0x26, 0xFF, 0x00,
    0x75, 0x08, 0x95, 0x3F, 0x09, 0x01, 0x81, 0x02, 0x09, 0x01, 0x91, 0x02, 0xC0};

class ScriptedBackend final : public HidBackend {
 public:
  // Reports handed out one per Read; an empty queue times out at once.
  std::deque<std::vector<uint8_t>> answers;
  std::vector<std::vector<uint8_t>> written;

  bool ListNodes(std::vector<HidNodeInfo>& nodes) override {
    nodes.assign(1, HidNodeInfo{});
    return DescribeNode("scripted", nodes[0]);
  }
  bool DescribeNode(const std::string& devnode, HidNodeInfo& info) override {
    info = HidNodeInfo{devnode, 0x320F, 0x22A4, 0x0105, 1, kConfigInterfaceDescriptor};
    return true;
  }
  std::unique_ptr<HidConnection> OpenNode(const std::string&, HidAccess, OpenError*) override {
    return std::make_unique<Connection>(*this);
  }

 private:
  class Connection final : public HidConnection {
   public:
    explicit Connection(ScriptedBackend& owner) : owner_(owner) {}
    IoStatus Write(std::span<const uint8_t> report, uint32_t) override {
      std::lock_guard guard(owner_.lock_);
      owner_.written.emplace_back(report.begin(), report.end());
      return IoStatus::Ok;
    }
    IoStatus Read(std::span<uint8_t> buffer, size_t& got, uint32_t) override {
      std::lock_guard guard(owner_.lock_);
      if (owner_.answers.empty()) return IoStatus::TimedOut;
      const std::vector<uint8_t> answer = std::move(owner_.answers.front());
      owner_.answers.pop_front();
      got = std::min(answer.size(), buffer.size());
      std::copy_n(answer.begin(), got, buffer.begin());
      return IoStatus::Ok;
    }
    void FlushInput() override {}
    void Cancel() override {}

   private:
    ScriptedBackend& owner_;
  };

  std::mutex lock_;
};

}  // namespace tr40::test
