// The command protocol against the simulated mouse: the exact frames on the
// wire, the chunking, the locks, and what each fault turns into.
#include "core/link/device_link.h"

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <numeric>
#include <sstream>
#include <thread>
#include <vector>

#include "core/app/folders.h"
#include "core/app/log.h"
#include "sim/simulator.h"
#include "support/temp_dir.h"

namespace tr40 {
namespace {

using sim::PathKind;

// One simulated mouse, device 0, reachable by cable and by receiver; each test opens its own link
// to it.
class DeviceLinkTest : public ::testing::Test {
 protected:
  void SetUp() override {
    simulator_.AddDevices({sim::DeviceSpec{sim::Model::Mouse, true, true}});
    // The data home points into the temporary folder for each test, and TearDown clears the
    // override so later tests see the default.
    SetDataHomeOverride(home_.path());
  }
  void TearDown() override { SetDataHomeOverride({}); }

  // A link opened the way the window opens it when the device arrives.
  std::unique_ptr<DeviceLink> OpenLink(PathKind path, uint32_t pauseMs = 0) {
    auto link = std::make_unique<DeviceLink>(&simulator_);
    HidDevice& hid = path == PathKind::Receiver ? link->Receiver : link->Cable;
    EXPECT_TRUE(hid.Open(simulator_.ConfigurationPath(0, path), true, true, true, false));
    link->IsOpen = 1;
    // Mode 2 is the receiver and 1 the cable; the tests below show the mode choosing the chunk
    // size (24 or 56) and the time-out (about 500 or 1000 ms).
    link->SetLinkMode(path == PathKind::Receiver ? 2 : 1);
    link->ReadPauseMs = pauseMs;
    // Opening may put frames on the trace; clearing it leaves Requests only the frames the test
    // itself causes.
    simulator_.ClearTrace();
    return link;
  }

  // Keeps only the frames sent to the device; answers on the trace are skipped.
  std::vector<std::array<uint8_t, 64>> Requests() const {
    std::vector<std::array<uint8_t, 64>> requests;
    for (const sim::TraceEntry& entry : simulator_.Trace()) {
      if (entry.direction == sim::FrameDirection::Request) requests.push_back(entry.bytes);
    }
    return requests;
  }

  void SetFaults(const sim::Faults& faults) { ASSERT_TRUE(simulator_.SetFaults(0, faults)); }

  // Another connection on the link's node sends a request: its answer lands
  // in the link's input queue too, as a stray answer.
  void QueueStrayAnswer(PathKind path, uint8_t code, uint8_t length = 0, uint16_t address = 0) {
    // A second connection to the same node, so its request and answer pass the link's own request
    // count.
    HidDevice other(&simulator_);
    ASSERT_TRUE(other.Open(simulator_.ConfigurationPath(0, path), true, true, true, false));
    CommandFrame frame = CommandFrame::Request(code, length, address);
    frame.SealChecksum();
    ASSERT_TRUE(other.Write(frame.bytes.data(), frame.bytes.size(), nullptr, 1000));
    // The stray request is wiped from the trace; only its answer stays queued.
    simulator_.ClearTrace();
  }

