/*
 * Checks how a device's kind and sub-kind pick the word that names its strip pictures, and how a
 * battery report becomes what the strip shows. A pair with no word gives an empty optional, and
 * PicturesFor builds the picture paths and the text key from the word.
 */
#include "core/devices/strip_pictures.h"

#include <gtest/gtest.h>

namespace tr40 {
namespace {

TEST(StripPictures, WordByKindAndSubKind) {
  struct Case {
    int32_t kind, subKind;
    std::optional<std::string> word;
  };
  // Kinds 4 and 7 share a word, kind 3 has a word only for sub-kinds 0 and 1, and kinds 0 and 6
  // fall back to one shared word.
  const Case cases[] = {{1, 5, "kb"}, {2, 0, "ms"}, {3, 0, "hard_mp"}, {3, 1, "soft_mp"}, {3, 2, std::nullopt},
                        {4, 0, "hd"}, {7, 3, "hd"}, {5, 0, "hub"},     {6, 0, "unknow"},  {0, 0, "unknow"}};
  for (const Case& c : cases) EXPECT_EQ(StripPictureWord(c.kind, c.subKind), c.word) << c.kind << "/" << c.subKind;
  EXPECT_EQ(PicturesFor("ms").selected, "common/device_ico/ms_device_selected.svg");
  EXPECT_EQ(PicturesFor("ms").nameKey, "ms_device_name_text");
}

TEST(StripPictures, BatteryReportIsClampedAndNamed) {
  // A percent above 100 is clamped to 100. The second argument selects the device kind, so the
  // same kind of report shows differently for kind 2 and kind 3.
  const BatteryDisplay mouse = DisplayBattery({120, 1, 0, 1, 0, 0}, 2);
  EXPECT_EQ(mouse.percent, 100);
  EXPECT_TRUE(mouse.wirelessMark);
  EXPECT_EQ(mouse.statusImage, "power/powering.svg");
  EXPECT_FALSE(mouse.phoneTip);

  const BatteryDisplay pad = DisplayBattery({40, 9, 7, 1, 0, 0}, 3);
  EXPECT_EQ(pad.percent, 40);
  EXPECT_FALSE(pad.wirelessMark);  // only a mouse shows the receiver mark
  EXPECT_FALSE(pad.statusImage);   // an unknown state changes nothing
  EXPECT_EQ(pad.phoneTip, "Phone_type_no_device");
  EXPECT_EQ(DisplayBattery({0, 2, 2, 0, 0, 0}, 3).phoneImage, "power/Phone_type_samsung.svg");
}

}  // namespace
}  // namespace tr40
