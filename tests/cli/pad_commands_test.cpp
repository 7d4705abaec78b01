// tr40ctl against a simulated mouse pad (and the headset, whose lighting is
// the pad's): the state shows only what the pad has, the lighting editor
// reaches its bank, and the commands of features it lacks are refused
// before anything is opened.
#include <gtest/gtest.h>
#include <json/json.h>

#include <string>
#include <vector>

#include "model_session.h"

namespace tr40 {
namespace {

class PadCommandsTest : public test::ModelSession {
 protected:
  void SetUp() override { Simulate("pad"); }
};

TEST_F(PadCommandsTest, ReadShowsHeaderProfileAndLightOnly) {
  const Outcome read = Run({"read", "mousepad"});
  ASSERT_EQ(read.status, 0) << read.err;
  EXPECT_EQ(read.json["name"], "MousePad");
  EXPECT_EQ(read.json["header"].asString().substr(0, 4), "aa55");
  EXPECT_EQ(read.json["profile"]["names"][0], "Profile1");
  EXPECT_EQ(read.json["light"]["brightness"], 3);
  for (const char* absent : {"dpi", "settings", "keys", "macros", "battery"}) {
    EXPECT_FALSE(read.json.isMember(absent)) << absent;
  }
}

TEST_F(PadCommandsTest, LightingReachesTheBankAsTheEditorSendsIt) {
  const Outcome light = Run({"light", "MousePad", "set", "--mode", "3", "--brightness", "2", "--speed", "1",
                             "--multicolor", "0", "--color", "0a141e"});
  ASSERT_EQ(light.status, 0) << light.err;
  EXPECT_EQ(light.json["light"]["mode"], 3);
  // Active bank, effect code, brightness, 4 − speed, direction, colour cycling, colour, then bytes 9..20.
  const std::vector<uint8_t> expected = {0, 3, 2, 3, 0, 0, 10, 20, 30, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  EXPECT_EQ(Bytes("memory", 0, 21), expected);
  EXPECT_EQ(Run({"read", "MousePad"}).json["light"]["red"], 10) << "the profile keeps it";
  // Applying the profile sends the same bank again.
  ASSERT_EQ(Run({"apply", "MousePad"}).status, 0);
  EXPECT_EQ(Bytes("memory", 0, 21), expected);
}

TEST_F(PadCommandsTest, FeaturesThePadLacksAreRefusedBeforeItIsOpened) {
  const std::string state = StateJson().toStyledString();
  const struct {
    std::vector<std::string> args;
    const char* says;
  } cases[] = {
      {{"battery", "MousePad"}, "MousePad has no battery"},
      {{"set", "MousePad", "polling", "1"}, "no settings"},
      {{"key", "MousePad", "default", "0"}, "no programmable keys"},
      {{"macro", "MousePad", "list"}, "no macros"},
      {{"dpi", "MousePad", "select", "1"}, "no DPI"},
      {{"light", "MousePad", "fill", "on"}, "no custom colour"},
      {{"MousePad", "audio", "list"}, "no audio"},
      {{"light", "MousePad", "set", "--mode", "5"}, "effect"},  // a hidden effect
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args[0] + " " + c.args[1]);
    const Outcome outcome = Run(c.args);
    EXPECT_EQ(outcome.status, 2);
    EXPECT_EQ(Lines(outcome.err), 1u) << outcome.err;
    EXPECT_NE(outcome.err.find(c.says), std::string::npos) << outcome.err;
  }
  EXPECT_EQ(StateJson().toStyledString(), state);
}

// The headset lights as the pad does; its battery can be read.
class HeadsetLightTest : public test::ModelSession {
 protected:
  void SetUp() override { Simulate("headset"); }
};

TEST_F(HeadsetLightTest, LightProfileAndBattery) {
  const Outcome read = Run({"read", "HD"});
  ASSERT_EQ(read.status, 0) << read.err;
  for (const char* absent : {"header", "settings", "keys", "macros", "battery"}) {
    EXPECT_FALSE(read.json.isMember(absent)) << absent;
  }
  ASSERT_EQ(Run({"light", "hd", "set", "--brightness", "1"}).status, 0);
  EXPECT_EQ(Region("memory")[2], 1);
  ASSERT_EQ(Run({"profile", "HD", "add"}).status, 0);
  const Outcome select = Run({"profile", "HD", "select", "1"});
  ASSERT_EQ(select.status, 0) << select.err;
  EXPECT_EQ(select.json["profile"]["index"], 1);
  EXPECT_EQ(Region("memory")[2], 3) << "the new profile's brightness was sent";
  const Outcome battery = Run({"battery", "HD"});
  ASSERT_EQ(battery.status, 0) << battery.err;
  EXPECT_TRUE(battery.json["battery"].isMember("percent"));
}

}  // namespace
}  // namespace tr40
