/*
 * Checks the colour options file. ColourText and ParseColourText convert between 32-bit ARGB
 * values and hex text. ColourOptionFile loads a user file; when that file is missing or damaged,
 * it copies a default file into its place. WriteCollected and WritePresets each replace one part
 * of the document and keep the rest. ColourOptions::FromDocument turns a loaded document into
 * presets, collected swatches and their selections, reading any damaged entry as absent. The file
 * tests read results back from disk through Options, apart from the File object that wrote them.
 */
#include "core/app/colour_options.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "core/app/folders.h"
#include "core/profiles/json_file.h"
#include "support/temp_dir.h"
#include "support/text_file.h"

namespace tr40 {
namespace {

using tr40::test::ReadFile;
using tr40::test::WriteFile;



// Output is always eight upper-case digits, zero-padded on the left, so 0x0000000F becomes
// "0000000F" and 0x80abcdef becomes "80ABCDEF"; parsing each text gives the value back.
TEST(ColourTextTest, WritesEightUpperCaseDigitsAndReadsThemBack) {
  const struct {
    uint32_t argb;
    const char* text;
  } cases[] = {
      {0xFFFF0000, "FFFF0000"}, {0xFF00A8FF, "FF00A8FF"}, {0x00000000, "00000000"},
      {0x0000000F, "0000000F"}, {0xFFFFFFFF, "FFFFFFFF"}, {0x80abcdef, "80ABCDEF"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ColourText(c.argb), c.text);
    EXPECT_EQ(ParseColourText(c.text), c.argb) << c.text;
  }
}

// Accepted text is one to eight hex digits in either case. A prefix, a sign, a leading space, a
// letter past F, empty text or a ninth digit each give nullopt.
TEST(ColourTextTest, ReadsAnyBase16NumberAndNothingElse) {
  const struct {
    const char* text;
    std::optional<uint32_t> value;
  } cases[] = {
      {"ff00ff00", 0xFF00FF00},
      {"FF", 0xFF},
      {"0", 0},
      {"", std::nullopt},
      {"FFFF000G", std::nullopt},
      {"0xFF0000", std::nullopt},
      {"-1", std::nullopt},
      {" FF0000", std::nullopt},
      {"1FFFF0000", std::nullopt},  // wider than 32 bits
      {"red", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(ParseColourText(c.text), c.value) << '"' << c.text << '"';
}

// The user file lies in a "user" subfolder that the tests remove or create themselves, while the
// default file sits directly in the temporary folder.
class ColourOptionFileTest : public ::testing::Test {
 protected:
  std::filesystem::path UserFile() const { return dir_.path() / "user" / "color_option_info.config"; }
  std::filesystem::path DefaultFile() const { return dir_.path() / "default.config"; }
  ColourOptionFile File() const { return ColourOptionFile(UserFile(), DefaultFile()); }
  ColourOptions Options() const { return ColourOptions::FromDocument(JsonFile().ReadJson(UserFile())); }

  test::TempDir dir_;
};

TEST_F(ColourOptionFileTest, MissingOrDamagedUserFileIsReplacedByTheDefaultCopy) {
  WriteFile(DefaultFile(), R"({"coloroptioninfo": {"palletDialogcoloroption_selectitem": 7}})");
  const struct {
    const char* name;
    const char* text;  // null: no user file
  } cases[] = {{"missing", nullptr}, {"not json", "{\"coloroptioninfo\": "}, {"not an object", "[]"}};
  for (const auto& c : cases) {
    // Removing the whole subfolder makes the missing case a missing folder as well, and Load still
    // leaves a user file there.
    std::filesystem::remove_all(UserFile().parent_path());
    if (c.text != nullptr) {
      std::filesystem::create_directories(UserFile().parent_path());
      WriteFile(UserFile(), c.text);
    }
    const Json::Value document = File().Load();
    EXPECT_EQ(ColourOptions::FromDocument(document).presetSelected, 7) << c.name;
    // Reading the user file straight from disk shows that Load wrote the default copy there.
    EXPECT_EQ(Options().presetSelected, 7) << c.name << ": the default copy became the user's file";
  }
}

TEST_F(ColourOptionFileTest, UserFileWinsOverTheDefaultCopy) {
  WriteFile(DefaultFile(), R"({"coloroptioninfo": {"palletDialogcoloroption_selectitem": 7}})");
  std::filesystem::create_directories(UserFile().parent_path());
  WriteFile(UserFile(), R"({"coloroptioninfo": {"palletDialogcoloroption_selectitem": 2}})");
  EXPECT_EQ(ColourOptions::FromDocument(File().Load()).presetSelected, 2);
}

TEST_F(ColourOptionFileTest, NeitherFileLoadsNothingAndWritesNothing) {
  // With neither file present, Load returns a null value and creates no user file.
  EXPECT_TRUE(File().Load().isNull());
  EXPECT_FALSE(std::filesystem::exists(UserFile()));
}

TEST_F(ColourOptionFileTest, CollectedRoundTripKeepsThePresets) {
  // Seeds the default with the shipped config, so the user file starts as a copy of it.
  WriteFile(DefaultFile(), ReadFile(DefaultDataFolder() / "color_option_info.config"));
  ASSERT_TRUE(File().Load().isObject());
  const ColourOptions before = Options();

  // nullopt slots mean "keep as is", so swatch 5 keeps what the file had; -1 is stored as the
  // collected selection.
  std::array<std::optional<CollectedColour>, kColourSwatchCount> collected{};
  collected[3] = CollectedColour{0xFFFF0000, true};
  collected[4] = CollectedColour{0xFFFFFFFF, false};
  ASSERT_TRUE(File().WriteCollected(collected, -1));

  const ColourOptions after = Options();
  EXPECT_EQ(after.collected[3], (CollectedColour{0xFFFF0000, true}));
  EXPECT_EQ(after.collected[4], (CollectedColour{0xFFFFFFFF, false}));
  EXPECT_EQ(after.collected[5], before.collected[5]) << "swatches given as none keep the file's";
  EXPECT_EQ(after.collectedSelected, -1);
  EXPECT_EQ(after.presets, before.presets);
  EXPECT_EQ(after.presetSelected, before.presetSelected);
  const std::string text = ReadFile(UserFile());
  // Colours are written in ColourText form, and the file ends with a newline.
  EXPECT_NE(text.find("\"FFFF0000\""), std::string::npos) << text;
  EXPECT_EQ(text.back(), '\n');
}

TEST_F(ColourOptionFileTest, PresetsWriteKeepsTheCollectedPart) {
  std::filesystem::create_directories(UserFile().parent_path());
  // Extra keys inside and outside "coloroptioninfo" must survive a presets write, as must the
  // collected list and its selection.
  WriteFile(UserFile(), R"({"coloroptioninfo": {
    "palletDialogcollectcoloroption": [{"color": "FF00FF00", "UserData": "1"}],
    "palletDialogcollectcoloroption_selectitem": 0,
    "comment": "kept"}, "other": 1})");
  std::array<std::optional<uint32_t>, kColourSwatchCount> presets{};
  // The distinct values 0xFF000000 + i make a misplaced preset show up.
  for (int i = 0; i < kColourSwatchCount; ++i) presets[static_cast<size_t>(i)] = 0xFF000000u + static_cast<uint32_t>(i);
  ASSERT_TRUE(File().WritePresets(presets, 11));

  const ColourOptions after = Options();
  EXPECT_EQ(after.presets, presets);
  EXPECT_EQ(after.presetSelected, 11);
  EXPECT_EQ(after.collected[0], (CollectedColour{0xFF00FF00, true}));
  EXPECT_EQ(after.collectedSelected, 0);
  const Json::Value document = JsonFile().ReadJson(UserFile());
  EXPECT_EQ(document["other"], 1);
  EXPECT_EQ(document["coloroptioninfo"]["comment"], "kept");
}

TEST_F(ColourOptionFileTest, WritingOverADamagedFileStartsFromTheDefaultCopy) {
  WriteFile(DefaultFile(), R"({"coloroptioninfo": {"palletDialogcoloroption": [{"color": "FF123456"}]}})");
  std::filesystem::create_directories(UserFile().parent_path());
  // A damaged user file is not patched. The write starts from the default copy, so the default's
  // first preset is kept beside the new collected colour.
  WriteFile(UserFile(), "garbage");
  std::array<std::optional<CollectedColour>, kColourSwatchCount> collected{};
  collected[0] = CollectedColour{0xFFABCDEF, true};
  ASSERT_TRUE(File().WriteCollected(collected, 0));
  EXPECT_EQ(Options().presets[0], 0xFF123456u);
  EXPECT_EQ(Options().collected[0], (CollectedColour{0xFFABCDEF, true}));
}

// An entry counts only when it is an object whose "color" is colour text, so "not a colour", the
// number 5, the bare 7 and a missing colour all read as absent. Slot 4 lies past the preset array
// and is absent too.
TEST(ColourOptionsTest, DamagedEntriesReadAsAbsent) {
  const std::optional<Json::Value> document = JsonFile::ParseText(R"({"coloroptioninfo": {
    "palletDialogcoloroption": [{"color": "FFFF0000"}, {"color": "not a colour"}, {"color": 5}, 7],
    "palletDialogcoloroption_selectitem": "4",
    "palletDialogcollectcoloroption": [{"color": "FF0000FF", "UserData": "1"}, {"color": "FF00FF00", "UserData": 1},
                                       {"UserData": "1"}, {"color": "FFFFFFFF", "UserData": ""}]
  }})");
  ASSERT_TRUE(document);
  const ColourOptions options = ColourOptions::FromDocument(*document);
  // present is set because "coloroptioninfo" exists, even though most of its content is damaged.
  EXPECT_TRUE(options.present);
  EXPECT_EQ(options.presets[0], 0xFFFF0000u);
  EXPECT_FALSE(options.presets[1]);
  EXPECT_FALSE(options.presets[2]);
  EXPECT_FALSE(options.presets[3]);
  EXPECT_FALSE(options.presets[4]);
  EXPECT_FALSE(options.presetSelected) << "a text is not an index";
  EXPECT_EQ(options.collected[0], (CollectedColour{0xFF0000FF, true}));
  EXPECT_EQ(options.collected[1], (CollectedColour{0xFF00FF00, false})) << "only the text \"1\" marks a colour";
  EXPECT_FALSE(options.collected[2]);
  // An empty "UserData" gives an unfilled colour, as does the number 1 above.
  EXPECT_EQ(options.collected[3], (CollectedColour{0xFFFFFFFF, false}));
  EXPECT_FALSE(options.collectedSelected);

  // Without a "coloroptioninfo" key, or for a document that is not an object, nothing is present.
  EXPECT_FALSE(ColourOptions::FromDocument(Json::Value(Json::objectValue)).present);
  EXPECT_FALSE(ColourOptions::FromDocument(Json::Value("text")).present);
}

// Every shipped slot has a preset whose alpha byte is 0xFF and a collected entry that exists but
// is not filled.
TEST(ColourOptionsTest, ShippedDefaultsHoldTwentyPresetsAndTwentyEmptySwatches) {
  const ColourOptions options =
      ColourOptions::FromDocument(JsonFile().ReadJson(DefaultDataFolder() / "color_option_info.config"));
  ASSERT_TRUE(options.present);
  for (int i = 0; i < kColourSwatchCount; ++i) {
    const auto index = static_cast<size_t>(i);
    ASSERT_TRUE(options.presets[index]) << i;
    EXPECT_EQ(*options.presets[index] >> 24, 0xFFu) << i;
    ASSERT_TRUE(options.collected[index]) << i;
    EXPECT_FALSE(options.collected[index]->filled) << i;
  }
}

}  // namespace
}  // namespace tr40
