#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <span>

#include "core/link/command_frame.h"
#include "core/link/hid_device.h"
#include "core/link/result_code.h"

namespace tr40 {

// Which path carries a link's traffic.
enum class LinkMode : int32_t { Cable = 0, Receiver = 1 };

// The command protocol over one device interface. Holds the interface by
// cable and through the 2.4 GHz receiver; ReceiverMode picks the one in use,
// with its time-outs and chunk size. Command operations may be called from
// several threads: CommandLock (or StreamLock) serialises whole frames,
// IoLock the HID writes and reads themselves.
class DeviceLink {
 public:
  explicit DeviceLink(HidBackend* backend = nullptr);  // null: DefaultHidBackend()
  DeviceLink(const DeviceLink&) = delete;
  DeviceLink& operator=(const DeviceLink&) = delete;

  // 2 selects the receiver (chunks of 24 bytes), anything else the cable (56).
  void SetLinkMode(int mode);
  // Stores n when n ≤ 512, else leaves BlockSize and returns false.
  [[nodiscard]] bool SetBlockSize(int n);
  bool OnReceiver() const { return ReceiverMode.load() == 1; }
  HidDevice& ActiveDevice() { return OnReceiver() ? Receiver : Cable; }

  // One request and its answer, with echo check and one resend.
  [[nodiscard]] ResultCode Transact(const uint8_t* request, size_t requestLength, uint8_t* response,
                                    size_t responseLength, size_t* transferred);
  // The light-stream exchange: shorter time-outs, no pause, no resend.
  [[nodiscard]] ResultCode TransactQuick(const uint8_t* request, size_t requestLength, uint8_t* response,
                                         size_t responseLength, size_t* transferred);
  // A bare write and read: 1 when the answer was read, else 0.
  [[nodiscard]] int ExchangeRaw(const uint8_t* request, size_t requestLength, uint8_t* response,
                                size_t responseLength, size_t* transferred);

  // The command catalogue.
  ResultCode BeginTransfer();
  ResultCode EndTransfer(int ignored = 1);
  [[nodiscard]] ResultCode ReadDeviceHeader(std::span<uint8_t, 34> header);
  [[nodiscard]] ResultCode WriteDeviceHeader(std::span<const uint8_t, 34> header);
  [[nodiscard]] ResultCode ReadMemory(std::span<uint8_t> out, uint32_t base);
  [[nodiscard]] ResultCode WriteMemory(std::span<const uint8_t> in, uint32_t base);
  // BlockSize bytes from address 0; out must hold BlockSize bytes.
  [[nodiscard]] ResultCode ReadConfigBlock(std::span<uint8_t> out);
  // BlockSize bytes of in at block × 512; any block but 0 is refused with -201.
  [[nodiscard]] ResultCode WriteConfigBlock(std::span<const uint8_t> in, int block);
  [[nodiscard]] ResultCode ReadIndexedBlock(std::span<uint8_t> out, uint32_t index, uint32_t stride);
  [[nodiscard]] ResultCode WriteIndexedBlock(std::span<const uint8_t> in, uint32_t index, uint32_t stride);
  [[nodiscard]] ResultCode StreamLightFrame(std::span<const uint8_t> in);
  [[nodiscard]] ResultCode WriteMacroData(std::span<const uint8_t> in);
  // Always in 56-byte chunks, whatever the link's chunk size.
  [[nodiscard]] ResultCode WriteShootData(std::span<const uint8_t> in);
  int LinkUpNotice();
  // At most 56 bytes from address; a longer out is filled up to 56 bytes.
  [[nodiscard]] ResultCode ReadStatus(std::span<uint8_t> out, uint16_t address);
  // BlockSize / 3 bytes from address 0; out must hold them.
  [[nodiscard]] ResultCode ReadConfigThird(std::span<uint8_t> out);
  ResultCode EnterLightControl();
  // True on the cable; on the receiver, whether the wireless device is linked.
  // exchange, when given, receives the result of the query itself (status
  // checked; 1 on the cable), so a caller can tell "not linked" from "no answer".
  [[nodiscard]] bool Hid2_4GDeviceIsLink(ResultCode* exchange = nullptr);

  std::atomic<uint16_t> BlockSize{512};
  std::atomic<uint8_t> Busy{0};
  std::atomic<int32_t> IsOpen{0};
  std::atomic<int32_t> SameMode{0};
  HidDevice Cable;
  HidDevice Receiver;
  std::recursive_mutex IoLock;
  std::recursive_mutex AuxLock;
  std::recursive_mutex CommandLock;
  std::recursive_mutex StreamLock;
  std::atomic<int32_t> ReceiverMode{0};
  std::atomic<uint8_t> ChunkSize{24};
  std::atomic<uint8_t> DryRun{0};
  // The pause between writing a request and reading its answer. The devices
  // need 10 ms; benchmarks and the simulator's tests may set 0.
  std::atomic<uint32_t> ReadPauseMs{10};

 private:
  enum class Direction { Read, Write };
  enum class Exchange { Normal, Quick, Unlocked };
  ResultCode SingleFrame(uint8_t code, std::span<uint8_t> readInto = {}, uint8_t length = 0, uint16_t address = 0);
  ResultCode Chunked(uint8_t code, Direction direction, std::span<uint8_t> readInto, std::span<const uint8_t> writeFrom,
                     uint32_t base, size_t chunk, Exchange exchange);
  uint32_t IoTimeoutMs() const { return OnReceiver() ? 5000u : 1000u; }
  bool SendFrame(const uint8_t* frame, uint32_t timeoutMs, bool flushFirst);
  bool ReceiveFrame(uint8_t* answer, size_t* transferred, uint32_t pauseMs, uint32_t timeoutMs);
};

}  // namespace tr40
