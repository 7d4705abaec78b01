/*
 * Tests the faults a Simulator can inject per device: dropped answers, a wrong echo byte, refused
 * commands with a given status, unplugging after a number of requests, and answer latency. Each
 * test sets faults on device 0 through the fixture and exchanges command frames over the open
 * cable connection. It then checks the answer, the device memory, the remaining fault state and
 * whether the path is still plugged. dropResponses and unplugAfter count down with each request
 * and are spent afterwards.
 */
#include "sim/faults.h"

#include <gtest/gtest.h>

#include <chrono>

#include "core/link/hid_path.h"
#include "sim/simulator.h"
#include "sim/test_frames.h"

namespace tr40::sim {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using frames::Exchange;
using frames::Pattern;
using frames::Request;

// One mouse on the cable with an open connection to its configuration interface.
class FaultsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    simulator_.AddDevices({{Model::Mouse, true, false}});
    connection_ = simulator_.OpenNode(std::string(PathDevnode(simulator_.ConfigurationPath(0, PathKind::Cable))),
                                      HidAccess{true, true}, nullptr);
    ASSERT_TRUE(connection_);
  }

  void Set(const Faults& faults) { ASSERT_TRUE(simulator_.SetFaults(0, faults)); }
  std::vector<uint8_t> Memory() const { return simulator_.ReadRegion(0, Region::Memory); }
  // Reads one report into a scratch buffer and returns only the status; the bytes themselves are
  // discarded.
  IoStatus Read(uint32_t timeoutMs) {
    std::array<uint8_t, 64> report{};
    size_t got = 0;
    return connection_->Read(report, got, timeoutMs);
  }

  Simulator simulator_;
  std::unique_ptr<HidConnection> connection_;
  // A write of eight pattern bytes at address 16 with command 0x06, so memory byte 16 shows
  // whether the write was applied.
  const std::array<uint8_t, 64> write_ = Request(0x06, 8, 16, Pattern(8));
};

// Each dropped request is neither answered nor applied, and the counter reaches zero after two.
// The third request is answered with status 0 in byte 7 and changes memory.
TEST_F(FaultsTest, DroppedRequestsGetNoAnswerAndChangeNothing) {
  Set(Faults{.dropResponses = 2});
  const std::vector<uint8_t> before = Memory();
  for (int i = 0; i < 2; ++i) {
    ASSERT_EQ(connection_->Write(write_, 100), IoStatus::Ok);
    EXPECT_EQ(Read(5), IoStatus::TimedOut);
  }
  EXPECT_EQ(Memory(), before);
  EXPECT_EQ(simulator_.GetFaults(0)->dropResponses, 0u);
  const auto answer = Exchange(*connection_, write_);
  ASSERT_TRUE(answer);
  EXPECT_EQ((*answer)[7], 0x00);
  EXPECT_NE(Memory(), before);
}

// The altered echo must also differ from 0xAA, the echo an unlinked receiver gives, while the
// checksum stays valid. Only the next answer is affected, so the second exchange echoes 0x06
// again.
TEST_F(FaultsTest, BadEchoChangesTheCommandByteOfTheNextAnswers) {
  Set(Faults{.badEcho = 1});
  auto answer = Exchange(*connection_, write_);
  ASSERT_TRUE(answer);
  EXPECT_NE((*answer)[3], 0x06);
  EXPECT_NE((*answer)[3], 0xAA);  // not to be taken for a sleeping wireless device
  CommandFrame frame{*answer};
  EXPECT_TRUE(frame.ChecksumValid());
  EXPECT_EQ(Memory()[16], Pattern(1)[0]) << "the request itself was carried out";
  answer = Exchange(*connection_, write_);
  ASSERT_TRUE(answer);
  EXPECT_EQ((*answer)[3], 0x06);
}

// Each refusal maps a command code to the status byte of its answer. It stays in force across
// rounds until replaced. A refused write leaves memory unchanged, and other commands such as 0x03
// still succeed.
TEST_F(FaultsTest, RefusedCommandsGetTheirStatusUntilCleared) {
  Set(Faults{.refuse = {{0x06, 0xFF}, {0x05, 0xFE}}});
  const std::vector<uint8_t> before = Memory();
  for (int round = 0; round < 2; ++round) {
    EXPECT_EQ(Exchange(*connection_, write_)->at(7), 0xFF);
    EXPECT_EQ(Exchange(*connection_, Request(0x05, 8, 0))->at(7), 0xFE);
  }
  EXPECT_EQ(Memory(), before);
  EXPECT_EQ(Exchange(*connection_, Request(0x03, 34, 0))->at(7), 0x00);

  Set(Faults{});
  EXPECT_EQ(Exchange(*connection_, write_)->at(7), 0x00);
}

// The two counted requests are answered. After that the cable path is gone, later reads and writes
// fail, and the fault itself is cleared.
TEST_F(FaultsTest, UnplugAfterAnswersTheCountedRequestsThenThePathIsGone) {
  Set(Faults{.unplugAfter = 2});
  EXPECT_TRUE(Exchange(*connection_, Request(0x01)));
  EXPECT_TRUE(Exchange(*connection_, Request(0x03, 34, 0)));
  EXPECT_FALSE(simulator_.IsPlugged(0, PathKind::Cable));
  EXPECT_EQ(Read(100), IoStatus::Failed);
  EXPECT_EQ(connection_->Write(Request(0x02), 100), IoStatus::Failed);
  EXPECT_FALSE(simulator_.GetFaults(0)->unplugAfter.has_value());
}

// With a count of zero, the very first write fails and nothing reaches the trace.
TEST_F(FaultsTest, UnplugAfterZeroTakesThePathAtTheNextRequest) {
  Set(Faults{.unplugAfter = 0});
  EXPECT_EQ(connection_->Write(write_, 100), IoStatus::Failed);
  EXPECT_FALSE(simulator_.IsPlugged(0, PathKind::Cable));
  EXPECT_TRUE(simulator_.Trace().empty());
}

TEST_F(FaultsTest, LatencyDelaysTheAnswer) {
  Set(Faults{.latencyMs = 40});
  const auto start = Clock::now();
  ASSERT_EQ(connection_->Write(write_, 100), IoStatus::Ok);
  // A zero timeout sees nothing yet because the answer is held back for 40 ms.
  EXPECT_EQ(Read(0), IoStatus::TimedOut);
  connection_->FlushInput();  // an answer still on its way is not flushed
  // The longer wait receives the delayed answer, which arrives no sooner than 40 ms after the
  // write.
  EXPECT_EQ(Read(2000), IoStatus::Ok);
  EXPECT_GE(Clock::now() - start, 40ms);
}

}  // namespace
}  // namespace tr40::sim