  sim::Simulator simulator_;
  test::TempDir home_;
};

// The frame on the wire matches the one checked byte by byte in the command frame test.
TEST_F(DeviceLinkTest, BeginTransferSendsTheBareFrame) {
  auto link = OpenLink(PathKind::Cable);
  EXPECT_EQ(link->BeginTransfer(), result::kSuccess);
  std::array<uint8_t, 64> expected{0x04, 0x01, 0x00, 0x01};
  ASSERT_EQ(Requests().size(), 1u);
  EXPECT_EQ(Requests()[0], expected);
}

struct ChunkCase {
  PathKind path;
  size_t frames;
  size_t lastLength;
};

// 512 bytes by cable are 9 × 56 + 8, ten frames; by receiver 21 × 24 + 8, 22 frames. Bytes 5 and 6
// carry the offset, low byte first.
TEST_F(DeviceLinkTest, ConfigBlockIsReadInChunksOfThePath) {
  for (const ChunkCase& c : {ChunkCase{PathKind::Cable, 10, 8}, ChunkCase{PathKind::Receiver, 22, 8}}) {
    auto link = OpenLink(c.path);
    const size_t chunk = c.path == PathKind::Cable ? 56 : 24;
    std::array<uint8_t, 512> block{};
    EXPECT_EQ(link->ReadConfigBlock(block), result::kSuccess);
    const auto requests = Requests();
    ASSERT_EQ(requests.size(), c.frames);
    for (size_t i = 0; i < requests.size(); ++i) {
      EXPECT_EQ(requests[i][3], command::kReadConfigBlock);
      EXPECT_EQ(requests[i][4], i + 1 == requests.size() ? c.lastLength : chunk);
      EXPECT_EQ(requests[i][5] | requests[i][6] << 8, i * chunk);
    }
    EXPECT_EQ(std::vector<uint8_t>(block.begin(), block.end()), simulator_.ReadRegion(0, sim::Region::Config));
  }
}

TEST_F(DeviceLinkTest, ConfigThirdAndBlockSizeFollowTheLimit) {
  auto link = OpenLink(PathKind::Cable);
  // 513 is refused and the limit stays at 512; the read that follows still runs with it.
  EXPECT_FALSE(link->SetBlockSize(513));
  EXPECT_EQ(link->BlockSize, 512);
  std::array<uint8_t, 512> third{};
  EXPECT_EQ(link->ReadConfigThird(third), result::kSuccess);
  const auto requests = Requests();
  ASSERT_EQ(requests.size(), 4u);  // 170 bytes: 3 × 56 + 2
  EXPECT_EQ(requests[3][4], 2);
  EXPECT_TRUE(link->SetBlockSize(48));
  EXPECT_EQ(link->BlockSize, 48);
}

// 60 bytes at 0x100 go as 56, then 4 at 0x156.
TEST_F(DeviceLinkTest, WriteChunksKeepThePreviousDataInTheFrame) {
  auto link = OpenLink(PathKind::Cable);
  std::vector<uint8_t> bytes(60);
  std::iota(bytes.begin(), bytes.end(), uint8_t{1});
  EXPECT_EQ(link->WriteMemory(bytes, 0x100), result::kSuccess);
  const auto requests = Requests();
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(requests[1][4], 4);
  EXPECT_EQ(requests[1][5] | requests[1][6] << 8, 0x100 + 56);
  // Bytes 56..59 first, then the rest of the first chunk's data.
  for (size_t i = 0; i < 56; ++i) EXPECT_EQ(requests[1][8 + i], i < 4 ? bytes[56 + i] : bytes[i]) << i;
  // The stale bytes left in the second frame do not reach memory: only the 60 bytes written match.
  const auto memory = simulator_.ReadRegion(0, sim::Region::Memory);
  EXPECT_TRUE(std::equal(bytes.begin(), bytes.end(), memory.begin() + 0x100));
}

// Unlike the config block, the receiver uses 56-byte chunks here too: 100 = 56 + 44, and the
// second chunk's address byte is 56.
TEST_F(DeviceLinkTest, ShootDataAlwaysTravelsInChunksOf56) {
  for (PathKind path : {PathKind::Cable, PathKind::Receiver}) {
    auto link = OpenLink(path);
    std::vector<uint8_t> pattern(100, 0x33);
    EXPECT_EQ(link->WriteShootData(pattern), result::kSuccess);
    const auto requests = Requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0][4], 56);
    EXPECT_EQ(requests[1][4], 44);
    EXPECT_EQ(requests[1][5], 56);
  }
}

// The header is filled with 0x77 first, so the zeros it holds afterwards come from the dry-run
// read.
TEST_F(DeviceLinkTest, DryRunSendsNothingButTheStreamAndTheNotice) {
  auto link = OpenLink(PathKind::Cable);
  link->DryRun = 1;
  std::array<uint8_t, 34> header;
  header.fill(0x77);
  std::array<uint8_t, 8> memory{};
  EXPECT_EQ(link->BeginTransfer(), result::kSuccess);
  EXPECT_EQ(link->ReadDeviceHeader(header), result::kSuccess);
  EXPECT_EQ(link->WriteMemory(memory, 0), result::kSuccess);
  EXPECT_EQ(header, (std::array<uint8_t, 34>{})) << "reads deliver zero bytes";
  EXPECT_TRUE(Requests().empty());
  EXPECT_EQ(link->StreamLightFrame(memory), result::kSuccess);
  // LinkUpNotice returns a plain 1, not a result code.
  EXPECT_EQ(link->LinkUpNotice(), 1);
  const auto requests = Requests();
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(requests[0][3], command::kStreamLightFrame);
  EXPECT_EQ(requests[1][3], command::kLinkUpNotice);
  EXPECT_EQ(requests[1][1] | requests[1][2], 0) << "the notice carries no checksum";
}

