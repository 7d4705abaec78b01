/*
 * Checks how recoil patterns are stored and edited. In a pattern document each shot takes six
 * consecutive entries of the "Events" array, from index 6 * shot to 6 * shot + 5. WriteShot fills
 * those entries, and ReadShot reads a shot back from entries 2 and 3 of its block, coping with
 * foreign or malformed values. The editor tests point a RecoilPatternEditor at a temporary user
 * folder and defaults folder, then select a pattern and a shot, because LoadShot and SaveShot act
 * on that selection. Import, export, reset and first-run setup are judged by comparing file bytes.
 */
#include "core/editors/recoil_pattern.h"

#include <gtest/gtest.h>
#include <json/json.h>

#include <climits>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/editors/macro_file.h"
#include "core/profiles/json_file.h"
#include "support/temp_dir.h"

namespace tr40 {
namespace {

// Builds one expected event with exactly the four keys the writer emits; Json::Value equality
// compares every key, so a written step with an extra or missing key fails the match.
Json::Value Step(const char* action, int button, int delay, int type) {
  Json::Value step(Json::objectValue);
  step["Action"] = action;
  step["Button"] = button;
  step["Delay"] = delay;
  step["Type"] = type;
  return step;
}

// Reads in binary so comparisons are byte for byte, line endings included; a file that cannot be
// opened reads as an empty string.
std::string ReadAll(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The temporary stream closes at the end of the statement, so the text is on disk before the next
// call reads it.
void WriteText(const std::filesystem::path& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

// Each shot is expected as a press and release of button 1, then a horizontal move (Type 4, Delay
// 5), then a vertical move (Type 5) that carries the shot's delay, then two zero-distance steps
// that repeat each axis's Action. In these cases a negative move writes "down" and a positive or
// zero move writes "up", with the absolute value in Button; for example dx = -3 gives "down" with
// 3.
TEST(RecoilShotLayoutTest, SignedMovesBecomeTheSixSteps) {
  const struct {
    int dx, dy, delay;
    const char* x;  // "Action" of the two horizontal steps
    // Absolute value of dx; the last case covers the extreme -255 together with the delay 65535.
    int xDistance;
    const char* y;  // "Action" of the two vertical steps
    int yDistance;
  } cases[] = {
      {-3, 7, 90, "down", 3, "up", 7},   // left and down
      {4, -6, 100, "up", 4, "down", 6},  // right and up
      {0, 0, 0, "up", 0, "up", 0},
      {-255, -255, 65535, "down", 255, "down", 255},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.dx) + "," + std::to_string(c.dy));
    // Shot 29 is the last one: writing it into an empty document grows Events to 6 * 29 + 6 = 180
    // entries, which the size check expects.
    for (int shot : {0, 1, 29}) {
      Json::Value document;
      ASSERT_TRUE(WriteShot(document, shot, RecoilShot::FromMoves(c.dx, c.dy, c.delay)));
      const Json::Value& events = document["Events"];
      ASSERT_EQ(events.size(), static_cast<Json::ArrayIndex>(6 * shot + 6));
      const auto first = static_cast<Json::ArrayIndex>(6 * shot);
      EXPECT_EQ(events[first + 0], Step("down", 1, 10, 1));
      EXPECT_EQ(events[first + 1], Step("up", 1, 0, 1));
      EXPECT_EQ(events[first + 2], Step(c.x, c.xDistance, 5, 4));
      EXPECT_EQ(events[first + 3], Step(c.y, c.yDistance, c.delay, 5));
      EXPECT_EQ(events[first + 4], Step(c.x, 0, 0, 4));
      EXPECT_EQ(events[first + 5], Step(c.y, 0, 0, 5));
      // The read-back must equal the shot built from the same moves, so the layout loses nothing
      // for these values.
      EXPECT_EQ(ReadShot(document, shot), RecoilShot::FromMoves(c.dx, c.dy, c.delay));
    }
  }
}

// Hand-written steps are placed at indexes 2 and 3, the horizontal and vertical steps of shot 0.
// In these cases the flags are true only when that step's Action is "down" in any letter case, and
// a Button that is not a number counts as 0. A text Delay keeps its leading digits, so "45ms"
// gives 45, "abc" gives 0 and an overflowing value gives INT_MAX. Steps that are not objects read
// as an empty shot.
TEST(RecoilShotLayoutTest, ReadsWhatOtherWritersLeave) {
  const auto shotWith = [](Json::Value horizontal, Json::Value vertical) {
    Json::Value document;
    document["Events"][2] = std::move(horizontal);
    document["Events"][3] = std::move(vertical);
    return document;
  };
  const auto parse = [](const char* text) {
    Json::Value value;
    std::istringstream in(text);
    // Parse errors are ignored; every text in the cases is valid JSON, so each value is what the
    // text spells.
    Json::parseFromStream(Json::CharReaderBuilder(), in, &value, nullptr);
    return value;
  };
  const struct {
    const char* horizontal;
    const char* vertical;
    RecoilShot expected;
  } cases[] = {
      {R"({"Action": "down", "Button": 3})",
       R"({"Action": "up", "Button": 7, "Delay": "90"})",
       {true, 3, false, 7, 90}},
      {R"({"Action": "DOWN", "Button": 3})", R"({"Action": "Down", "Button": 7, "Delay": 90})", {true, 3, true, 7, 90}},
      {R"({"Action": "left", "Button": 3})",
       R"({"Action": "down", "Button": 7, "Delay": "45ms"})",
       {false, 3, true, 7, 45}},
      {R"({"Button": "3"})", R"({"Action": 1, "Delay": "abc"})", {}},
      {R"({})", R"({"Delay": "99999999999"})", {false, 0, false, 0, INT_MAX}},
      {"7", "[1, 2]", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.horizontal) + " " + c.vertical);
    EXPECT_EQ(ReadShot(shotWith(parse(c.horizontal), parse(c.vertical)), 0), c.expected);
  }
  // Short, missing or foreign documents read as a shot without moves.
  Json::Value shortPattern;
  // Writing shot 0 leaves six entries, so shot 1 lies past the end and reads as empty; a null
  // document, a string in place of the object and a negative index read as empty too.
  ASSERT_TRUE(WriteShot(shortPattern, 0, {true, 5, true, 6, 70}));
  EXPECT_EQ(ReadShot(shortPattern, 1), RecoilShot{});
  EXPECT_EQ(ReadShot(Json::Value(), 0), RecoilShot{});
  EXPECT_EQ(ReadShot(Json::Value("Events"), 0), RecoilShot{});
  EXPECT_EQ(ReadShot(shortPattern, -1), RecoilShot{});
}

// WriteShot edits its own six entries in place. The entry at index 7, the second step of shot 1,
// keeps its extra "Note" key while its Button is overwritten to 1. The array grows to 6 * 1 + 6 =
// 12 entries, and shot 0's entries stay null.
TEST(RecoilShotLayoutTest, WritingAShotKeepsTheRestOfTheDocument) {
  Json::Value document;
  document["Name"] = "mine";
  document["Events"][7] = Step("up", 9, 9, 9);
  document["Events"][7]["Note"] = "kept";
  ASSERT_TRUE(WriteShot(document, 1, RecoilShot::FromMoves(-2, 3, 80)));
  EXPECT_EQ(document["Name"], "mine");
  EXPECT_EQ(document["Events"][7]["Note"], "kept");
  EXPECT_EQ(document["Events"][7]["Button"], 1);
  EXPECT_EQ(document["Events"].size(), 12u);
  EXPECT_TRUE(document["Events"][0].isNull()) << "elements before the shot are not invented";

  const Json::Value before = document;
  // Only shots 0 to 29 can be written; 30 and -1 return false and leave the document exactly as it
  // was.
  EXPECT_FALSE(WriteShot(document, 30, {}));
  EXPECT_FALSE(WriteShot(document, -1, {}));
  EXPECT_EQ(document, before);
}

// Only leading decimal digits count: text starting with a space or a sign gives 0, and a number
// too large for an int gives INT_MAX.
TEST(RecoilShotLayoutTest, EditTextsStandForTheirLeadingDigits) {
  const struct {
    const char* text;
    int value;
  } cases[] = {{"90", 90}, {"90abc", 90}, {"abc", 0}, {"", 0}, {" 5", 0}, {"-5", 0}, {"99999999999", INT_MAX}};
  for (const auto& c : cases) EXPECT_EQ(ShotFieldValue(c.text), c.value) << c.text;
}

class RecoilPatternEditorTest : public ::testing::Test {
 protected:
  // Both folders are created before the editor is pointed at them; saves go to the user folder and
  // resets read from the defaults folder.
  RecoilPatternEditorTest() {
    std::filesystem::create_directories(user());
    std::filesystem::create_directories(defaults());
    editor_.SetDataFolder(user());
    editor_.SetDefaultFolder(defaults());
  }
  std::filesystem::path user() const { return dir_.path() / "user"; }
  std::filesystem::path defaults() const { return dir_.path() / "defaults"; }

