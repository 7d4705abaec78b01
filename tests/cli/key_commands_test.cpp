// tr40ctl key: the function reaches the button's slot of the key table in
// the mouse's memory and the profile; refused input changes nothing.
#include <gtest/gtest.h>
#include <json/json.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <map>

#include "support/cli_session.h"

namespace tr40 {
namespace {

class KeyCommandsTest : public test::CliSession {
 protected:
  // The three bytes of the key table slot that holds the button.
  std::vector<uint8_t> SlotBytes(const Json::Value& state, int button) {
    const auto slot = static_cast<size_t>(state["keys"][button]["slot"].asInt());
    const std::vector<uint8_t> table = Region("config");
    return {table.begin() + static_cast<long>(slot * 3), table.begin() + static_cast<long>(slot * 3 + 3)};
  }
  void SetRegion(const std::string& name, const std::vector<uint8_t>& bytes) {
    Json::Value state = StateJson();
    std::string hex;
    for (const uint8_t b : bytes) {
      char two[3];
      std::snprintf(two, sizeof two, "%02x", b);
      hex += two;
    }
    state["devices"][0][name] = hex;
    std::ofstream(State()) << state;
  }
  // A mouse and a data folder as on first use.
  void StartAfresh() {
    std::filesystem::remove(State());
    std::filesystem::remove_all(home_.path() / "TR40-MAXI");
  }
  void WriteDataFile(const std::string& name, const std::string& text) {
    std::filesystem::create_directories(DataFolder());
    std::ofstream(DataFolder() / name) << text;
  }
};

std::vector<uint8_t> Bytes(uint32_t packed) {
  return {static_cast<uint8_t>(packed >> 16), static_cast<uint8_t>(packed >> 8), static_cast<uint8_t>(packed)};
}

TEST_F(KeyCommandsTest, SetFunctionsReachTheButtonsSlot) {
  const struct {
    int button;
    const char* function;
    uint32_t bytes;
  } cases[] = {
      {3, "200004", 0x200004},   // A
      {0, "100200", 0x100200},   // right button on the left one
      {4, "1235fd", 0x1235FD},   // wheel, three the other way
      {5, "11f083", 0x11F083},   // swing
      {6, "147802", 0x147802},   // fire
      {7, "130100", 0x130100},   // DPI function 1
      {1, "30CD00", 0x30CD00},   // play/pause, capitals accepted
      {2, "400200", 0x400200},   // sleep
      {8, "201016", 0x201016},   // a preset combination
      {9, "720300", 0x720300},   // recoil pattern 3
      {10, "200000", 0x200000},  // disabled
      {3, "200108", 0x200108},   // Ctrl+E
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.function);
    StartAfresh();
    const Json::Value before = Run({"read", "mouse"}).json;
    std::vector<uint8_t> expected = Region("config");
    const Outcome set = Run({"key", "mouse", "set", std::to_string(c.button), c.function});
    ASSERT_EQ(set.status, 0) << set.err;
    EXPECT_EQ(set.json["result"], 1);
    ASSERT_EQ(set.json["keys"][c.button]["slot"], before["keys"][c.button]["slot"]);
    const auto slot = static_cast<size_t>(set.json["keys"][c.button]["slot"].asInt());
    const std::vector<uint8_t> bytes = Bytes(c.bytes);
    std::copy(bytes.begin(), bytes.end(), expected.begin() + static_cast<long>(3 * slot));
    EXPECT_EQ(Region("config"), expected) << "only the button's slot changes";
    char hex[8];
    std::snprintf(hex, sizeof hex, "%06x", c.bytes);
    EXPECT_EQ(set.json["keys"][c.button]["function"], hex);
    // The profile keeps it.
    EXPECT_EQ(Run({"read", "mouse"}).json["keys"][c.button]["function"], hex);
  }
}

TEST_F(KeyCommandsTest, DefaultPutsTheFactoryFunctionBack) {
  const Json::Value factory = Run({"read", "mouse"}).json;
  const std::vector<uint8_t> factoryTable = Region("config");
  ASSERT_EQ(Run({"key", "mouse", "set", "3", "200004"}).status, 0);
  ASSERT_EQ(Run({"key", "mouse", "set", "4", "200005"}).status, 0);
  // The mouse's table holds its factory codes again (a button is found by its
  // factory code), while the profile keeps both changes.
  SetRegion("config", factoryTable);
  const Outcome reset = Run({"key", "mouse", "default", "3"});
  ASSERT_EQ(reset.status, 0) << reset.err;
  EXPECT_EQ(reset.json["keys"][3], factory["keys"][3]);
  EXPECT_EQ(reset.json["keys"][4]["function"], "200005");
  EXPECT_EQ(SlotBytes(reset.json, 3), Bytes(0x101000));
  EXPECT_EQ(SlotBytes(reset.json, 4), Bytes(0x200005));
  EXPECT_EQ(Run({"read", "mouse"}).json["keys"][3]["function"], "101000");
}

TEST_F(KeyCommandsTest, MacroFunctionsNameAnExistingMacro) {
  WriteDataFile("macro.config", R"({"MacroInfo": [{"MacroName": "macro_1", "Guid": "m1"}]})");
  WriteDataFile("m1.mac", R"({"MacroName": "macro_1", "Guid": "m1", "Version": 64, "Events": [
      {"Action": "down", "Button": 4, "Type": 10, "Delay": "50"},
      {"Action": "up", "Button": 4, "Type": 10, "Delay": "50"}]})");
  ASSERT_EQ(Run({"read", "mouse"}).json["macros"].size(), 1u);
  EXPECT_EQ(Run({"key", "mouse", "set", "3", "700100"}).status, 2);
  const Outcome set = Run({"key", "mouse", "set", "3", "710005"});
  ASSERT_EQ(set.status, 0) << set.err;
  EXPECT_EQ(SlotBytes(set.json, 3), Bytes(0x710005));
  const std::vector<uint8_t> macros = Region("macro");
  ASSERT_GE(macros.size(), 2u);
  EXPECT_EQ(macros[0], 0xAA) << "the macro went to the mouse with the key table";
  EXPECT_EQ(macros[1], 0x55);
}