// Busy set by hand stands for an exchange on another thread; streaming then drops its chunk rather
// than wait.
TEST_F(DeviceLinkTest, LightStreamGivesWayToABusyLink) {
  auto link = OpenLink(PathKind::Receiver);
  std::vector<uint8_t> frame(60, 0x21);
  link->Busy = 1;  // another exchange is under way
  EXPECT_EQ(link->StreamLightFrame(frame), result::kSuccess) << "a dropped chunk counts as sent";
  EXPECT_TRUE(Requests().empty());
  link->Busy = 0;
  EXPECT_EQ(link->StreamLightFrame(frame), result::kSuccess);
  EXPECT_EQ(Requests().size(), 3u);  // 24 + 24 + 12 over the receiver
  // Three chunks of one 60-byte frame count as a single light frame on the device.
  EXPECT_EQ(simulator_.LightFrames(0), 1u);
}

// One wrong echo is allowed for; the resend gets the real status, checked against the device's
// status region.
TEST_F(DeviceLinkTest, WrongEchoIsSentOnceMore) {
  auto link = OpenLink(PathKind::Cable);
  sim::Faults faults;
  faults.badEcho = 1;
  SetFaults(faults);
  std::array<uint8_t, 6> status{};
  EXPECT_EQ(link->ReadStatus(status, 0), result::kSuccess);
  EXPECT_EQ(Requests().size(), 2u);
  EXPECT_EQ(status[0], simulator_.ReadRegion(0, sim::Region::Status)[0]);
}

// The light stream, unlike ReadStatus above, answers a wrong echo by reading again and not by
// sending again.
TEST_F(DeviceLinkTest, LightStreamReadsOnceMoreOnAWrongEchoWithoutSendingAgain) {
  auto link = OpenLink(PathKind::Receiver);
  sim::Faults faults;
  faults.badEcho = 1;
  SetFaults(faults);
  const std::vector<uint8_t> chunk(24, 0x21);  // one frame over the receiver
  const auto start = std::chrono::steady_clock::now();
  // The answer is not ours and no other comes: the second read times out.
  EXPECT_EQ(link->StreamLightFrame(chunk), result::kReadFailed);
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(490)) << "the quick receiver time-out";
  EXPECT_EQ(Requests().size(), 1u) << "read again, not sent again";
  EXPECT_EQ(simulator_.LightFrames(0), 1u) << "the device took the frame all the same";

  // With a stray answer queued ahead of its own, the second read finds it.
  QueueStrayAnswer(PathKind::Receiver, command::kBeginTransfer);
  EXPECT_EQ(link->StreamLightFrame(chunk), result::kSuccess);
  EXPECT_EQ(Requests().size(), 1u);
}

// Low and high patterns at 0 and 0x40 show whose answer a read returned.
TEST_F(DeviceLinkTest, ReceiverDropsAnswersQueuedBeforeItsRequest) {
  const std::vector<uint8_t> low = {0x11, 0x12, 0x13, 0x14, 0x15, 0x16, 0x17, 0x18};
  const std::vector<uint8_t> high = {0x91, 0x92, 0x93, 0x94, 0x95, 0x96, 0x97, 0x98};
  ASSERT_TRUE(simulator_.WriteRegion(0, sim::Region::Memory, 0, low));
  ASSERT_TRUE(simulator_.WriteRegion(0, sim::Region::Memory, 0x40, high));
  for (PathKind path : {PathKind::Cable, PathKind::Receiver}) {
    SCOPED_TRACE(path == PathKind::Cable ? "cable" : "receiver");
    auto link = OpenLink(path);
    QueueStrayAnswer(path, command::kReadStatus, 6, 0);
    std::array<uint8_t, 8> out{};
    EXPECT_EQ(link->ReadMemory(out, 0), result::kSuccess);
    EXPECT_EQ(std::vector<uint8_t>(out.begin(), out.end()), low);
    // The cable reads the stray answer first, and its echo costs a resend.
    EXPECT_EQ(Requests().size(), path == PathKind::Cable ? 2u : 1u);
  }
  // A stray answer to the same command would even pass for the receiver's own.
  auto link = OpenLink(PathKind::Receiver);
  // This stray answer has the right echo and would carry the high bytes; the receiver still
  // returns the low bytes, so it drops answers by when they were queued, not by their content.
  QueueStrayAnswer(PathKind::Receiver, command::kReadMemory, 8, 0x40);
  std::array<uint8_t, 8> out{};
  EXPECT_EQ(link->ReadMemory(out, 0), result::kSuccess);
  EXPECT_EQ(std::vector<uint8_t>(out.begin(), out.end()), low);
  EXPECT_EQ(Requests().size(), 1u);
}

