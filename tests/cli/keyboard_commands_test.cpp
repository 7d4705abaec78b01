// tr40ctl against a simulated keyboard: the state it reports, what its
// options, custom colour groups and keys leave in the keyboard's memory,
// and that refused input changes nothing.
#include <gtest/gtest.h>
#include <json/json.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include "model_session.h"

namespace tr40 {
namespace {

// Distance in bytes between consecutive colour groups in the "indexed" region. For example, group
// 2, LED 5 starts at 2*512 + 3*5 = 1039.
constexpr size_t kGroupStride = 512;

class KeyboardCommandsTest : public test::ModelSession {
 protected:
  // Each test starts with only the keyboard simulated.
  void SetUp() override { Simulate("keyboard"); }
  // The colour of a key's LED (the simulated keyboard has LED n under key n).
  std::vector<uint8_t> LedColour(size_t group, size_t led) const {
    // Three bytes per LED inside the group's block; see kGroupStride.
    return Bytes("indexed", group * kGroupStride + 3 * led, 3);
  }
};

TEST_F(KeyboardCommandsTest, ReadShowsTheKeyMapsAndTheOptions) {
  const Outcome read = Run({"read", "keyboard"});
  ASSERT_EQ(read.status, 0) << read.err;
  const Json::Value& state = read.json;
  EXPECT_EQ(state["name"], "keyboard");
  // Byte 5 of the header is the key-slot count, 0x7e. That leaves 44 of the 170 reported keys
  // without a slot in the table.
  EXPECT_EQ(state["header"].asString().substr(0, 12), "aa550000007e");  // 126 key slots
  ASSERT_EQ(state["keys"].size(), 170u);
  EXPECT_EQ(state["keys"][0]["function"], "200029");  // Esc
  EXPECT_EQ(state["keys"][125]["slot"], 125);
  EXPECT_EQ(state["keys"][125]["led"], 125);
  EXPECT_TRUE(state["keys"][126]["slot"].isNull()) << "keys beyond the table have no slot";
  EXPECT_TRUE(state["keys"][169]["led"].isNull());
  // Polling comes from the profile, the flags from the keyboard's bank.
  const Json::Value& settings = state["settings"];
  // The flags checked next must all be 0 on a fresh keyboard.
  EXPECT_EQ(settings["polling"], 3);
  EXPECT_EQ(settings["repeat_rate"], 20);
  EXPECT_EQ(settings["repeat_delay"], 1);
  for (const char* flag : {"winlock", "wflag", "key6"}) EXPECT_EQ(settings[flag], 0) << flag;
  EXPECT_EQ(state["light"]["group"], 0);
  EXPECT_TRUE(state["macros"].isArray());
  // A keyboard's state has no DPI or battery members at all, not merely empty ones.
  for (const char* absent : {"dpi", "battery"}) EXPECT_FALSE(state.isMember(absent)) << absent;
}

TEST_F(KeyboardCommandsTest, OptionsReachTheBankAndTheRepeatSettingsOnlyTheProfile) {
  const struct {
    const char* field;
    const char* value;
    size_t byte;  // of the settings bank; 0 for none
    // The value the bank byte must hold after the set.
    int expected;
  } cases[] = {
      {"wflag", "1", 19, 1},   {"key6", "1", 20, 1},         {"winlock", "1", 21, 1},     {"polling", "1", 22, 1},
      {"winlock", "0", 21, 0}, {"repeat_rate", "255", 0, 0}, {"repeat_delay", "3", 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.field) + " " + c.value);
    // The snapshot is taken per case, so each case's expectation builds on the changes the earlier
    // cases left.
    const std::vector<uint8_t> before = Region("memory");
    const Outcome set = Run({"set", "keyboard", c.field, c.value});
    ASSERT_EQ(set.status, 0) << set.err;
    EXPECT_EQ(set.json["settings"][c.field], std::stoi(c.value));
    std::vector<uint8_t> expected = before;
    // Only the named byte may differ, for example byte 21 going back to 0 when winlock is set to
    // 0. The repeat settings leave the memory unchanged.
    if (c.byte != 0) expected[c.byte] = static_cast<uint8_t>(c.expected);
    EXPECT_EQ(Region("memory"), expected) << "only the option's byte changes";
    // A fresh read must return the value, so it comes back from the profile.
    EXPECT_EQ(Run({"read", "keyboard"}).json["settings"][c.field], std::stoi(c.value)) << "the profile keeps it";
  }
}

TEST_F(KeyboardCommandsTest, CustomColourGroupsAreChosenFilledAndPainted) {
  // Group selection is accepted without the custom effect; only painting and filling need mode 20.
  const Outcome group = Run({"light", "keyboard", "group", "2"});
  ASSERT_EQ(group.status, 0) << group.err;
  EXPECT_EQ(group.json["light"]["group"], 2);
  EXPECT_EQ(Region("memory")[25], 2) << "the bank carries the group";

  // Painting and filling need the custom colour effect.
  for (const std::vector<std::string>& refused : {std::vector<std::string>{"light", "keyboard", "paint", "5"},
                                                  std::vector<std::string>{"light", "keyboard", "fill", "on"}}) {
    const Outcome outcome = Run(refused);
    EXPECT_EQ(outcome.status, 2);
    EXPECT_NE(outcome.err.find("--mode 20"), std::string::npos) << outcome.err;
  }
  // Taken before mode 20 is set, so the final check also proves that setting the effect did not
  // touch groups 0 and 1.
  const std::vector<uint8_t> groupsBefore = Region("indexed");
  ASSERT_EQ(Run({"light", "keyboard", "set", "--mode", "20", "--color", "102030"}).status, 0);

  const Outcome paint = Run({"light", "keyboard", "paint", "5", "--color", "010203"});
  ASSERT_EQ(paint.status, 0) << paint.err;
  EXPECT_EQ(LedColour(2, 5), (std::vector<uint8_t>{1, 2, 3}));
  ASSERT_EQ(Run({"light", "keyboard", "paint", "6"}).status, 0);
  // With no --color, paint uses the light colour set with the effect, 102030.
  EXPECT_EQ(LedColour(2, 6), (std::vector<uint8_t>{0x10, 0x20, 0x30})) << "without --color: the light colour";

  ASSERT_EQ(Run({"light", "keyboard", "fill", "on"}).status, 0);
  EXPECT_EQ(LedColour(2, 5), (std::vector<uint8_t>{0x10, 0x20, 0x30}));
  // LED 125 is the last one with a slot, so "fill on" reaches every LED in the current group.
  EXPECT_EQ(LedColour(2, 125), (std::vector<uint8_t>{0x10, 0x20, 0x30}));
  ASSERT_EQ(Run({"light", "keyboard", "fill", "off"}).status, 0);
  // "fill off" writes black over the group rather than restoring earlier colours.
  EXPECT_EQ(LedColour(2, 0), (std::vector<uint8_t>{0, 0, 0}));

  // Group 3 gets its own colours; group 2 keeps the black fill.
  ASSERT_EQ(Run({"light", "keyboard", "group", "3"}).status, 0);
  const Outcome painted = Run({"light", "keyboard", "paint", "0", "--color", "0a0b0c"});
  ASSERT_EQ(painted.status, 0) << painted.err;
  EXPECT_EQ(LedColour(3, 0), (std::vector<uint8_t>{10, 11, 12}));
  EXPECT_EQ(LedColour(2, 0), (std::vector<uint8_t>{0, 0, 0}));
  // The profile keeps the colours under the group they were written to.
  const Json::Value profile =
      ReadJson(home_.path() / "TR40-MAXI" / "keyboard" / (painted.json["profile"]["id"].asString() + ".Json"));
  const Json::Value& kept = profile["Device"][0]["CustomLightMode"]["LightColorInfo"];
  // LightColorInfo is indexed by group and then by LED. Blue 12 is 0x0c from the colour 0a0b0c.
  EXPECT_EQ(kept[3][0]["Blue"], 12);
  EXPECT_EQ(kept[0][0]["Blue"], 0);
  const std::vector<uint8_t> groups = Region("indexed");
  // The first 2*512 = 1024 bytes hold groups 0 and 1.
  EXPECT_TRUE(std::equal(groups.begin(), groups.begin() + 2 * kGroupStride, groupsBefore.begin()))
      << "groups 0 and 1 are not touched";
}

TEST_F(KeyboardCommandsTest, KeyFunctionsReachTheKeysSlotAndTheProfile) {
  ASSERT_EQ(Run({"read", "keyboard"}).status, 0);
  const std::vector<uint8_t> factory = Region("config");
  const Outcome set = Run({"key", "keyboard", "set", "64", "200005"});  // A gives B
  ASSERT_EQ(set.status, 0) << set.err;
  EXPECT_EQ(set.json["keys"][64]["function"], "200005");
  std::vector<uint8_t> expected = factory;
  // Slot 64 starts at byte 3*64 = 192. Only its third byte, 194, differs, becoming 0x05, so the
  // factory code already shared the bytes 20 00.
  expected[3 * 64 + 2] = 0x05;
  EXPECT_EQ(Region("config"), expected) << "only key 64's slot changes";
  EXPECT_EQ(Run({"read", "keyboard"}).json["keys"][64]["function"], "200005");

  const Outcome reset = Run({"key", "keyboard", "default", "64"});
  ASSERT_EQ(reset.status, 0) << reset.err;
  // The default restores the whole table to the factory bytes, not just the slot's last byte.
  EXPECT_EQ(Region("config"), factory);
}

TEST_F(KeyboardCommandsTest, AnUnknownLayoutOrARefusedTransferIsADeviceError) {
  // Mode 20 is set first so that the paint case reaches the keyboard instead of being refused as
  // bad input.
  ASSERT_EQ(Run({"light", "keyboard", "set", "--mode", "20"}).status, 0);  // so that paint writes
  const struct {
    const char* refuse;  // the command code the keyboard refuses
    std::vector<std::string> args;
    const char* says;
  } cases[] = {
      {"0x07", {"read", "keyboard"}, "reading keyboard: device refused the request (-102)"},
      {"0x03", {"read", "keyboard"}, "reading keyboard: device refused the request (-102)"},
      {"0x06", {"set", "keyboard", "winlock", "1"}, "changing winlock"},
      {"0x0b", {"light", "keyboard", "paint", "5"}, "painting"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.refuse);
    Json::Value state = StateJson();
    // Each case makes the simulator refuse one command code. After the run, the faults are cleared
    // and written back so the next case starts without it.
    state["devices"][0]["faults"]["refuse"][c.refuse] = 255;
    std::ofstream(State()) << state;
    const Outcome outcome = Run(c.args);
    EXPECT_EQ(outcome.status, 1);
    EXPECT_EQ(Lines(outcome.err), 1u) << outcome.err;
    EXPECT_NE(outcome.err.find(c.says), std::string::npos) << outcome.err;
    state["devices"][0]["faults"] = Json::Value(Json::objectValue);
    std::ofstream(State()) << state;
  }

  // Byte 5 is the slot count, 126 before the poke. 171 slots of three bytes need 513 bytes, and
  // the read must refuse that layout, naming 171.
  Poke("header", 5, {171});  // 513 bytes of key table
  const Outcome read = Run({"read", "keyboard"});
  EXPECT_EQ(read.status, 1);
  EXPECT_EQ(Lines(read.err), 1u) << read.err;
  EXPECT_NE(read.err.find("memory layout"), std::string::npos) << read.err;
  EXPECT_NE(read.err.find("171"), std::string::npos) << read.err;
}

TEST_F(KeyboardCommandsTest, BadInputIsRefusedAndChangesNothing) {
  ASSERT_EQ(Run({"read", "keyboard"}).status, 0);
  // The whole simulator state and the user files are captured, so any case that writes anything
  // shows up at the end.
  const std::string state = StateJson().toStyledString();
  const auto files = UserFiles();
  const struct {
    std::vector<std::string> args;
    const char* says;
  } cases[] = {
      {{"set", "keyboard", "polling", "4"}, "0 to 3"},
      {{"set", "keyboard", "winlock", "2"}, "0 or 1"},
      {{"set", "keyboard", "repeat_rate", "256"}, "0 to 255"},
      {{"set", "keyboard", "repeat_delay", "-1"}, "0 to 3"},
      {{"set", "keyboard", "liftoff", "1"}, "repeat_delay"},  // a mouse field: the keyboard's are listed
      {{"set", "mouse", "winlock", "1"}, "device_sleep2"},
      {{"light", "keyboard", "group", "5"}, "0 to 4"},
      {{"light", "keyboard", "fill", "maybe"}, "on or off"},
      {{"light", "keyboard", "paint", "170"}, "0 to 169"},
      {{"light", "keyboard", "paint", "5", "--color", "12345"}, "RRGGBB"},
      {{"light", "keyboard", "paint", "5", "--colour", "123456"}, "usage"},
      {{"light", "keyboard", "set", "--mode", "19"}, "effect"},  // a hidden effect
      {{"key", "keyboard", "set", "126", "200004"}, "names no key"},
      {{"key", "keyboard", "set", "170", "200004"}, "0 to 125"},
      {{"key", "keyboard", "set", "1", "130100"}, "cannot give"},  // no DPI page on a keyboard
      {{"key", "keyboard", "set", "1", "720000"}, "cannot give"},  // nor gun keys
      {{"dpi", "keyboard", "set", "1", "800"}, "no DPI"},
      {{"recoil", "keyboard", "save"}, "no recoil"},
      {{"light", "mouse", "group", "1"}, "no custom colour"},
  };
  for (const auto& c : cases) {
    std::string line;
    for (const std::string& arg : c.args) line += arg + " ";
    SCOPED_TRACE(line);
    const Outcome outcome = Run(c.args);
    EXPECT_EQ(outcome.status, 2);
    EXPECT_EQ(Lines(outcome.err), 1u) << outcome.err;
    EXPECT_NE(outcome.err.find(c.says), std::string::npos) << outcome.err;
  }
  // Comparing the styled text of the whole state catches a change in any device field.
  EXPECT_EQ(StateJson().toStyledString(), state);
  EXPECT_EQ(UserFiles(), files);

  // Painting a key without an LED is refused once the keyboard is read.
  ASSERT_EQ(Run({"light", "keyboard", "set", "--mode", "20"}).status, 0);
  const std::vector<uint8_t> groups = Region("indexed");
  const Outcome unlit = Run({"light", "keyboard", "paint", "150"});
  EXPECT_EQ(unlit.status, 2);
  EXPECT_NE(unlit.err.find("no LED"), std::string::npos) << unlit.err;
  EXPECT_EQ(Region("indexed"), groups);
}

}  // namespace
}  // namespace tr40
