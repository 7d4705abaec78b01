/*
 * Exchanges 64-byte command frames with the active HID device. Transact writes a request, reads
 * one answer and checks that the answer echoes the request's command byte, trying a second time
 * when it does not. Chunked splits a longer read or write into frames of at most 56 data bytes,
 * each with its own length, address and checksum. The public commands are thin wrappers over
 * SingleFrame or Chunked. CommandLock or StreamLock keeps a command's frames together, IoLock
 * covers each single write or read, and Busy lets light frames skip a link that is in use.
 */
#include "core/link/device_link.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cstring>
#include <thread>

#include "core/app/log.h"

namespace tr40 {
namespace {

constexpr uint32_t kEndTransferPauseMs = 10;
constexpr uint32_t kQuickReceiverTimeoutMs = 500;
constexpr uint32_t kQuickCableTimeoutMs = 1000;
// The echo check compares with the sent code first. So a kDeviceIsLink request, which is also
// 0xAA, that comes back as 0xAA counts as its own answer and not as "not linked".
constexpr uint8_t kReceiverNotLinked = 0xAA;

// A pause of zero returns at once without sleeping.
void Pause(uint32_t ms) {
  if (ms > 0) std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

void DumpFrame(const char* title, const uint8_t* frame) {
  if (!DebugEnabled()) return;
  DebugLine(title);
  DebugLine(FormatFrameHalf(frame));
  DebugLine(FormatFrameHalf(frame + 32));
}

// A delivered frame may still have been refused by the device.
ResultCode CheckStatus(ResultCode exchange, const std::array<uint8_t, kFrameSize>& answer) {
  // A failed exchange passes through unchanged. Only a delivered answer is judged by its status
  // byte at offset 7, where 0xFF means refused and 0xFE means bad checksum.
  if (exchange != result::kSuccess) return exchange;
  if (answer[7] == kStatusRefused) return result::kRefused;
  if (answer[7] == kStatusBadChecksum) return result::kBadChecksum;
  return result::kSuccess;
}

// What the command byte of an answer says about it.
enum class Echo { Ours, NotLinked, Other };
Echo JudgeEcho(bool receiver, uint8_t sent, uint8_t echoed) {
  if (echoed == sent) return Echo::Ours;
  // The receiver answers 0xAA for a wireless device that sleeps or is out of range.
  if (receiver && echoed == kReceiverNotLinked) return Echo::NotLinked;
  return Echo::Other;
}

// A short request is zero-padded to a full 64-byte report and a longer one is cut to 64 bytes. A
// null request sends 64 zero bytes.
std::array<uint8_t, kFrameSize> CopyRequest(const uint8_t* request, size_t length) {
  std::array<uint8_t, kFrameSize> frame{};
  if (request != nullptr) std::memcpy(frame.data(), request, std::min(length, kFrameSize));
  return frame;
}

// Copies min(length, 64) bytes of the answer buffer however many bytes arrived. transferred
// reports min(got, length).
void CopyAnswer(const std::array<uint8_t, kFrameSize>& answer, size_t got, uint8_t* response, size_t length,
                size_t* transferred) {
  if (response != nullptr) std::memcpy(response, answer.data(), std::min(length, kFrameSize));
  if (transferred != nullptr) *transferred = std::min(got, length);
}

}  // namespace

DeviceLink::DeviceLink(HidBackend* backend) : Cable(backend), Receiver(backend) {}

// Mode 2 sets ReceiverMode to 1 and uses 24-byte chunks. Every other mode clears ReceiverMode and
// uses all 56 data bytes of a frame.
void DeviceLink::SetLinkMode(int mode) {
  if (mode == 2) {
    ReceiverMode = 1;
    ChunkSize = 24;
  } else {
    ReceiverMode = 0;
    ChunkSize = 56;
  }
}

// A size above 512 is refused and leaves BlockSize as it was. A negative size is stored as 0,
// which makes the config-block reads and writes send no frame and still return success.
bool DeviceLink::SetBlockSize(int n) {
  if (n > 512) return false;
  BlockSize = static_cast<uint16_t>(std::max(n, 0));
  return true;
}

// IoLock is held only for this write. The read of the answer takes it again separately.
bool DeviceLink::SendFrame(const uint8_t* frame, uint32_t timeoutMs, bool flushFirst) {
  std::lock_guard io(IoLock);
  // On the receiver a late answer to an earlier request must not pass for this one.
  if (flushFirst) ActiveDevice().FlushQueue();
  return ActiveDevice().Write(frame, kFrameSize, nullptr, timeoutMs);
}

// A whole 64-byte answer counts as read; a short one is a failed read.
bool DeviceLink::ReceiveFrame(uint8_t* answer, size_t* transferred, uint32_t pauseMs, uint32_t timeoutMs) {
  // The pause happens while IoLock is held, so other I/O on this link waits through it too.
  std::lock_guard io(IoLock);
  Pause(pauseMs);
  size_t got = 0;
  bool ok = ActiveDevice().Read(answer, kFrameSize, &got, timeoutMs);
  *transferred = got;
  return ok && got == kFrameSize;
}

// Under DryRun this returns success without I/O and without touching response or Busy. On a closed
// link it returns kReadFailed and copies out an all-zero answer. Otherwise a write failure or a
// not-linked echo ends the exchange at once, and an answer that echoes another command earns one
// more write and read.
ResultCode DeviceLink::Transact(const uint8_t* request, size_t requestLength, uint8_t* response,
                                size_t responseLength, size_t* transferred) {
  if (transferred != nullptr) *transferred = 0;
  if (DryRun.load() == 1) return result::kSuccess;
  Busy = 1;
  const std::array<uint8_t, kFrameSize> req = CopyRequest(request, requestLength);
  std::array<uint8_t, kFrameSize> answer{};
  size_t got = 0;
  ResultCode outcome = result::kReadFailed;
  if (IsOpen.load() != 0) {
    DumpFrame("命令", req.data());
    const bool receiver = OnReceiver();
    const uint32_t timeout = IoTimeoutMs();
    bool answered = true;
    // On the first attempt an unfilled answer still has 0 at byte 3. No command code defined here
    // is 0, so a read that leaves byte 3 untouched is also retried.
    for (int attempt = 0; attempt < 2; ++attempt) {
      if (!SendFrame(req.data(), timeout, receiver)) {
        outcome = result::kWriteFailed;
        answered = false;
        break;
      }
      outcome = ReceiveFrame(answer.data(), &got, ReadPauseMs.load(), timeout) ? result::kSuccess
                                                                                : result::kReadFailed;
      const Echo echo = JudgeEcho(receiver, req[3], answer[3]);
      if (echo == Echo::Ours) break;
      if (echo == Echo::NotLinked) {
        outcome = result::kNotLinked;
        answered = false;
        break;
      }
    }
    // An answer that still echoes another command belongs to no request of
    // ours: taking its data would corrupt what the caller reads.
    if (answered && outcome == result::kSuccess && answer[3] != req[3]) outcome = result::kReadFailed;
    if (answered) DumpFrame("返回", answer.data());
  }
  // The answer is copied out whatever the outcome, so a caller must check the result before it
  // uses the data.
  CopyAnswer(answer, got, response, responseLength, transferred);
  Busy = 0;
  return outcome;
}

// Unlike Transact, this skips the DryRun check, the flush and the read pause, and uses fixed
// timeouts of 500 ms on the receiver and 1000 ms on the cable. It writes only once and reads up to
// twice, so a stale answer queued ahead of ours is read past rather than answered with a new
// request.
ResultCode DeviceLink::TransactQuick(const uint8_t* request, size_t requestLength, uint8_t* response,
                                     size_t responseLength, size_t* transferred) {
  if (transferred != nullptr) *transferred = 0;
  Busy = 1;
  const std::array<uint8_t, kFrameSize> req = CopyRequest(request, requestLength);
  std::array<uint8_t, kFrameSize> answer{};
  size_t got = 0;
  ResultCode outcome = result::kReadFailed;
  if (IsOpen.load() != 0) {
    const bool receiver = OnReceiver();
    const uint32_t timeout = receiver ? kQuickReceiverTimeoutMs : kQuickCableTimeoutMs;
    if (!SendFrame(req.data(), timeout, false)) {
      outcome = result::kWriteFailed;
    } else {
      for (int attempt = 0; attempt < 2; ++attempt) {
        outcome = ReceiveFrame(answer.data(), &got, 0, timeout) ? result::kSuccess : result::kReadFailed;
        const Echo echo = JudgeEcho(receiver, req[3], answer[3]);
        if (echo == Echo::Ours) break;
        if (echo == Echo::NotLinked) {
          outcome = result::kNotLinked;
          break;
        }
      }
      if (outcome == result::kSuccess && answer[3] != req[3]) outcome = result::kReadFailed;
    }
  }
  CopyAnswer(answer, got, response, responseLength, transferred);
  Busy = 0;
  return outcome;
}

// Writes once and reads once, with no echo or status check, no Busy flag and no DryRun. Returns 1
// for a full 64-byte answer. Returns 0 for a closed link, a failed write or a short read.
int DeviceLink::ExchangeRaw(const uint8_t* request, size_t requestLength, uint8_t* response, size_t responseLength,
                            size_t* transferred) {
  if (transferred != nullptr) *transferred = 0;
  if (IsOpen.load() == 0) return 0;
  std::array<uint8_t, kFrameSize> frame = CopyRequest(request, requestLength);
  const uint32_t timeout = IoTimeoutMs();
  if (!SendFrame(frame.data(), timeout, false)) return 0;
  size_t got = 0;
  const bool ok = ReceiveFrame(frame.data(), &got, 0, timeout);
  CopyAnswer(frame, got, response, responseLength, transferred);
  return ok ? 1 : 0;
}

// length goes into the frame and also caps the copy. readInto gets min(readInto.size(), length)
// data bytes, and only when the status is success.
ResultCode DeviceLink::SingleFrame(uint8_t code, std::span<uint8_t> readInto, uint8_t length, uint16_t address) {
  CommandFrame frame = CommandFrame::Request(code, length, address);
  frame.SealChecksum();
  std::array<uint8_t, kFrameSize> answer{};
  ResultCode exchange;
  {
    std::lock_guard command(CommandLock);
    exchange = Transact(frame.bytes.data(), kFrameSize, answer.data(), kFrameSize, nullptr);
  }
  const ResultCode outcome = CheckStatus(exchange, answer);
  if (outcome == result::kSuccess && !readInto.empty()) {
    std::memcpy(readInto.data(), answer.data() + kFrameDataOffset, std::min<size_t>(readInto.size(), length));
  }
  return outcome;
}

ResultCode DeviceLink::Chunked(uint8_t code, Direction direction, std::span<uint8_t> readInto,
                               std::span<const uint8_t> writeFrom, uint32_t base, size_t chunk, Exchange exchange) {
  // A chunk of 0 or of more than 56 falls back to 56.
  if (chunk == 0 || chunk > kFrameDataSize) chunk = kFrameDataSize;
  const size_t total = direction == Direction::Read ? readInto.size() : writeFrom.size();
  // One frame for the whole operation: a write chunk overwrites only its own
  // bytes, so a short last chunk carries the tail of the previous one.
  CommandFrame frame = CommandFrame::Request(code);
  // Example: writing 100 bytes at base 0x200 with 24-byte chunks sends lengths 24, 24, 24, 24 and
  // 4 at addresses 0x200, 0x218, 0x230, 0x248 and 0x260.
  for (size_t pos = 0; pos < total; pos += chunk) {
    const size_t len = std::min(chunk, total - pos);
    frame.SetLengthAndAddress(static_cast<uint8_t>(len), static_cast<uint16_t>(base + pos));
    if (direction == Direction::Write) std::memcpy(frame.Data(), writeFrom.data() + pos, len);
    frame.SealChecksum();

    std::array<uint8_t, kFrameSize> answer{};
    ResultCode outcome = result::kSuccess;
    switch (exchange) {
      case Exchange::Normal: {
        // Indexed-block writes share StreamLock with light frames, so the two never interleave.
        // Other commands take CommandLock and can run beside them.
        std::lock_guard command(code == command::kWriteIndexedBlock ? StreamLock : CommandLock);
        outcome = Transact(frame.bytes.data(), kFrameSize, answer.data(), kFrameSize, nullptr);
        break;
      }
      // Takes neither lock here. WriteShootData is the only caller that uses this.
      case Exchange::Unlocked:
        outcome = Transact(frame.bytes.data(), kFrameSize, answer.data(), kFrameSize, nullptr);
        break;
      // When Busy is set, the chunk is not sent. outcome stays kSuccess with an all-zero answer,
      // so the skipped chunk passes CheckStatus and the loop moves on to the next chunk.
      case Exchange::Quick:
        // Light frames give way to a busy link rather than wait for it.
        if (Busy.load() == 0) {
          std::lock_guard stream(StreamLock);
          outcome = TransactQuick(frame.bytes.data(), kFrameSize, answer.data(), kFrameSize, nullptr);
        }
        DebugLine("放弃灯光数据");
        break;
    }
    // The first failing chunk ends the operation. For a read, the chunks before it are already in
    // readInto.
    outcome = CheckStatus(outcome, answer);
    if (outcome != result::kSuccess) return outcome;
    if (direction == Direction::Read) std::memcpy(readInto.data() + pos, answer.data() + kFrameDataOffset, len);
  }
  return result::kSuccess;
}

ResultCode DeviceLink::BeginTransfer() { return SingleFrame(command::kBeginTransfer); }

// The argument is unused. The 10 ms pause comes before the end command is sent.
ResultCode DeviceLink::EndTransfer(int /*ignored*/) {
  Pause(kEndTransferPauseMs);
  return SingleFrame(command::kEndTransfer);
}

ResultCode DeviceLink::ReadDeviceHeader(std::span<uint8_t, 34> header) {
  // The caller sees the header only once every chunk has arrived.
  std::array<uint8_t, 34> gathered{};
  const ResultCode outcome =
      Chunked(command::kReadDeviceHeader, Direction::Read, gathered, {}, 0, ChunkSize.load(), Exchange::Normal);
  if (outcome == result::kSuccess) std::copy(gathered.begin(), gathered.end(), header.begin());
  return outcome;
}

// Sent as one 34-byte frame, even though the matching read is chunked, for example as 24 + 10
// bytes when ChunkSize is 24.
ResultCode DeviceLink::WriteDeviceHeader(std::span<const uint8_t, 34> header) {
  CommandFrame frame = CommandFrame::Request(command::kWriteDeviceHeader, 34, 0);
  std::memcpy(frame.Data(), header.data(), header.size());
  frame.SealChecksum();
  std::array<uint8_t, kFrameSize> answer{};
  ResultCode exchange;
  {
    std::lock_guard command(CommandLock);
    exchange = Transact(frame.bytes.data(), kFrameSize, answer.data(), kFrameSize, nullptr);
  }
  return CheckStatus(exchange, answer);
}

ResultCode DeviceLink::ReadMemory(std::span<uint8_t> out, uint32_t base) {
  return Chunked(command::kReadMemory, Direction::Read, out, {}, base, ChunkSize.load(), Exchange::Normal);
}

ResultCode DeviceLink::WriteMemory(std::span<const uint8_t> in, uint32_t base) {
  return Chunked(command::kWriteMemory, Direction::Write, {}, in, base, ChunkSize.load(), Exchange::Normal);
}

ResultCode DeviceLink::ReadConfigBlock(std::span<uint8_t> out) {
  // Reads at most BlockSize bytes. Any tail of a larger buffer is left untouched.
  out = out.first(std::min<size_t>(out.size(), BlockSize.load()));
  return Chunked(command::kReadConfigBlock, Direction::Read, out, {}, 0, ChunkSize.load(), Exchange::Normal);
}

ResultCode DeviceLink::WriteConfigBlock(std::span<const uint8_t> in, int block) {
  // Only block 0 is accepted. Any other index fails before any I/O.
  if (block != 0) return result::kBadBlockIndex;
  in = in.first(std::min<size_t>(in.size(), BlockSize.load()));
  return Chunked(command::kWriteConfigBlock, Direction::Write, {}, in, 0, ChunkSize.load(), Exchange::Normal);
}

// The start address is index × stride. For example, index 3 with stride 0x40 starts at 0xC0.
ResultCode DeviceLink::ReadIndexedBlock(std::span<uint8_t> out, uint32_t index, uint32_t stride) {
  return Chunked(command::kReadIndexedBlock, Direction::Read, out, {}, index * stride, ChunkSize.load(),
                 Exchange::Normal);
}

ResultCode DeviceLink::WriteIndexedBlock(std::span<const uint8_t> in, uint32_t index, uint32_t stride) {
  return Chunked(command::kWriteIndexedBlock, Direction::Write, {}, in, index * stride, ChunkSize.load(),
                 Exchange::Normal);
}

ResultCode DeviceLink::StreamLightFrame(std::span<const uint8_t> in) {
  return Chunked(command::kStreamLightFrame, Direction::Write, {}, in, 0, ChunkSize.load(), Exchange::Quick);
}

ResultCode DeviceLink::WriteMacroData(std::span<const uint8_t> in) {
  return Chunked(command::kWriteMacroData, Direction::Write, {}, in, 0, ChunkSize.load(), Exchange::Normal);
}

ResultCode DeviceLink::WriteShootData(std::span<const uint8_t> in) {
  // Always uses full 56-byte chunks, whatever ChunkSize says.
  return Chunked(command::kWriteShootData, Direction::Write, {}, in, 0, kFrameDataSize, Exchange::Unlocked);
}

// Returns ExchangeRaw's 1 or 0 rather than a ResultCode.
int DeviceLink::LinkUpNotice() {
  // The firmware takes this notice without a checksum and its answer means nothing.
  CommandFrame frame = CommandFrame::Request(command::kLinkUpNotice);
  std::array<uint8_t, kFrameSize> answer{};
  std::lock_guard command(CommandLock);
  return ExchangeRaw(frame.bytes.data(), kFrameSize, answer.data(), kFrameSize, nullptr);
}

ResultCode DeviceLink::ReadStatus(std::span<uint8_t> out, uint16_t address) {
  // Asks for no more than the 56 data bytes that fit in one frame.
  const auto length = static_cast<uint8_t>(std::min<size_t>(out.size(), kFrameDataSize));
  return SingleFrame(command::kReadStatus, out, length, address);
}

ResultCode DeviceLink::ReadConfigThird(std::span<uint8_t> out) {
  // Reads at most a third of BlockSize. For example, BlockSize 512 gives 170 bytes.
  out = out.first(std::min<size_t>(out.size(), BlockSize.load() / 3u));
  return Chunked(command::kReadConfigThird, Direction::Read, out, {}, 0, ChunkSize.load(), Exchange::Normal);
}

ResultCode DeviceLink::EnterLightControl() { return SingleFrame(command::kEnterLightControl); }

// Off the receiver, the device counts as linked without any exchange. On the receiver, byte 8 (the
// first data byte) must be 0xFF. An all-zero answer from a closed link or a failed read therefore
// reads as not linked.
bool DeviceLink::Hid2_4GDeviceIsLink(ResultCode* exchange) {
  if (!OnReceiver()) {
    if (exchange != nullptr) *exchange = result::kSuccess;
    return true;
  }
  CommandFrame frame = CommandFrame::Request(command::kDeviceIsLink);
  frame.SealChecksum();
  std::array<uint8_t, kFrameSize> answer{};
  ResultCode outcome;
  {
    std::lock_guard command(CommandLock);
    outcome = Transact(frame.bytes.data(), kFrameSize, answer.data(), kFrameSize, nullptr);
  }
  const bool linked = answer[8] == 0xFF;
  if (!linked) LogLine("Hid2_4GDeviceIsLink>0xAA    false");
  outcome = CheckStatus(outcome, answer);
  if (exchange != nullptr) *exchange = outcome;
  return outcome == result::kSuccess && linked;
}

}  // namespace tr40
