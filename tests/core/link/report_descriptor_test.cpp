#include "core/link/report_descriptor.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "core/link/usage_entry.h"

namespace tr40 {
namespace {

using Bytes = std::vector<uint8_t>;

Bytes Join(std::initializer_list<Bytes> parts) {
  Bytes all;
  for (const Bytes& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

Bytes Repeat(const Bytes& part, size_t times) {
  Bytes all;
  for (size_t i = 0; i < times; ++i) all.insert(all.end(), part.begin(), part.end());
  return all;
}

// A five-button mouse without report ids: buttons, padding, 16-bit X and Y,
// an 8-bit wheel.
const Bytes kMouse = {
    0x05, 0x01,              // Usage Page (Generic Desktop)
    0x09, 0x02,              // Usage (Mouse)
    0xA1, 0x01,              // Collection (Application)
    0x09, 0x01,              //   Usage (Pointer)
    0xA1, 0x00,              //   Collection (Physical)
    0x05, 0x09,              //     Usage Page (Button)
    0x19, 0x01, 0x29, 0x05,  //     Usage Minimum 1, Maximum 5
    0x15, 0x00, 0x25, 0x01,  //     Logical 0..1
    0x95, 0x05, 0x75, 0x01,  //     Report Count 5, Size 1
    0x81, 0x02,              //     Input (Data, Variable, Absolute)
    0x95, 0x01, 0x75, 0x03,  //     Report Count 1, Size 3
    0x81, 0x01,              //     Input (Constant)
    0x05, 0x01,              //     Usage Page (Generic Desktop)
    0x09, 0x30, 0x09, 0x31,  //     Usage X, Usage Y
    0x16, 0x01, 0x80,        //     Logical Minimum -32767
    0x26, 0xFF, 0x7F,        //     Logical Maximum 32767
    0x75, 0x10, 0x95, 0x02,  //     Report Size 16, Count 2
    0x81, 0x06,              //     Input (Data, Variable, Relative)
    0x09, 0x38,              //     Usage (Wheel)
    0x15, 0x81, 0x25, 0x7F,  //     Logical -127..127
    0x75, 0x08, 0x95, 0x01,  //     Report Size 8, Count 1
    0x81, 0x06,              //     Input (Data, Variable, Relative)
    0xC0,                    //   End Collection
    0xC0,                    // End Collection
};

// The configuration interface of a simulated mouse: a keyboard (id 1), the
// vendor collection (id 4, 63 bytes each way) and a consumer control (id 3).
const Bytes kConfigurationInterface = {
    0x05, 0x01, 0x09, 0x06, 0xA1, 0x01,  // Generic Desktop / Keyboard, Application
    0x85, 0x01,                          //   Report ID 1
    0x05, 0x07, 0x19, 0xE0, 0x29, 0xE7,  //   Keyboard page, modifiers E0..E7
    0x15, 0x00, 0x25, 0x01,              //   Logical 0..1
    0x75, 0x01, 0x95, 0x08, 0x81, 0x02,  //   8 x 1 bit, Input (Variable)
    0x75, 0x08, 0x95, 0x01, 0x81, 0x01,  //   reserved byte
    0x19, 0x00, 0x29, 0xFF,              //   keys 0..255
    0x26, 0xFF, 0x00,                    //   Logical Maximum 255
    0x75, 0x08, 0x95, 0x06, 0x81, 0x00,  //   6 x 8 bits, Input (Array)
    0x05, 0x08, 0x19, 0x01, 0x29, 0x05,  //   LED page 1..5
    0x25, 0x01, 0x75, 0x01, 0x95, 0x05,  //   5 x 1 bit
    0x91, 0x02,                          //   Output (Variable)
    0x75, 0x03, 0x95, 0x01, 0x91, 0x01,  //   Output padding
    0xC0,                                // End Collection
    0x06, 0x1C, 0xFF, 0x09, 0x92,        // Usage Page 0xFF1C, Usage 0x92
    0xA1, 0x01,                          // Collection (Application)
    0x85, 0x04,                          //   Report ID 4
    0x15, 0x00, 0x26, 0xFF, 0x00,        //   Logical 0..255
    0x75, 0x08, 0x95, 0x3F,              //   63 x 8 bits
    0x09, 0x01, 0x81, 0x02,              //   Input
    0x09, 0x01, 0x91, 0x02,              //   Output
    0xC0,                                // End Collection
    0x05, 0x0C, 0x09, 0x01, 0xA1, 0x01,  // Consumer / Consumer Control, Application
    0x85, 0x03,                          //   Report ID 3
    0x19, 0x00, 0x2A, 0xFF, 0x03,        //   usages 0..0x3FF
    0x15, 0x00, 0x26, 0xFF, 0x03,        //   Logical 0..0x3FF
    0x75, 0x10, 0x95, 0x01, 0x81, 0x00,  //   1 x 16 bits, Input (Array)
    0xC0,                                // End Collection
};

ReportDescriptor ParseOk(const Bytes& bytes) {
  ReportDescriptor descriptor;
  std::string error;
  EXPECT_TRUE(ParseReportDescriptor(bytes, descriptor, error)) << error;
  return descriptor;
}

TEST(ReportDescriptor, MouseWithoutReportIdsCountsTheIdByteAnyway) {
  const ReportDescriptor d = ParseOk(kMouse);
  EXPECT_FALSE(d.usesReportIds);
  ASSERT_EQ(d.collections.size(), 1u);  // the physical collection is not top-level
  const TopLevelCollection& mouse = d.collections[0];
  EXPECT_EQ(mouse.usagePage, 0x01);
  EXPECT_EQ(mouse.usage, 0x02);
  EXPECT_EQ(mouse.reportIds, std::vector<uint8_t>{0});
  EXPECT_EQ(mouse.inputReportByteLength, 7);  // 48 bits + id byte
  EXPECT_EQ(mouse.outputReportByteLength, 0);
  EXPECT_EQ(mouse.featureReportByteLength, 0);

  ASSERT_EQ(mouse.fields.size(), 4u);
  const ReportField& buttons = mouse.fields[0];
  EXPECT_TRUE(buttons.isRange);
  EXPECT_EQ(buttons.usagePage, 0x09);
  EXPECT_EQ(buttons.usageMin, 1u);
  EXPECT_EQ(buttons.usageMax, 5u);
  const ReportField& xy = mouse.fields[2];
  EXPECT_EQ(xy.usagePage, 0x01);
  EXPECT_EQ(xy.usages, (std::vector<uint32_t>{0x30, 0x31}));
  EXPECT_EQ(xy.logicalMin, -32767);
  EXPECT_EQ(xy.logicalMax, 32767);
  const ReportField& wheel = mouse.fields[3];
  EXPECT_EQ(wheel.logicalMin, -127);
  EXPECT_EQ(wheel.logicalMax, 127);
  EXPECT_EQ(wheel.usages, std::vector<uint32_t>{0x38});  // locals do not outlive their main item

  std::vector<uint32_t> offsets;
  for (const ReportField& field : mouse.fields) offsets.push_back(field.bitOffset);
  EXPECT_EQ(offsets, (std::vector<uint32_t>{0, 5, 8, 40}));
}

TEST(ReportDescriptor, CollectionsKeepTheirOwnIdsAndLengths) {
  const ReportDescriptor d = ParseOk(kConfigurationInterface);
  EXPECT_TRUE(d.usesReportIds);
  ASSERT_EQ(d.collections.size(), 3u);

  struct Expected {
    uint16_t usagePage, usage;
    uint8_t reportId;
    uint16_t input, output, feature;
  };
  const Expected expected[] = {
      {0x0001, 0x06, 1, 9, 2, 0},
      {0xFF1C, 0x92, 4, 64, 64, 0},
      {0x000C, 0x01, 3, 3, 0, 0},
  };
  for (size_t i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    const TopLevelCollection& c = d.collections[i];
    EXPECT_EQ(c.usagePage, expected[i].usagePage);
    EXPECT_EQ(c.usage, expected[i].usage);
    EXPECT_EQ(c.reportIds, std::vector<uint8_t>{expected[i].reportId});
    EXPECT_EQ(c.inputReportByteLength, expected[i].input);
    EXPECT_EQ(c.outputReportByteLength, expected[i].output);
    EXPECT_EQ(c.featureReportByteLength, expected[i].feature);
  }
  // Input and output of one id are separate reports, each from bit 0.
  const auto& vendor = d.collections[1].fields;
  ASSERT_EQ(vendor.size(), 2u);
  EXPECT_EQ(vendor[0].kind, ReportKind::Input);
  EXPECT_EQ(vendor[1].kind, ReportKind::Output);
  EXPECT_EQ(vendor[1].bitOffset, 0u);
  EXPECT_EQ(vendor[1].reportCount, 63u);
}

TEST(ReportDescriptor, ReportIdsOfOneCollectionAreListedAscending) {
  const Bytes bytes = {
      0x06, 0x00, 0xFF, 0x09, 0x01, 0xA1, 0x01,  // vendor collection
      0x75, 0x08, 0x95, 0x02, 0x09, 0x01,        //
      0x85, 0x09, 0xB1, 0x02,                    // Feature, id 9: 2 bytes
      0x85, 0x02, 0x81, 0x02,                    // Input, id 2: 2 bytes
      0x95, 0x05, 0x85, 0x07, 0x81, 0x02,        // Input, id 7: 5 bytes
      0x85, 0x02, 0x81, 0x02,                    // id 2 again: continues at bit 16
      0xC0,
  };
  const ReportDescriptor d = ParseOk(bytes);
  ASSERT_EQ(d.collections.size(), 1u);
  const TopLevelCollection& c = d.collections[0];
  EXPECT_EQ(c.reportIds, (std::vector<uint8_t>{2, 7, 9}));
  EXPECT_EQ(c.inputReportByteLength, 8);  // id 2: 2 + 5 bytes, the longest input
  EXPECT_EQ(c.featureReportByteLength, 3);
  ASSERT_EQ(c.fields.size(), 4u);
  EXPECT_EQ(c.fields[3].reportId, 2);
  EXPECT_EQ(c.fields[3].bitOffset, 16u);
}

TEST(ReportDescriptor, PopRestoresTheGlobalsPushed) {
  const Bytes bytes = {
      0x05, 0x01, 0x09, 0x02, 0xA1, 0x01,  // Generic Desktop / Mouse
      0x75, 0x08, 0x95, 0x01, 0x15, 0x00, 0x26, 0xFF, 0x00,
      0xA4,                                // Push
      0x05, 0x09, 0x19, 0x01, 0x29, 0x08,  //   Button page 1..8
      0x25, 0x01, 0x75, 0x01, 0x95, 0x08,  //   8 x 1 bit
      0x81, 0x02,                          //   Input
      0xB4,                                // Pop
      0x09, 0x30, 0x81, 0x02,              // X: 8 bits again, Generic Desktop page
      0xC0,
  };
  const ReportDescriptor d = ParseOk(bytes);
  const ReportField& x = d.collections.at(0).fields.at(1);
  EXPECT_EQ(x.usagePage, 0x01);
  EXPECT_EQ(x.reportSize, 8u);
  EXPECT_EQ(x.reportCount, 1u);
  EXPECT_EQ(x.logicalMax, 255);
  EXPECT_EQ(x.bitOffset, 8u);
}

TEST(ReportDescriptor, ExtendedUsagesCarryTheirOwnPage) {
  const Bytes bytes = {
      0x05, 0x01,                    // Usage Page (Generic Desktop), overridden below
      0x0B, 0x04, 0x00, 0x0D, 0x00,  // Usage 0x000D0004 (Digitizer / Touch Screen)
      0xA1, 0x01,                    // Collection (Application)
      0x0B, 0x42, 0x00, 0x0D, 0x00,  //   Usage 0x000D0042 (Tip Switch)
      0x25, 0x01, 0x75, 0x01, 0x95, 0x01, 0x81, 0x02,
      0x75, 0x07, 0x81, 0x01,        //   padding
      0xFE, 0x02, 0x10, 0xAA, 0xBB,  //   a long item, skipped
      0xC0,
  };
  const ReportDescriptor d = ParseOk(bytes);
  const TopLevelCollection& c = d.collections.at(0);
  EXPECT_EQ(c.usagePage, 0x0D);
  EXPECT_EQ(c.usage, 0x04);
  ASSERT_EQ(c.fields.size(), 2u);
  EXPECT_EQ(c.fields[0].usagePage, 0x0D);
  EXPECT_EQ(c.inputReportByteLength, 2);
}

TEST(ReportDescriptor, WidePaddingIsAllowedButWideValuesAreNot) {
  const Bytes padding = {0x09, 0x01, 0xA1, 0x01, 0x75, 0x40, 0x95, 0x01, 0x81, 0x01, 0xC0};
  EXPECT_EQ(ParseOk(padding).collections.at(0).inputReportByteLength, 9);

  Bytes value = padding;
  value[9] = 0x02;  // Input (Data, Variable)
  ReportDescriptor d;
  std::string error;
  EXPECT_FALSE(ParseReportDescriptor(value, d, error));
  EXPECT_NE(error.find("report size"), std::string::npos) << error;
}

struct BadDescriptor {
  const char* name;
  Bytes bytes;
  const char* errorPart;
};

// Keeps the bytes out of the test names that ctest lists.
void PrintTo(const BadDescriptor& bad, std::ostream* out) { *out << bad.name; }

class ReportDescriptorRefuses : public ::testing::TestWithParam<BadDescriptor> {};

TEST_P(ReportDescriptorRefuses, WithAReason) {
  ReportDescriptor d;
  d.usesReportIds = true;
  d.collections.resize(2);
  std::string error;
  EXPECT_FALSE(ParseReportDescriptor(GetParam().bytes, d, error));
  EXPECT_NE(error.find(GetParam().errorPart), std::string::npos) << error;
  EXPECT_TRUE(d.collections.empty());
}

const Bytes kOpen = {0x09, 0x01, 0xA1, 0x01};  // Usage 1, Collection (Application)
const Bytes kByteField = {0x75, 0x08, 0x95, 0x01, 0x81, 0x02};

// One 4096-element input report under each of the ids 1..reports.
Bytes ElementsInReports(uint8_t reports) {
  Bytes items;
  for (uint8_t id = 1; id <= reports; ++id) items.insert(items.end(), {0x85, id, 0x81, 0x02});
  return items;
}

INSTANTIATE_TEST_SUITE_P(
    Malformed, ReportDescriptorRefuses,
    ::testing::Values(
        BadDescriptor{"Empty", {}, "empty"},
        BadDescriptor{"TruncatedShortItem", {0x05, 0x01, 0x09, 0x02, 0xA1, 0x01, 0x26, 0xFF}, "truncated"},
        BadDescriptor{"TruncatedFourByteItem", {0x05, 0x01, 0x27, 0x01, 0x02}, "truncated"},
        BadDescriptor{"TruncatedLongItem", {0xFE, 0x05, 0x00, 0x01}, "truncated long item"},
        BadDescriptor{"EndWithoutCollection", {0x09, 0x01, 0xC0}, "End Collection without"},
        BadDescriptor{"UnclosedCollection", Join({kOpen, kByteField}), "not closed"},
        BadDescriptor{"NestedTooDeep", Join({Repeat({0xA1, 0x00}, 33), Repeat({0xC0}, 33)}), "too deep"},
        BadDescriptor{"PopWithoutPush", {0xB4}, "Pop without Push"},
        BadDescriptor{"PushTooDeep", Repeat({0xA4}, 17), "Push nested too deep"},
        BadDescriptor{"HugeReportCount", Join({kOpen, {0x75, 0x01, 0x96, 0x01, 0x10, 0x81, 0x02, 0xC0}}),
                      "report count 4097"},
        BadDescriptor{"ReportTooLong",
                      Join({kOpen, {0x75, 0x08, 0x96, 0x00, 0x10, 0x81, 0x02, 0x81, 0x02, 0xC0}}), "longer than 4096"},
        BadDescriptor{"PaddingTooLong", Join({kOpen, {0x77, 0x00, 0x00, 0x01, 0x00, 0x95, 0x01, 0x81, 0x01, 0xC0}}),
                      "too long"},
        BadDescriptor{"TooManyFields",
                      Join({kOpen, {0x75, 0x01, 0x95, 0x01}, Repeat({0x81, 0x02}, 1025), {0xC0}}), "more than 1024"},
        BadDescriptor{"TooManyElements", Join({kOpen, {0x75, 0x01, 0x96, 0x00, 0x10}, ElementsInReports(17), {0xC0}}),
                      "too many report elements"},
        BadDescriptor{"DescriptorTooLong", Join({kOpen, Repeat({0x09, 0x01}, 2047), {0xC0}}), "longer than 4096"},
        BadDescriptor{"NoCollection", {0x05, 0x01, 0x09, 0x02}, "no top-level collection"},
        BadDescriptor{"FieldOutsideCollection", Join({kByteField, kOpen, {0xC0}}), "outside any collection"},
        BadDescriptor{"ReportIdZero", Join({kOpen, {0x85, 0x00}, kByteField, {0xC0}}), "invalid report id 0"},
        BadDescriptor{"ReportIdAbove255", Join({kOpen, {0x86, 0x00, 0x01}, kByteField, {0xC0}}), "invalid report id"},
        BadDescriptor{"IdsUsedOnlyByLaterReports", Join({kOpen, kByteField, {0x85, 0x01}, kByteField, {0xC0}}),
                      "without report id"}),
    [](const auto& param) { return std::string(param.param.name); });

// Input report parsing: the mouse above, and the keyboard and consumer
// collections of the configuration interface.
TEST(InputReportFields, MouseButtonsAndSignedValues) {
  const TopLevelCollection mouse = ParseOk(kMouse).collections.at(0);
  std::vector<UsageEntry> entries = BuildInputUsageEntries(mouse);
  ASSERT_EQ(entries.size(), 4u);  // one button capability, X, Y, wheel
  EXPECT_TRUE(entries[0].isButton);
  EXPECT_EQ(entries[0].usageMin, 1);
  EXPECT_EQ(entries[0].usageMax, 5);
  EXPECT_EQ(entries[0].maxUsageListLength, 5u);
  EXPECT_EQ(entries[1].usage, 0x30);
  EXPECT_EQ(entries[2].usage, 0x31);
  EXPECT_EQ(entries[3].usage, 0x38);

  // Buttons 1 and 3 (padding bits set too), X = -2, Y = 300, wheel = -1.
  const uint8_t report[] = {0x00, 0xE5, 0xFE, 0xFF, 0x2C, 0x01, 0xFF};
  ASSERT_TRUE(ParseInputReportFields(mouse, report, entries));
  EXPECT_EQ(entries[0].pressed, (std::vector<uint16_t>{1, 3, 0}));
  EXPECT_EQ(entries[0].status, kHidStatusSuccess);
  EXPECT_EQ(entries[1].rawValue, 0xFFFEu);
  EXPECT_EQ(entries[2].rawValue, 300u);
  EXPECT_EQ(entries[3].rawValue, 0xFFu);
  // Without a physical range there is nothing to scale by.
  EXPECT_EQ(entries[1].status, kHidStatusBadLogPhyValues);
  for (const UsageEntry& entry : entries) EXPECT_TRUE(entry.isSet);

  // A report cut short inside the values ends the walk.
  std::vector<UsageEntry> fresh = BuildInputUsageEntries(mouse);
  EXPECT_FALSE(ParseInputReportFields(mouse, std::span(report, 4), fresh));
  EXPECT_EQ(fresh[2].status, kHidStatusInvalidReportLength);
  EXPECT_FALSE(fresh[3].isSet);
}

TEST(InputReportFields, ArraysListThePressedUsagesOfTheirReportOnly) {
  const ReportDescriptor d = ParseOk(kConfigurationInterface);
  const TopLevelCollection& keyboard = d.collections.at(0);
  std::vector<UsageEntry> entries = BuildInputUsageEntries(keyboard);
  ASSERT_EQ(entries.size(), 2u);  // modifiers, key array; the reserved byte has none
  EXPECT_EQ(entries[1].maxUsageListLength, 6u);

  // Left Shift; keys A and B.
  const uint8_t keys[] = {0x01, 0x02, 0x00, 0x04, 0x05, 0x00, 0x00, 0x00, 0x00};
  ASSERT_TRUE(ParseInputReportFields(keyboard, keys, entries));
  EXPECT_EQ(entries[0].pressed, (std::vector<uint16_t>{0xE1, 0}));
  EXPECT_EQ(entries[1].pressed, (std::vector<uint16_t>{0x04, 0x05, 0}));

  // A report of another id changes nothing.
  const uint8_t other[] = {0x04, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
  ASSERT_TRUE(ParseInputReportFields(keyboard, other, entries));
  EXPECT_EQ(entries[1].pressed, (std::vector<uint16_t>{0x04, 0x05, 0}));

  // A full list gets no terminating 0.
  const TopLevelCollection& consumer = d.collections.at(2);
  std::vector<UsageEntry> media = BuildInputUsageEntries(consumer);
  ASSERT_EQ(media.size(), 1u);
  const uint8_t volumeUp[] = {0x03, 0xE9, 0x00};
  ASSERT_TRUE(ParseInputReportFields(consumer, volumeUp, media));
  EXPECT_EQ(media[0].pressed, std::vector<uint16_t>{0xE9});
}

TEST(InputReportFields, ValuesScaleFromTheLogicalToThePhysicalRange) {
  const Bytes bytes = {
      0x05, 0x01, 0x09, 0x04, 0xA1, 0x01,  // Generic Desktop / Joystick
      0x15, 0x00, 0x26, 0xFF, 0x00,        // Logical 0..255
      0x35, 0x9C, 0x45, 0x64,              // Physical -100..100
      0x19, 0x30, 0x29, 0x32,              // X..Z, one entry each
      0x75, 0x08, 0x95, 0x03, 0x81, 0x02,
      0x09, 0x36, 0x15, 0xF0, 0x25, 0x0F,  // Slider, logical -16..15
      0x35, 0x00, 0x45, 0x1F,              // physical 0..31
      0x75, 0x08, 0x95, 0x01, 0x81, 0x42,  // with a null state
      0xC0,
  };
  const TopLevelCollection stick = ParseOk(bytes).collections.at(0);
  std::vector<UsageEntry> entries = BuildInputUsageEntries(stick);
  ASSERT_EQ(entries.size(), 4u);

  struct Case {
    uint8_t raw;
    size_t entry;
    uint32_t status;
    int32_t scaled;
  };
  const Case cases[] = {
      {0x00, 0, kHidStatusSuccess, -100}, {0xFF, 0, kHidStatusSuccess, 100}, {0x80, 0, kHidStatusSuccess, 0},
      {0xF0, 3, kHidStatusSuccess, 0},    {0x0F, 3, kHidStatusSuccess, 31},  {0xFF, 3, kHidStatusSuccess, 15},
      {0x40, 3, kHidStatusNull, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "raw " << int{c.raw} << " entry " << c.entry);
    uint8_t report[] = {0x00, 0x00, 0x00, 0x00, 0x00};
    report[1 + c.entry] = c.raw;
    ASSERT_TRUE(ParseInputReportFields(stick, report, entries));
    EXPECT_EQ(entries[c.entry].usage, static_cast<uint16_t>(c.entry == 3 ? 0x36 : 0x30 + c.entry));
    EXPECT_EQ(entries[c.entry].rawValue, c.raw);
    EXPECT_EQ(entries[c.entry].status, c.status);
    EXPECT_EQ(entries[c.entry].scaledValue, c.scaled);
  }
}

}  // namespace
}  // namespace tr40