TEST_F(KeyCommandsTest, AButtonsOwnDefaultCanBeSetEvenWithoutAPage) {
  const Json::Value state = Run({"read", "mouse"}).json;
  const std::string factory = state["keys"][9]["default"].asString();
  ASSERT_EQ(Run({"key", "mouse", "set", "9", "200004"}).status, 0);
  const Outcome set = Run({"key", "mouse", "set", "9", factory});
  ASSERT_EQ(set.status, 0) << set.err;
  EXPECT_EQ(set.json["keys"][9]["function"], factory);
  // The same function on another button has no page in the editor.
  EXPECT_EQ(Run({"key", "mouse", "set", "3", factory}).status, 2);
}

TEST_F(KeyCommandsTest, TextOutputNamesTheNewFunction) {
  const Outcome set = Run({"key", "mouse", "set", "3", "200106"}, false);
  ASSERT_EQ(set.status, 0) << set.err;
  EXPECT_NE(set.out.find("button 3: "), std::string::npos) << set.out;
  EXPECT_NE(set.out.find("(200106)"), std::string::npos) << set.out;
}

TEST_F(KeyCommandsTest, BadInputIsRefusedAndChangesNothing) {
  ASSERT_EQ(Run({"key", "mouse", "set", "3", "200004"}).status, 0);
  const std::vector<uint8_t> table = Region("config");
  const std::vector<uint8_t> memory = Region("memory");
  const std::map<std::string, std::string> files = UserFiles();
  const std::vector<std::vector<std::string>> cases = {
      {"key", "mouse", "set", "11", "100100"},  // no such button
      {"key", "mouse", "set", "-1", "100100"},
      {"key", "mouse", "set", "x", "100100"},
      {"key", "mouse", "set", "3", "10010"},    // five digits
      {"key", "mouse", "set", "3", "1001000"},  // seven
      {"key", "mouse", "set", "3", "10010g"},
      {"key", "mouse", "set", "3", "+10010"},
      {"key", "mouse", "set", "3", "200304"},  // two modifiers: the editor keeps only the key
      {"key", "mouse", "set", "3", "140502"},  // fire interval below 10
      {"key", "mouse", "set", "3", "700000"},  // no macros yet
      {"key", "mouse", "set", "3", "710203"},
      {"key", "mouse", "set", "3", "720400"},  // four recoil patterns
      {"key", "mouse", "set", "3", "102000"},  // no such mouse button
      {"key", "mouse", "set", "3", "a01b00"},  // no page for it
      {"key", "mouse", "set", "3", "000000"},
      {"key", "mouse", "set", "3", "b00000"},
      {"key", "mouse", "default", "11"},
      {"key", "mouse", "default"},
      {"key", "mouse", "set", "3"},
      {"key", "mouse", "reset", "3"},
      {"key", "mouse", "default", "3", "100100"},
  };
  for (const auto& args : cases) {
    std::string line;
    for (const std::string& arg : args) line += arg + " ";
    SCOPED_TRACE(line);
    const Outcome outcome = Run(args);
    EXPECT_EQ(outcome.status, 2);
    EXPECT_EQ(std::count(outcome.err.begin(), outcome.err.end(), '\n'), 1) << outcome.err;
  }
  EXPECT_EQ(Region("config"), table);
  EXPECT_EQ(Region("memory"), memory);
  EXPECT_EQ(UserFiles(), files);
}

}  // namespace
}  // namespace tr40
