// tr40ctl HD audio on a machine without the audio configuration library and
// without the headset's sound card: every property is listed as served by
// nothing, reads and writes of one are refused as device errors, and bad
// names and values are refused as bad input first.
#include <gtest/gtest.h>
#include <json/json.h>

#include <set>
#include <string>
#include <vector>

#include "model_session.h"

namespace tr40 {
namespace {

// Fixture for the audio tests: every test starts with only the headset model simulated, so the
// "HD" and "headset" names below refer to that one device.
class AudioCommandsTest : public test::ModelSession {
 protected:
  void SetUp() override { Simulate("headset"); }
};

// Passing means every audio entry has a null backend and a null value, and each of the nine
// sampled property names appears in the list at least once.
TEST_F(AudioCommandsTest, ListNamesEveryPropertyWithNoBackendAndNoValue) {
  const Outcome list = Run({"HD", "audio", "list"});
  ASSERT_EQ(list.status, 0) << list.err;
  EXPECT_EQ(list.json["name"], "HD");
  EXPECT_TRUE(list.json.isMember("light")) << "the device state comes with it";
  // A set is used, so a property listed twice still counts once, and the check below only proves
  // that each sampled name is present.
  std::set<std::string> names;
  for (const Json::Value& entry : list.json["audio"]) {
    names.insert(entry["name"].asString());
    EXPECT_TRUE(entry["backend"].isNull()) << entry;
    EXPECT_TRUE(entry["value"].isNull()) << entry;
  }
  for (const char* name : {"MuteControl", "VolumeScalarControl", "AAMuteControl", "EQ_Slider1", "EQ_Slider10",
                           "Enable_MAGICVOICE", "MagicVoice_Selection", "Enable_EQ_GFX", "RFX_ROOMSIZE"}) {
    EXPECT_EQ(names.count(name), 1u) << name;
  }
  // "headset" names the headset for this command, in either order.
  EXPECT_EQ(Run({"headset", "audio", "list"}).json["audio"], list.json["audio"]);
  // With the words swapped, only the exit status is checked, not the content.
  EXPECT_EQ(Run({"audio", "HD", "list"}).status, 0);
}

TEST_F(AudioCommandsTest, AnUnservedPropertyIsADeviceError) {
  const std::vector<std::vector<std::string>> cases = {
      {"HD", "audio", "get", "MuteControl"},
      {"HD", "audio", "get", "GetMaxVol"},
      {"HD", "audio", "set", "MuteControl", "1"},
      {"HD", "audio", "set", "VolumeScalarControl", "0.37"},
      {"HD", "audio", "set", "VolumeControl", "3.5"},
      {"HD", "audio", "set", "EQ_Slider3", "-20"},
      {"headset", "audio", "set", "MagicVoice_Selection", "3"},
      {"HD", "audio", "set", "Enable_RFX_GFX", "1"},
  };
  // The profile is read once before the snapshot, so any file that a refused set or get writes
  // afterwards shows up in the comparison at the end.
  ASSERT_EQ(Run({"read", "HD"}).status, 0);
  const auto files = UserFiles();
  for (const auto& args : cases) {
    SCOPED_TRACE(args[2] + " " + args[3]);
    const Outcome outcome = Run(args);
    // Status 1 marks a device error, unlike the status 2 that bad input gets. Values such as -20,
    // 3 and 0.37 sit at or inside the ranges the next test enforces, so they get past validation
    // and reach the missing backend.
    EXPECT_EQ(outcome.status, 1);
    EXPECT_EQ(Lines(outcome.err), 1u) << outcome.err;
    // Every case has the property name at args[3], so the one-line message must name the property
    // that failed.
    EXPECT_NE(outcome.err.find(args[3]), std::string::npos) << outcome.err;
    EXPECT_NE(outcome.err.find("no backend"), std::string::npos) << outcome.err;
  }
  EXPECT_EQ(UserFiles(), files) << "nothing reached the profile";
}

// Each case pairs arguments with a fragment the single error line must contain. The bounds mirror
// the device-error test: EQ_Slider accepts -20 but refuses 21 and -21, and MagicVoice_Selection
// accepts 3 but refuses 4.
TEST_F(AudioCommandsTest, BadNamesAndValuesAreBadInput) {
  const struct {
    std::vector<std::string> args;
    const char* says;
  } cases[] = {
      {{"HD", "audio", "set", "MuteControl", "2"}, "0 or 1"},
      {{"HD", "audio", "set", "Enable_EQ_GFX", "on"}, "0 or 1"},
      {{"HD", "audio", "set", "EQ_Slider3", "21"}, "-20 to 20"},
      {{"HD", "audio", "set", "EQ_Slider10", "-21"}, "-20 to 20"},
      {{"HD", "audio", "set", "MagicVoice_Selection", "4"}, "0 to 3"},
      {{"HD", "audio", "set", "VolumeScalarControl", "1.5"}, "0 to 1"},
      {{"HD", "audio", "set", "AAVolumeScalarControl", "half"}, "0 to 1"},
      {{"HD", "audio", "set", "VolumeControl", "loud"}, "VolumeControl"},
      {{"HD", "audio", "set", "RFX_ENVIRONMENT", "256"}, "0 to 255"},
      {{"HD", "audio", "set", "GetMaxVol", "1"}, "only be read"},
      {{"HD", "audio", "set", "EQ_Slider11", "1"}, "unknown audio property"},
      {{"HD", "audio", "get", "Volume"}, "unknown audio property"},
      {{"HD", "audio", "set", "MuteControl"}, "usage"},
      {{"HD", "audio", "mute"}, "usage"},
      {{"mouse", "audio", "list"}, "mouse has no audio"},
      {{"headset", "light", "set"}, "unknown command"},  // the alias is for audio only
  };
  for (const auto& c : cases) {
    std::string line;
    // The arguments are joined with trailing spaces only to label the trace, so a failure shows
    // the whole command.
    for (const std::string& arg : c.args) line += arg + " ";
    SCOPED_TRACE(line);
    const Outcome outcome = Run(c.args);
    // Status 2 is bad input. It must win even for properties that have no backend, which is why no
    // case here returns 1.
    EXPECT_EQ(outcome.status, 2);
    EXPECT_EQ(Lines(outcome.err), 1u) << outcome.err;
    EXPECT_NE(outcome.err.find(c.says), std::string::npos) << outcome.err;
  }
}

}  // namespace
}  // namespace tr40