// Both tries time out and each costs a full cable wait; the final call shows the two dropped
// answers were used up and nothing stale waits in the queue.
TEST_F(DeviceLinkTest, SilentDeviceIsAskedTwiceThenReadFails) {
  auto link = OpenLink(PathKind::Cable);
  sim::Faults faults;
  faults.dropResponses = 2;
  SetFaults(faults);
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(link->BeginTransfer(), result::kReadFailed);
  const auto waited = std::chrono::steady_clock::now() - start;
  EXPECT_EQ(Requests().size(), 2u);
  EXPECT_GE(waited, std::chrono::milliseconds(1900)) << "two cable time-outs of 1000 ms";
  EXPECT_EQ(link->BeginTransfer(), result::kSuccess) << "no stale request is left behind";
}

// Status 0xFF maps to kRefused and 0xFE to kBadChecksum; neither frame is sent again.
TEST_F(DeviceLinkTest, RefusalsBecomeTheirResultCodes) {
  auto link = OpenLink(PathKind::Cable);
  sim::Faults faults;
  faults.refuse = {{command::kReadMemory, 0xFF}, {command::kWriteMemory, 0xFE}};
  SetFaults(faults);
  std::array<uint8_t, 8> bytes{};
  EXPECT_EQ(link->ReadMemory(bytes, 0), result::kRefused);
  EXPECT_EQ(link->WriteMemory(bytes, 0), result::kBadChecksum);
  EXPECT_EQ(Requests().size(), 2u) << "a refused frame is not sent again";
  // Block index 1 is turned down before anything is sent, so the request count stays at 2.
  EXPECT_EQ(link->WriteConfigBlock(std::array<uint8_t, 512>{}, 1), result::kBadBlockIndex);
  EXPECT_EQ(Requests().size(), 2u);
}

// After two requests the device goes away: chunks one and two land in bytes 0 to 111, the second
// exchange fails, and the third chunk is never sent.
TEST_F(DeviceLinkTest, UnplugInAChunkedWriteEndsItAtTheFailingChunk) {
  auto link = OpenLink(PathKind::Cable);
  sim::Faults faults;
  faults.unplugAfter = 2;
  SetFaults(faults);
  std::vector<uint8_t> bytes(200, 0x44);
  EXPECT_EQ(link->WriteMemory(bytes, 0), result::kWriteFailed);
  EXPECT_EQ(Requests().size(), 2u) << "nothing of the later chunks is sent";
  const auto memory = simulator_.ReadRegion(0, sim::Region::Memory);
  EXPECT_EQ(memory[111], 0x44);
  EXPECT_NE(memory[112], 0x44);
}

// Unlinked, the receiver answers 0xAA, which ends the read after one request.
TEST_F(DeviceLinkTest, ReceiverWithoutItsMouseAnswersNotLinked) {
  auto link = OpenLink(PathKind::Receiver);
  ASSERT_TRUE(simulator_.SetLinked(0, false));
  // The log folder is made first; the query below writes its line to LogFilePath.
  std::filesystem::create_directories(LogFolder());
  std::array<uint8_t, 8> bytes{};
  EXPECT_EQ(link->ReadMemory(bytes, 0), result::kNotLinked);
  EXPECT_EQ(Requests().size(), 1u) << "no second attempt";
  ResultCode exchange = result::kReadFailed;
  EXPECT_FALSE(link->Hid2_4GDeviceIsLink(&exchange));
  EXPECT_EQ(exchange, result::kSuccess) << "the receiver did answer the question";
  std::ifstream log(LogFilePath());
  std::string line;
  std::getline(log, line);
  // The first 20 characters are skipped; the rest names the query, the 0xAA answer and the
  // outcome.
  EXPECT_EQ(line.substr(20), "Hid2_4GDeviceIsLink>0xAA    false");

  ASSERT_TRUE(simulator_.SetLinked(0, true));
  EXPECT_TRUE(link->Hid2_4GDeviceIsLink());
  sim::Faults faults;
  faults.refuse = {{command::kDeviceIsLink, 0xFE}};
  SetFaults(faults);
  // A refusal is the exchange failing, not the mouse being away, so it comes back in exchange and
  // the answer is false.
  EXPECT_FALSE(link->Hid2_4GDeviceIsLink(&exchange));
  EXPECT_EQ(exchange, result::kBadChecksum) << "a refused question is no answer";
  auto cable = OpenLink(PathKind::Cable);
  exchange = result::kReadFailed;
  // On the cable the mouse is linked by being there, so the query returns true without a frame.
  EXPECT_TRUE(cable->Hid2_4GDeviceIsLink(&exchange));
  EXPECT_EQ(exchange, result::kSuccess);
  EXPECT_TRUE(Requests().empty()) << "the cable needs no question";
}

