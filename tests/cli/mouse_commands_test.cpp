// The mouse commands of tr40ctl: what they leave in the mouse's memory and
// the profile, and that a refused command changes nothing.
#include <gtest/gtest.h>
#include <json/json.h>

#include <fstream>

#include "support/cli_session.h"

namespace tr40 {
namespace {

class MouseCommandsTest : public test::CliSession {
 protected:
  // The simulated mouse's "memory" region as bytes, so writes can be checked byte for byte.
  std::vector<uint8_t> Memory() const { return Region("memory"); }
};

TEST_F(MouseCommandsTest, ReadShowsTheMouseAndItsProfile) {
  const Outcome read = Run({"read", "mouse"});
  ASSERT_EQ(read.status, 0) << read.err;
  EXPECT_EQ(read.json["result"], 1);
  EXPECT_EQ(read.json["profile"]["names"][0], "Profile1");
  EXPECT_EQ(read.json["dpi"]["stages"].size(), 7u);
  EXPECT_EQ(read.json["keys"].size(), 11u);
  EXPECT_EQ(read.json["keys"][0]["function"], "100100");
  EXPECT_FALSE(read.json.isMember("battery")) << "read does not ask for the battery";
  // Only the battery command reports the battery; the simulated mouse reports 80 percent.
  EXPECT_EQ(Run({"battery", "mouse"}).json["battery"]["percent"], 80);
}

TEST_F(MouseCommandsTest, ChangesReachTheMemoryByteForByte) {
  ASSERT_EQ(Run({"dpi", "mouse", "set", "2", "1600"}).status, 0);
  ASSERT_EQ(Run({"set", "mouse", "polling", "1"}).status, 0);
  ASSERT_EQ(Run({"set", "mouse", "device_sleep1", "5"}).status, 0);
  const Outcome light = Run({"light", "mouse", "set", "--brightness", "2", "--color", "0a141e"});
  ASSERT_EQ(light.status, 0) << light.err;
  const std::vector<uint8_t> bank = Memory();
  EXPECT_EQ(bank[14 + 9 * 2 + 2], 31);
  // Polling 1 lands at offset 11, and device_sleep1 5 lands at offset 79.
  EXPECT_EQ(bank[11], 1);
  EXPECT_EQ(bank[79], 5);
  // Brightness 2 lands at offset 2, and the colour 0a141e lands as its three bytes 10, 20 and 30
  // at offsets 6 to 8.
  EXPECT_EQ(bank[2], 2);
  EXPECT_EQ(bank[6], 10);
  EXPECT_EQ(bank[7], 20);
  EXPECT_EQ(bank[8], 30);
  // A later read shows the same values.
  const Json::Value state = Run({"read", "mouse"}).json;
  EXPECT_EQ(state["dpi"]["stages"][2]["dpi"], 1600);
  EXPECT_EQ(state["settings"]["polling"], 1);
  EXPECT_EQ(state["light"]["red"], 10);
}

TEST_F(MouseCommandsTest, BadValuesAreRefusedAndChangeNothing) {
  ASSERT_EQ(Run({"read", "mouse"}).status, 0);
  const std::vector<uint8_t> before = Memory();
  const std::vector<std::vector<std::string>> cases = {
      {"dpi", "mouse", "set", "7", "800"},
      {"dpi", "mouse", "set", "1", "99999"},
      {"dpi", "mouse", "set", "1", "abc"},
      {"dpi", "mouse", "enable", "1", "maybe"},
      {"set", "mouse", "polling", "5"},
      {"set", "mouse", "warp", "1"},
      {"set", "mouse", "liftoff", "-1"},
      {"light", "mouse", "set", "--brightness", "5"},
      {"light", "mouse", "set", "--color", "12345"},
      {"light", "mouse", "set", "--glow", "1"},
  };
  for (const auto& args : cases) {
    // The trace reads args[3], so every case needs at least four arguments.
    SCOPED_TRACE(args[0] + " " + args[2] + " " + args[3]);
    const Outcome outcome = Run(args);
    EXPECT_EQ(outcome.status, 2);
    EXPECT_EQ(std::count(outcome.err.begin(), outcome.err.end(), '\n'), 1) << outcome.err;
  }
  // Checked once after all cases, so no refused command may have written anything.
  EXPECT_EQ(Memory(), before);
}

// A settings write the mouse refuses is a failure even though the commands
// after it (the end of the transfer) were taken: nothing is reported done.
TEST_F(MouseCommandsTest, ARefusedWriteIsReportedThoughLaterStepsAnswer) {
  ASSERT_EQ(Run({"read", "mouse"}).status, 0);
  const std::vector<uint8_t> before = Memory();
  const std::vector<std::vector<std::string>> cases = {
      {"dpi", "mouse", "set", "1", "1600"}, {"set", "mouse", "polling", "2"}, {"apply", "mouse"}};
  for (const auto& args : cases) {
    SCOPED_TRACE(args[0] + " " + args.back());
    // The fault is set again before every case, so each run meets it whatever the previous run
    // left in the state file.
    Json::Value state = StateJson();
    state["devices"][0]["faults"]["refuse"]["0x06"] = 255;  // memory writes
    std::ofstream(State()) << state;
    const Outcome outcome = Run(args);
    // Status 1 marks a device failure, unlike the 2 of a refused command line, and -102 appears
    // both in the JSON result and in the message.
    EXPECT_EQ(outcome.status, 1) << outcome.err;
    EXPECT_EQ(outcome.json["result"], -102);
    EXPECT_NE(outcome.err.find("device refused the request (-102)"), std::string::npos) << outcome.err;
  }
  EXPECT_EQ(Memory(), before);
}

TEST_F(MouseCommandsTest, ApplySendsTheProfile) {
  ASSERT_EQ(Run({"read", "mouse"}).status, 0);
  const Outcome apply = Run({"apply", "mouse"});
  ASSERT_EQ(apply.status, 0) << apply.err;
  // Apply sends the current DPI stage, which lands at byte 12.
  EXPECT_EQ(Memory()[12], apply.json["dpi"]["current"].asInt());
}

}  // namespace
}  // namespace tr40