  // Declared before editor_, so the temporary folder exists first and is removed only after the
  // editor is destroyed.
  test::TempDir dir_;
  RecoilPatternEditor editor_;
};

TEST_F(RecoilPatternEditorTest, SavedShotsLoadBackAndStayInTheirPlace) {
  EXPECT_EQ(editor_.PatternFile(2), user() / "ShootData_2.Shoot");
  EXPECT_EQ(editor_.LoadShot(), RecoilShot{}) << "a missing file is an empty pattern";

  editor_.SelectPattern(2);
  editor_.SelectShot(4);
  const RecoilShot shot = RecoilShot::FromMoves(-3, 7, 90);
  // SaveShot returns 0 on success.
  ASSERT_EQ(editor_.SaveShot(shot), 0);
  EXPECT_EQ(editor_.LoadShot(), shot);
  editor_.SelectShot(5);
  ASSERT_EQ(editor_.SaveShot(RecoilShot::FromMoves(1, -1, 60)), 0);
  editor_.SelectShot(4);
  EXPECT_EQ(editor_.LoadShot(), shot);
  // Saving shot 5 after shot 4 leaves 6 * 5 + 6 = 36 entries, and shot 4 still reads back
  // unchanged, so each save rewrites only its own block.
  EXPECT_EQ(JsonFile().ReadJson(editor_.PatternFile(2))["Events"].size(), 36u);
  // Only the selected pattern's file is created.
  EXPECT_FALSE(std::filesystem::exists(editor_.PatternFile(0)));

  // The mouse's steps of the vertical and horizontal moves as written.
  const Json::Value events = JsonFile().ReadJson(editor_.PatternFile(2))["Events"];
  // Entry 27 is shot 4's vertical step (6 * 4 + 3) and entry 26 its horizontal step; in the
  // converted bytes the first byte is the step's Delay (90 and 5) and the last its distance (7 and
  // 3).
  EXPECT_EQ(MacroStep::FromEvent(MacroEvent::FromJson(events[27])).bytes, (std::array<uint8_t, 4>{90, 0, 0x05, 7}));
  EXPECT_EQ(MacroStep::FromEvent(MacroEvent::FromJson(events[26])).bytes, (std::array<uint8_t, 4>{5, 0, 0x84, 3}));
}

// Selections are clamped rather than refused: patterns to 0..3 and shots to 0..29, and stepping
// past either end of the shots stays on that end.
TEST_F(RecoilPatternEditorTest, SelectionsStayInRange) {
  const struct {
    int pattern, shot, expectedPattern, expectedShot;
  } cases[] = {{-1, -1, 0, 0}, {4, 30, 3, 29}, {2, 17, 2, 17}};
  for (const auto& c : cases) {
    editor_.SelectPattern(c.pattern);
    editor_.SelectShot(c.shot);
    EXPECT_EQ(editor_.PatternIndex(), c.expectedPattern);
    EXPECT_EQ(editor_.ShotIndex(), c.expectedShot);
  }
  editor_.SelectShot(29);
  editor_.NextShot();
  EXPECT_EQ(editor_.ShotIndex(), 29);
  editor_.SelectShot(0);
  editor_.PreviousShot();
  EXPECT_EQ(editor_.ShotIndex(), 0);
}

// The default is copied byte for byte, comment line included, and the copy still loads. Entry 2
// makes shot 0's horizontal step "down" with 9, and with entry 3 absent the vertical values and
// delay read as 0.
TEST_F(RecoilPatternEditorTest, ResetCopiesTheDefaultAsItIs) {
  const std::string text = "// shipped\n{\"Events\": [null, null, {\"Action\": \"down\", \"Button\": 9}]}\n";
  WriteText(defaults() / "ShootData_1.Shoot", text);
  editor_.SelectPattern(1);
  ASSERT_EQ(editor_.SaveShot(RecoilShot::FromMoves(5, 5, 50)), 0);
  ASSERT_EQ(editor_.ResetPattern(1), 0);
  EXPECT_EQ(ReadAll(editor_.PatternFile(1)), text);
  EXPECT_EQ(editor_.LoadShot(), (RecoilShot{true, 9, false, 0, 0}));

  // Without a default the pattern is emptied.
  editor_.SelectPattern(3);
  ASSERT_EQ(editor_.SaveShot(RecoilShot::FromMoves(5, 5, 50)), 0);
  ASSERT_EQ(editor_.ResetPattern(3), 0);
  EXPECT_EQ(ReadAll(editor_.PatternFile(3)), "");
  EXPECT_EQ(editor_.LoadShot(), RecoilShot{});
  // Pattern 4 lies past the last pattern, so reset refuses it with -1.
  EXPECT_EQ(editor_.ResetPattern(4), -1);
}

TEST_F(RecoilPatternEditorTest, SetUpReplacesOnlyFilesThatReadAsNothing) {
  for (int i = 0; i < kRecoilPatternCount; ++i) {
    // The "Default" value makes each default file's text unique, so a copy taken from the wrong
    // index would not match.
    WriteText(editor_.DefaultPatternFile(i), "{\"Events\": [], \"Default\": " + std::to_string(i) + "}\n");
  }
  WriteText(editor_.PatternFile(1), "");
  WriteText(editor_.PatternFile(2), "{\"Events\": [");
  WriteText(editor_.PatternFile(3), "{\"Mine\": true}\n");
  // Pattern 0 has no file, 1 is empty and 2 is cut-off JSON, so all three are replaced; pattern 3
  // is valid JSON and is kept even without an "Events" array.
  editor_.InitPatterns();
  for (int i : {0, 1, 2}) EXPECT_EQ(ReadAll(editor_.PatternFile(i)), ReadAll(editor_.DefaultPatternFile(i))) << i;
  EXPECT_EQ(ReadAll(editor_.PatternFile(3)), "{\"Mine\": true}\n");
}

TEST_F(RecoilPatternEditorTest, ImportTakesPatternFilesAsTheyAre) {
  // A macro file stands in for a pattern: its delays are text.
  const std::string macro =
      R"({"MacroName": "m", "Events": [{}, {}, {"Action": "down", "Button": 2, "Delay": "5", "Type": 4},)"
      R"( {"Action": "down", "Button": 4, "Delay": "120", "Type": 5}], "Version": 64})";
  WriteText(dir_.path() / "in.shoot", macro);
  editor_.SelectPattern(2);
  editor_.SelectShot(0);
  // Extra keys such as "MacroName" and "Version" are accepted, and the file is stored byte for
  // byte.
  EXPECT_EQ(editor_.ImportPattern(dir_.path() / "in.shoot"), PatternFileStatus::kOk);
  EXPECT_EQ(ReadAll(editor_.PatternFile(2)), macro);
  // The text delays "5" and "120" load as numbers, and the vertical step's 120 becomes the shot's
  // delay.
  EXPECT_EQ(editor_.LoadShot(), (RecoilShot{true, 2, true, 4, 120}));

  // A file with gaps, as a shot written past the end leaves it, goes out and comes back.
  editor_.SelectShot(3);
  // Pattern 2 holds four entries, so saving shot 3 writes entries 18 to 23 and leaves 4 to 17
  // null; both the export and the re-import into pattern 0 must accept those nulls.
  ASSERT_EQ(editor_.SaveShot(RecoilShot::FromMoves(1, 2, 3)), 0);
  EXPECT_EQ(editor_.ExportPattern(dir_.path() / "out.shoot"), PatternFileStatus::kOk);
  EXPECT_EQ(ReadAll(dir_.path() / "out.shoot"), ReadAll(editor_.PatternFile(2)));
  editor_.SelectPattern(0);
  EXPECT_EQ(editor_.ImportPattern(dir_.path() / "out.shoot"), PatternFileStatus::kOk);
  EXPECT_EQ(editor_.LoadShot(), RecoilShot::FromMoves(1, 2, 3));
  // A target folder that does not exist gives kWriteFailed, and pattern 1, which has no file yet,
  // gives kMissing without creating the target.
  EXPECT_EQ(editor_.ExportPattern(dir_.path() / "missing" / "out.shoot"), PatternFileStatus::kWriteFailed);
  editor_.SelectPattern(1);
  EXPECT_EQ(editor_.ExportPattern(dir_.path() / "none.shoot"), PatternFileStatus::kMissing);
  EXPECT_FALSE(std::filesystem::exists(dir_.path() / "none.shoot"));
}

TEST_F(RecoilPatternEditorTest, BadFilesAreRefusedAndChangeNothing) {
  std::string tooMany = "{\"Events\": [{}";
  // One entry plus kRecoilPatternEvents more makes one step beyond the allowed count.
  for (int i = 1; i <= kRecoilPatternEvents; ++i) tooMany += ", {}";
  tooMany += "]}";
  // The padding alone is kMaxRecoilFileSize characters, so with the surrounding JSON the file is
  // over the limit.
  std::string huge = "{\"Events\": [], \"Pad\": \"" + std::string(kMaxRecoilFileSize, 'x') + "\"}";
  const struct {
    const char* name;
    std::string text;
    PatternFileStatus status;
  } cases[] = {
      {"empty", "", PatternFileStatus::kNotJson},
      {"text", "recoil", PatternFileStatus::kNotJson},
      {"cut", "{\"Events\": [{}", PatternFileStatus::kNotJson},
      {"deep", std::string(500, '[') + std::string(500, ']'), PatternFileStatus::kNotJson},
      {"array", "[]", PatternFileStatus::kWrongTypes},
      {"no events", "{\"Shots\": []}", PatternFileStatus::kWrongTypes},
      {"events object", "{\"Events\": {}}", PatternFileStatus::kWrongTypes},
      {"step number", "{\"Events\": [1]}", PatternFileStatus::kWrongTypes},
      {"action number", "{\"Events\": [{\"Action\": 1}]}", PatternFileStatus::kWrongTypes},
      {"button text", "{\"Events\": [{\"Button\": \"3\"}]}", PatternFileStatus::kWrongTypes},
      {"type real", "{\"Events\": [{\"Type\": 4.5}]}", PatternFileStatus::kWrongTypes},
      {"delay words", "{\"Events\": [{\"Delay\": \"90ms\"}]}", PatternFileStatus::kWrongTypes},
      {"delay flag", "{\"Events\": [{\"Delay\": true}]}", PatternFileStatus::kWrongTypes},
      {"31 shots", tooMany, PatternFileStatus::kTooManyEvents},
      {"huge", huge, PatternFileStatus::kTooLarge},
  };
  // Pattern 0 holds this known text, and after every refused import it must be unchanged.
  const std::string before = "{\"Events\": []}\n";
  WriteText(editor_.PatternFile(0), before);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    WriteText(dir_.path() / "in.shoot", c.text);
    // Text that does not parse, including 500 nested arrays, gives kNotJson. Parsed JSON of the
    // wrong shape, or with a field of the wrong type, gives kWrongTypes. Unlike ReadShot, this
    // check refuses the Delay "90ms".
    EXPECT_EQ(editor_.ImportPattern(dir_.path() / "in.shoot"), c.status);
    EXPECT_EQ(ReadAll(editor_.PatternFile(0)), before);
  }
  EXPECT_EQ(editor_.ImportPattern(dir_.path() / "absent.shoot"), PatternFileStatus::kMissing);
  // A path naming a folder is reported as missing, like a path to nothing.
  EXPECT_EQ(editor_.ImportPattern(dir_.path()), PatternFileStatus::kMissing);
  EXPECT_EQ(ReadAll(editor_.PatternFile(0)), before);
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(user()), {}), 1) << "no temporary file is left";
}