// With IsOpen cleared, both calls fail before any frame goes out.
TEST_F(DeviceLinkTest, ClosedLinkFailsWithoutSending) {
  auto link = OpenLink(PathKind::Cable);
  link->IsOpen = 0;
  EXPECT_EQ(link->BeginTransfer(), result::kReadFailed);
  EXPECT_EQ(link->LinkUpNotice(), 0);
  EXPECT_TRUE(Requests().empty());
}

// The environment variable names the debug file, and ReloadDebugChannel must run after each change
// for the channel to pick it up.
TEST_F(DeviceLinkTest, DebugChannelDumpsRequestAndAnswer) {
  const auto file = home_.path() / "debug.txt";
  ::setenv("TR40_DEBUG_LOG", file.c_str(), 1);
  ReloadDebugChannel();
  auto link = OpenLink(PathKind::Cable);
  EXPECT_EQ(link->BeginTransfer(), result::kSuccess);
  ::unsetenv("TR40_DEBUG_LOG");
  ReloadDebugChannel();
  std::ifstream in(file);
  std::stringstream text;
  text << in.rdbuf();
  const std::string zeros = "00 00 00 00   00 00 00 00   00 00 00 00   00 00 00 00  00 00 00 00  00 00 00 00  "
                            "00 00 00 00  00 00 00 00\n";
  const std::string first = "04 01 00 01   00 00 00 00   00 00 00 00   00 00 00 00  00 00 00 00  00 00 00 00  "
                            "00 00 00 00  00 00 00 00\n";
  // Each frame is dumped in two 32-byte halves after its heading; for BeginTransfer the answer
  // echoes the request byte for byte.
  EXPECT_EQ(text.str(), "命令\n" + first + zeros + "返回\n" + first + zeros);
}

// The reader's 112 bytes take two chunks, so its exchanges interleave with the header reads; a
// mixed-up answer would show as a failure or a wrong first byte.
TEST_F(DeviceLinkTest, ConcurrentCommandsNeverTakeEachOthersAnswers) {
  auto link = OpenLink(PathKind::Cable);
  std::vector<uint8_t> pattern(112, 0x5C);
  ASSERT_EQ(link->WriteMemory(pattern, 512), result::kSuccess);
  std::atomic<int> failures{0};
  std::thread reader([&] {
    for (int i = 0; i < 50; ++i) {
      std::array<uint8_t, 112> out{};
      if (link->ReadMemory(out, 512) != result::kSuccess || out[111] != 0x5C) ++failures;
    }
  });
  for (int i = 0; i < 50; ++i) {
    std::array<uint8_t, 34> header{};
    if (link->ReadDeviceHeader(header) != result::kSuccess || header[0] != 0xAA) ++failures;
  }
  reader.join();
  EXPECT_EQ(failures, 0);
}

// Both answers are dropped, so only the Close from the other thread can end the exchange early,
// and BeginTransfer must then return a failure code.
TEST_F(DeviceLinkTest, CloseFromAnotherThreadEndsAWaitingExchange) {
  auto link = OpenLink(PathKind::Receiver);
  sim::Faults faults;
  faults.dropResponses = 2;
  SetFaults(faults);
  std::thread closer([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    link->Receiver.Close();
  });
  const auto start = std::chrono::steady_clock::now();
  EXPECT_NE(link->BeginTransfer(), result::kSuccess);
  closer.join();
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(4000)) << "not the 5 s time-out";
}

}  // namespace
}  // namespace tr40
