// The shipped default data: what the device code relies on must be there.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "core/profiles/json_read.h"
#include "core/profiles/mouse_profiledata.h"
#include "profile_files.h"
#include "support/temp_dir.h"

namespace tr40 {
namespace {

using test::DefaultDataFile;

// The mouse's factory button functions, in logical button order.
constexpr KeyFunction kButtonDefaultCodes[11] = {
    {0x10, 0x01, 0x00}, {0x10, 0x02, 0x00}, {0x10, 0x04, 0x00}, {0x10, 0x10, 0x00},
    {0x10, 0x08, 0x00}, {0x13, 0x01, 0x00}, {0x13, 0x02, 0x00}, {0x13, 0x03, 0x00},
    {0xA0, 0x1B, 0x00}, {0x16, 0x90, 0x01}, {0x14, 0x78, 0x02},
};

// The mouse's device number: its lists in "default_light.json".
constexpr int kMouseDeviceNumber = 1;

// The shipped file is copied first, so anything LoadSection writes lands in the temp folder.
TEST(DefaultDataTest, MouseProfileHasFactoryButtonsStagesAndSettings) {
  const test::TempDir dir;
  CMouseProfiledata record;
  record.LoadSection(test::CopyInto(DefaultDataFile("mouse.Json"), dir.path()));

  const std::vector<KeyAssignment> keys = record.GetKeyList();
  // The shipped profile must hold all 11 buttons, with each default half equal to its current
  // half.
  ASSERT_EQ(keys.size(), 11u);
  for (uint16_t i = 0; i < 11; ++i) {
    EXPECT_EQ(keys[i].current, (KeyAssignment::Half{i, kButtonDefaultCodes[i]})) << i;
    EXPECT_EQ(keys[i].defaults, keys[i].current) << i;
  }

  const std::vector<DpiStage> stages = record.GetDpiStages();
  ASSERT_EQ(stages.size(), 7u);
  const int dpis[] = {400, 800, 1600, 3200, 6400, 12800, 26000};
  for (size_t i = 0; i < 7; ++i) {
    // Each DPI is stored as dpi / 50 - 1, so 400 becomes 7 and 26000 becomes 519.
    EXPECT_EQ(stages[i].dpiX, dpis[i] / 50 - 1) << i;
    EXPECT_EQ(stages[i].dpiY, stages[i].dpiX) << i;
    // The first five stages are enabled and the last two are not.
    EXPECT_EQ(stages[i].enabled, i < 5 ? 1 : 0) << i;
    // Every stage must have at least one non-zero colour channel.
    EXPECT_NE(stages[i].red | stages[i].green | stages[i].blue, 0) << i;
  }
  EXPECT_EQ(record.GetActiveDpiStage(), 1);

  EXPECT_EQ(record.GetMouseSettings(), (MouseSettings{{5, 5, 1, 0, 2, 3, 0, 0, 0, 0, 2, 10, 2, 10, 2, 1}}));
  EXPECT_EQ(record.GetLightInfo(), (LightInfo{1, 3, 2, 0, 1, 255, 0, 0, 0, 0, 0, 0, 0, 0}));

  // The names are read from the raw shipped document rather than through the record.
  const Json::Value document = JsonFile().ReadJson(DefaultDataFile("mouse.Json"));
  EXPECT_EQ(json::ReadString(document, "profilename"), "Default");
  EXPECT_TRUE(json::Member(document, "profileUUID").isString());
}

TEST(DefaultDataTest, MouseLightEffectsAreNamedWithCodes) {
  const Json::Value document = JsonFile().ReadJson(DefaultDataFile("default_light.json"));
  // Element kMouseDeviceNumber of DefaultLightName holds the mouse's effect list.
  const Json::Value& effects = json::ElementOf(document, "DefaultLightName", kMouseDeviceNumber);
  ASSERT_EQ(json::ArraySize(effects), 11u);
  std::set<std::string> names;
  for (Json::ArrayIndex i = 0; i < effects.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_TRUE(json::Member(effects[i], "LightName").isString());
    EXPECT_TRUE(json::Member(effects[i], "visible").isBool());
    // The mouse reads a code 4 back as 2, so no effect may use it.
    EXPECT_NE(json::ReadInt(effects[i], "value", 4), 4);
    names.insert(json::ReadString(effects[i], "LightName"));
  }
  // Eleven distinct names in the set mean no two effects share a name.
  EXPECT_EQ(names.size(), 11u);

  // The default profile's logo mode is the code of its effect.
  const Json::Value profile = JsonFile().ReadJson(DefaultDataFile("mouse.Json"));
  const Json::Value& section = json::ElementOf(profile, "Device", 0);
  const int effect = json::ReadInt(json::Member(section, "LightInfo"), "SelectItem", -1);
  // SelectItem picks the effect, and that effect's code must equal Logoledmode. The different
  // fallbacks, -1 and -2, keep two missing values from matching.
  EXPECT_EQ(json::ReadInt(json::Member(section, "SystemStages"), "Logoledmode", -1),
            json::ReadInt(effects[static_cast<Json::ArrayIndex>(effect)], "value", -2));

  const Json::Value& areas = json::ElementOf(document, "AreaLightName", kMouseDeviceNumber);
  // The mouse must have at least one named light area.
  ASSERT_GT(json::ArraySize(areas), 0u);
  for (Json::ArrayIndex i = 0; i < areas.size(); ++i) EXPECT_TRUE(json::Member(areas[i], "LightName").isString());
}

}  // namespace
}  // namespace tr40
