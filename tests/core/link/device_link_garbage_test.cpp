// Answers no sound firmware gives: each ends in a result code, never a crash,
// a hang or wrong data passed off as read.
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "core/link/device_link.h"
#include "support/scripted_backend.h"

namespace tr40 {
namespace {

// The frame is filled with 0x5A; each field is written only when the size reaches it, so sizes
// below 8 give cut-off answers.
std::vector<uint8_t> Answer(uint8_t code, uint8_t status = 0, size_t size = 64, uint8_t reportId = 4) {
  std::vector<uint8_t> frame(size, 0x5A);
  if (size > 0) frame[0] = reportId;
  if (size > 3) frame[3] = code;
  if (size > 7) frame[7] = status;
  return frame;
}

// One scripted exchange: the answers queued in order, the result ReadMemory must give, and how
// many requests the link writes meanwhile.
struct GarbageCase {
  const char* what;
  std::vector<std::vector<uint8_t>> answers;
  ResultCode expected;
  size_t requestsSent;
};

TEST(DeviceLinkGarbageTest, BadAnswersGiveResultCodes) {
  const uint8_t read = command::kReadMemory;
  const GarbageCase cases[] = {
      {"no answer at all", {}, result::kReadFailed, 2},
      {"short answer", {Answer(read, 0, 10)}, result::kReadFailed, 1},
      {"three bytes, no echo", {Answer(read, 0, 3), Answer(read, 0, 3)}, result::kReadFailed, 2},
      {"empty report", {Answer(read, 0, 0), Answer(read, 0, 0)}, result::kReadFailed, 2},
      {"undeclared report id", {Answer(read, 0, 64, 5)}, result::kReadFailed, 2},
      {"longer than a frame", {Answer(read, 0, 100)}, result::kSuccess, 1},
      {"refused", {Answer(read, 0xFF)}, result::kRefused, 1},
      {"bad checksum", {Answer(read, 0xFE)}, result::kBadChecksum, 1},
      {"wrong echo, then right", {Answer(0x33), Answer(read)}, result::kSuccess, 2},
      {"wrong echo twice", {Answer(0x33), Answer(0x34)}, result::kReadFailed, 2},
      {"not-linked echo on the cable", {Answer(0xAA), Answer(0xAA)}, result::kReadFailed, 2},
  };
  // Each case gets a fresh backend and link, so no leftover answer reaches the next case.
  for (const GarbageCase& c : cases) {
    SCOPED_TRACE(c.what);
    test::ScriptedBackend backend;
    backend.answers.assign(c.answers.begin(), c.answers.end());
    DeviceLink link(&backend);
    link.ReadPauseMs = 0;
    ASSERT_TRUE(link.Cable.Open("scripted#vid_320f&pid_22a4&mi_01", true, true, true, false));
    link.IsOpen = 1;
    // Mode 1 is the cable mode, as in OpenLink of the link tests; here 0xAA is just a wrong echo,
    // sent once more.
    link.SetLinkMode(1);
    // Zeroed first, so a failed read shows 0 at byte 0 while a successful one shows the 0x5A
    // filler.
    std::array<uint8_t, 8> out{};
    EXPECT_EQ(link.ReadMemory(out, 0), c.expected);
    EXPECT_EQ(backend.written.size(), c.requestsSent);
    if (c.expected == result::kSuccess) {
      EXPECT_EQ(out[0], 0x5A);
    } else {
      EXPECT_EQ(out[0], 0) << "nothing of a failed read reaches the caller";
    }
  }
}

// The same 0xAA answer in receiver mode 2 ends the read at once as kNotLinked, and the queued
// right answer is never asked for.
TEST(DeviceLinkGarbageTest, ReceiverNotLinkedAnswerEndsWithoutResend) {
  test::ScriptedBackend backend;
  backend.answers = {Answer(0xAA), Answer(command::kReadMemory)};
  DeviceLink link(&backend);
  link.ReadPauseMs = 0;
  ASSERT_TRUE(link.Receiver.Open("scripted#vid_320f&pid_226f&mi_01", true, true, true, false));
  link.IsOpen = 1;
  link.SetLinkMode(2);
  std::array<uint8_t, 8> out{};
  EXPECT_EQ(link.ReadMemory(out, 0), result::kNotLinked);
  EXPECT_EQ(backend.written.size(), 1u);
}

}  // namespace
}  // namespace tr40
