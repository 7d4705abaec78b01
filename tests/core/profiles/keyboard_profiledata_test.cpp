// The keyboard's record: options and custom colour groups.
#include "core/profiles/keyboard_profiledata.h"

#include <gtest/gtest.h>

#include "core/profiles/json_file.h"
#include "support/temp_dir.h"

namespace tr40 {
namespace {

TEST(KeyboardProfiledataTest, OptionsAndGroupsRoundTripThroughTheFile) {
  test::TempDir dir;
  const auto path = dir.path() / "p.Json";
  CKeyboardProfiledata record;
  record.SetProfilePath(path);
  record.LoadSection(path);
  EXPECT_EQ(record.GetKeyboardSettings(), KeyboardSettings{});  // missing: all 0

  KeyboardSettings settings;
  settings[KeyboardSettings::kRepeat] = 31;
  settings[KeyboardSettings::kWinFlag] = 1;
  record.SetKeyboardSettings(settings);
  record.SetCustomKeyColors({{1, 2, 3, 4}, {5, 6, 7, 8}}, 2);
  record.SetCustomGroupIndex(2);
  record.Save();

  CKeyboardProfiledata again;
  again.SetProfilePath(path);
  again.LoadSection(path);
  EXPECT_EQ(again.GetKeyboardSettings(), settings);
  EXPECT_EQ(again.GetCustomGroupIndex(), 2);
  // Keys the group lacks read as black and are written in as black.
  EXPECT_EQ(again.GetCustomKeyColors(2, 3), (std::vector<KeyColor>{{1, 2, 3, 4}, {5, 6, 7, 8}, {}}));
  const Json::Value& third = again.GetSection()["CustomLightMode"]["LightColorInfo"][2][2];
  EXPECT_EQ(third["Red"].asInt(), 0);
  EXPECT_TRUE(third.isMember("Alpha"));
}

TEST(KeyboardProfiledataTest, AGroupOutsideTheFiveIsNeitherReadNorWritten) {
  CKeyboardProfiledata record;
  record.SetCustomKeyColors({{1, 2, 3, 4}}, 255);  // a group byte from a damaged bank
  EXPECT_TRUE(record.GetCustomKeyColors(255, 170).empty());
  EXPECT_TRUE(record.GetCustomKeyColors(-1, 170).empty());
  EXPECT_FALSE(record.GetSection().isMember("CustomLightMode"));
}

}  // namespace
}  // namespace tr40
