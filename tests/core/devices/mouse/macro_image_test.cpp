/*
 * Checks the macro image sent to the mouse. Each recorded event becomes a four-byte step. An image
 * is a 16-byte head with magic, total length and entry count, then a two-byte offset per entry,
 * then each entry as a four-byte step count followed by its steps. PlanMacroImage builds the image
 * only when it fits the capacity and no macro has more than sixty events; otherwise it reports
 * which limit failed, with a count.
 */
#include "core/devices/mouse/macro_image.h"

#include <gtest/gtest.h>

#include <vector>

namespace tr40 {
namespace {

// A macro of count identical key-down steps, for tests that need only sizes.
ImageEntry Events(size_t count) { return ImageEntry(count, MakeImageStep(50, 10, true, 4)); }

TEST(MacroImageTest, StepBytesFromARecordedEvent) {
  struct Case {
    uint32_t delay, type;
    bool down;
    uint32_t button;
    ImageStep bytes;
  };
  // A step is the delay's low 16 bits, low byte first, then the type's low byte with bit 7 set on
  // key down, then the button's low byte. So 0x12345 keeps 0x2345, type 0x102 down gives 0x82, and
  // 0x81 up keeps its own bit 7.
  const Case cases[] = {
      {50, 10, true, 4, {0x32, 0x00, 0x8A, 0x04}},
      {50, 10, false, 4, {0x32, 0x00, 0x0A, 0x04}},
      {65535, 0x81, false, 0x1FF, {0xFF, 0xFF, 0x81, 0xFF}},
      {0x12345, 0x102, true, 1, {0x45, 0x23, 0x82, 0x01}},
  };
  for (const Case& c : cases) EXPECT_EQ(MakeImageStep(c.delay, c.type, c.down, c.button), c.bytes) << c.delay;
}

TEST(MacroImageTest, TwoMacroLayout) {
  // The head holds total length 40 = 16 + 2 × 2 + (4 + 8) + (4 + 4) and count 2. The offsets 20
  // and 32 count from the start of the image.
  const std::vector<ImageEntry> macros = {
      {{0x10, 0x00, 0x81, 0x01}, {0x20, 0x01, 0x01, 0x01}},
      {{0x30, 0x00, 0x8A, 0x04}},
  };
  // clang-format off
  const std::vector<uint8_t> expected = {
      0xAA, 0x55, 0x28, 0x00, 0x02, 0x00, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,  // head: length 40, two entries
      0x14, 0x00, 0x20, 0x00,                                             // offsets 20 and 32
      0x02, 0x00, 0x00, 0x00, 0x10, 0x00, 0x81, 0x01, 0x20, 0x01, 0x01, 0x01,  // macro 0
      0x01, 0x00, 0x00, 0x00, 0x30, 0x00, 0x8A, 0x04,                          // macro 1
  };
  // clang-format on
  EXPECT_EQ(ImageSize(macros), expected.size());
  EXPECT_EQ(BuildImage(macros), expected);
}

TEST(MacroImageTest, RecoilImageOfFourWithAnEmptyPattern) {
  // Empty patterns still get an offset and a zero step count. The size is 16 + 4 × 2 + (4 + 4) + 4
  // + (4 + 8) + 4 = 52, which is also the length stored at byte 2.
  const std::vector<ImageEntry> patterns = {Events(1), {}, Events(2), {}};
  const std::vector<uint8_t> image = BuildImage(patterns);
  ASSERT_EQ(image.size(), 16u + 8 + 16 + 12);
  EXPECT_EQ(image[2], 52);
  EXPECT_EQ(image[4], 4);
  const std::vector<uint8_t> offsets(image.begin() + 16, image.begin() + 24);
  EXPECT_EQ(offsets, (std::vector<uint8_t>{24, 0, 32, 0, 36, 0, 48, 0}));
  const std::vector<uint8_t> emptyEntry(image.begin() + 32, image.begin() + 36);
  EXPECT_EQ(emptyEntry, (std::vector<uint8_t>{0, 0, 0, 0}));
  EXPECT_EQ(image[36], 2);
  const std::vector<uint8_t> last(image.begin() + 48, image.end());
  EXPECT_EQ(last, (std::vector<uint8_t>{0, 0, 0, 0}));
}

TEST(MacroImageTest, SizeCountsHeadOffsetsEntryHeadsAndSteps) {
  EXPECT_EQ(ImageSize({}), 16u);
  const std::vector<ImageEntry> one = {Events(3)};
  EXPECT_EQ(ImageSize(one), 16u + 2 + 4 + 12);
  const std::vector<ImageEntry> three = {Events(0), Events(60), Events(5)};
  EXPECT_EQ(ImageSize(three), 16u + 6 + 12 + 4 * 65);
}

TEST(MacroImageTest, ImageOfExactlyTheCapacityFits) {
  const std::vector<ImageEntry> macros = {Events(10), Events(20)};
  const size_t size = ImageSize(macros);
  const MacroImagePlan plan = PlanMacroImage(macros, size);
  EXPECT_TRUE(plan.Fits());
  EXPECT_EQ(plan.image, BuildImage(macros));
}

TEST(MacroImageTest, TooLargeGivesExcessEventsPlusOne) {
  const std::vector<ImageEntry> macros = {Events(10), Events(20)};
  const size_t size = ImageSize(macros);
  // The count is the excess bytes divided by four, the step size, plus one: 1 or 3 over gives 1, 4
  // over gives 2 and 8 over gives 3.
  const size_t cases[][2] = {{1, 1}, {3, 1}, {4, 2}, {8, 3}, {size, size / 4 + 1}};
  for (const auto& [overBy, count] : cases) {
    const MacroImagePlan plan = PlanMacroImage(macros, size - overBy);
    EXPECT_EQ(plan.status, MacroImagePlan::Status::kTooLarge) << overBy;
    EXPECT_EQ(plan.count, count) << overBy;
    EXPECT_TRUE(plan.image.empty());
  }
}

TEST(MacroImageTest, MacroAboveSixtyEventsGivesItsCount) {
  const std::vector<ImageEntry> sixty = {Events(60)};
  EXPECT_TRUE(PlanMacroImage(sixty, 4096).Fits());

  const std::vector<ImageEntry> macros = {Events(3), Events(61), Events(70)};
  // The event limit is reported even though the capacity of 16 is too small as well. Its count is
  // that of the first macro over sixty, 61, not the largest.
  const MacroImagePlan plan = PlanMacroImage(macros, 16);
  EXPECT_EQ(plan.status, MacroImagePlan::Status::kTooManyEvents);
  EXPECT_EQ(plan.count, 61u);
  EXPECT_TRUE(plan.image.empty());
}

}  // namespace
}  // namespace tr40