// TR40_SOURCE_DIR leads to the source tree, so the files checked are the ones in data/DefaultData.
// Each must pass CheckPatternDocument and hold exactly kRecoilPatternEvents entries, and every
// shot must stay within the distance and delay limits with a positive vertical distance. Rewriting
// every shot with WriteShot must reproduce the document, which holds only if each shot already has
// the writer's six-step layout.
TEST(RecoilDefaultPatternsTest, ShippedPatternsHoldThirtyPlayableShots) {
  const std::filesystem::path folder = std::filesystem::path(TR40_SOURCE_DIR) / "data" / "DefaultData";
  for (int i = 0; i < kRecoilPatternCount; ++i) {
    SCOPED_TRACE(i);
    const Json::Value document = JsonFile().ReadJson(folder / RecoilPatternFileName(i));
    ASSERT_EQ(CheckPatternDocument(document), PatternFileStatus::kOk);
    ASSERT_EQ(document["Events"].size(), static_cast<Json::ArrayIndex>(kRecoilPatternEvents));
    Json::Value rewritten = document;
    for (int shot = 0; shot < kRecoilShotCount; ++shot) {
      const RecoilShot values = ReadShot(document, shot);
      EXPECT_LE(values.x, kMaxRecoilDistance);
      EXPECT_LE(values.y, kMaxRecoilDistance);
      EXPECT_FALSE(values.up) << "every shot pulls down against the climb";
      EXPECT_GT(values.y, 0);
      EXPECT_GT(values.delay, 0);
      EXPECT_LE(values.delay, kMaxRecoilDelay);
      WriteShot(rewritten, shot, values);
    }
    EXPECT_EQ(rewritten, document) << "every shot has the editor's six steps";
  }
}

}  // namespace
}  // namespace tr40
