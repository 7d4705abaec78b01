/*
 * Covers the macro file layer: turning a MacroEvent into its four-byte device step, reading and
 * writing events, macro files and the index as JSON, building file paths from ids, and making new
 * ids. Files are written into a TempDir and read back both through the typed loaders and as raw
 * JSON via JsonFile. That way limits such as the sixty-event cap on save and the Version field are
 * checked on disk. Broken, missing or odd input is expected to yield empty or default values, and
 * ids that would lead outside the macro folder never produce a path.
 */
#include "core/editors/macro_file.h"

#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "core/profiles/json_file.h"
#include "support/temp_dir.h"

namespace tr40 {
namespace {

// Short form for a MacroEvent: press flag, button, type, and the delay as text.
MacroEvent Event(bool down, int button, int type, std::string delay) {
  return MacroEvent{down, button, type, std::move(delay)};
}

TEST(MacroStepTest, BytesOfEvents) {
  const struct {
    MacroEvent event;
    std::array<uint8_t, 4> bytes;
  } cases[] = {
      {Event(true, 4, 10, "50"), {0x32, 0x00, 0x8A, 0x04}},   // A pressed, 50 ms
      {Event(false, 4, 10, "50"), {0x32, 0x00, 0x0A, 0x04}},  // A released
      {Event(true, 0x01, 1, "300"), {0x2C, 0x01, 0x81, 0x01}},
      {Event(false, 0x02, 9, "abc"), {0x00, 0x00, 0x09, 0x02}},
      {Event(false, 0x02, 9, ""), {0x00, 0x00, 0x09, 0x02}},
      {Event(false, 0x02, 9, " 50"), {0x00, 0x00, 0x09, 0x02}},
      {Event(true, 0x104, 0x10A, "65535"), {0xFF, 0xFF, 0x8A, 0x04}},
      {Event(false, -1, 0x185, "70000ms"), {0x70, 0x11, 0x85, 0xFF}},  // 70000 mod 65536 = 0x1170
  };
  // The cases trace the layout. First comes the delay as a 16-bit little-endian number (300 =
  // 0x012C gives 2C 01). Next is the type's low byte with 0x80 added for a press, then the
  // button's low byte. A delay that does not start with a digit, even after one leading blank,
  // gives 0, and "70000ms" keeps its leading digits.
  for (const auto& c : cases) {
    EXPECT_EQ(MacroStep::FromEvent(c.event).bytes, c.bytes) << c.event.delay << " type " << c.event.type;
  }
}

TEST(MacroEventTest, ReadsGuardedAndKeepsRawValues) {
  Json::Value value;
  value["Action"] = "DOWN";  // only "down" is a press
  value["Button"] = 300;
  // A string type is not read as a number, so the event gets type 0. Button 300 is kept as read,
  // and the numeric delay 120 is kept as the text "120".
  value["Type"] = "10";
  value["Delay"] = 120;
  const MacroEvent event = MacroEvent::FromJson(value);
  EXPECT_EQ(event, Event(false, 300, 0, "120"));

  // A value that is not an object gives a default event.
  EXPECT_EQ(MacroEvent::FromJson(Json::Value("x")), MacroEvent{});
  EXPECT_EQ(MacroEvent::FromJson(Json::Value(Json::arrayValue)), MacroEvent{});

  const MacroEvent press = Event(true, 4, 10, "50");
  EXPECT_EQ(press.ToJson()["Delay"], "50");
  EXPECT_EQ(MacroEvent::FromJson(press.ToJson()), press);
}

TEST(MacroFileTest, IndexAndMacroRoundTrip) {
  test::TempDir dir;
  MacroIndexFile index;
  index.entries = {{"Reload ü", "2024_05_01_13_02_03_004"}, {"Jump", "2024_05_01_13_02_03_005"}};
  // The index is saved under kFileName and loaded by its literal name, so the two must agree.
  ASSERT_EQ(index.Save(dir.path() / MacroIndexFile::kFileName), 0);
  MacroIndexFile readIndex;
  ASSERT_TRUE(readIndex.Load(dir.path() / "macro.config"));
  EXPECT_EQ(readIndex.entries, index.entries);

  MacroFile macro;
  macro.name = "Reload ü";
  macro.guid = index.entries[0].guid;
  macro.events = {Event(true, 4, 10, "50"), Event(false, 4, 10, "0")};
  // The macro's path is its id with .mac appended, inside the given folder.
  const auto path = MacroFilePath(dir.path(), macro.guid);
  ASSERT_TRUE(path.has_value());
  EXPECT_EQ(*path, dir.path() / "2024_05_01_13_02_03_004.mac");
  ASSERT_EQ(macro.Save(*path), 0);
  MacroFile readMacro;
  ASSERT_TRUE(readMacro.Load(*path));
  EXPECT_EQ(readMacro.name, macro.name);
  EXPECT_EQ(readMacro.guid, macro.guid);
  EXPECT_EQ(readMacro.events, macro.events);
  EXPECT_EQ(JsonFile().ReadJson(*path)["Version"], 64);
  EXPECT_EQ(ReadMacroEvents(dir.path(), macro.guid), macro.events);
}

TEST(MacroFileTest, SavingKeepsAtMostSixtyEventsReadingKeepsAll) {
  test::TempDir dir;
  MacroFile macro;
  // Five more than the limit are saved, and the file holds 60, so kMaxMacroEvents is 60.
  macro.events.assign(kMaxMacroEvents + 5, Event(true, 4, 10, "50"));
  ASSERT_EQ(macro.Save(dir.path() / "m.mac"), 0);
  EXPECT_EQ(JsonFile().ReadJson(dir.path() / "m.mac")["Events"].size(), 60u);

  // A file written elsewhere with more steps is read whole: the download
  // reports its count instead of sending it.
  Json::Value document = macro.ToJson();
  for (int i = 0; i < 5; ++i) document["Events"].append(Event(false, 4, 10, "50").ToJson());
  ASSERT_EQ(JsonFile().WriteJson(document, dir.path() / "long.mac"), 0);
  EXPECT_EQ(ReadMacroEvents(dir.path(), "long").size(), 65u);
}

TEST(MacroFileTest, MissingOrBrokenFilesReadEmpty) {
  test::TempDir dir;
  std::ofstream(dir.path() / "broken.mac") << "{ \"Events\": [";
  std::ofstream(dir.path() / "macro.config") << R"({"MacroInfo": [7, {"MacroName": 1, "Guid": "g"}]})";
  std::ofstream(dir.path() / "odd.mac")
      << R"({"Events": [5, {"Action": "down", "Button": 4, "Type": 10, "Delay": "9"}]})";

  MacroFile macro;
  macro.name = "stale";
  EXPECT_FALSE(macro.Load(dir.path() / "missing.mac"));
  // A failed load still clears fields left from earlier use.
  EXPECT_TRUE(macro.name.empty());
  EXPECT_FALSE(macro.Load(dir.path() / "broken.mac"));
  EXPECT_TRUE(ReadMacroEvents(dir.path(), "missing").empty());
  EXPECT_TRUE(ReadMacroEvents(dir.path(), "broken").empty());
  // In an event list a non-object entry is dropped, while in the index it keeps its place as an
  // empty entry.
  EXPECT_EQ(ReadMacroEvents(dir.path(), "odd"), (std::vector<MacroEvent>{Event(true, 4, 10, "9")}));

  MacroIndexFile index;
  EXPECT_FALSE(index.Load(dir.path() / "absent.config"));
  EXPECT_TRUE(index.entries.empty());
  ASSERT_TRUE(index.Load(dir.path() / "macro.config"));
  EXPECT_EQ(index.entries, (std::vector<MacroIndexEntry>{{"", ""}, {"", "g"}}));  // positions kept
}

TEST(MacroFileTest, GuidsThatLeaveTheFolderAreRefused) {
  test::TempDir dir;
  std::filesystem::create_directories(dir.path() / "macros" / "a");
  const Json::Value document = MacroFile{"x", "x", {Event(true, 4, 10, "50")}}.ToJson();
  ASSERT_EQ(JsonFile().WriteJson(document, dir.path() / "outside.mac"), 0);
  ASSERT_EQ(JsonFile().WriteJson(document, dir.path() / "macros" / "a" / "b.mac"), 0);
  // Both target files exist, so any of these ids resolving to a path would read a non-empty list.
  for (const char* guid : {"../outside", "a/b", "a\\b", "..", "", "/etc/passwd"}) {
    EXPECT_FALSE(MacroFilePath(dir.path() / "macros", guid).has_value()) << guid;
    EXPECT_TRUE(ReadMacroEvents(dir.path() / "macros", guid).empty()) << guid;
  }
}

TEST(MacroFileTest, MacroIdsHaveTheTimestampFormat) {
  const std::string first = MakeMacroId();
  const std::string second = MakeMacroId();
  EXPECT_TRUE(std::regex_match(first, std::regex(R"(\d{4}(_\d\d){5}_\d{3})"))) << first;
  // Two ids made back to back must order strictly, even though both may be made within the same
  // millisecond.
  EXPECT_LT(first, second);
}

}  // namespace
}  // namespace tr40
