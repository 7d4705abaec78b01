/*
 * Tests ParseSimulateSpec, which turns a --simulate text into a list of DeviceSpec entries. Each
 * good spec must yield exactly the listed devices. Each bad spec must fail, put a message naming
 * the offending part into error, and leave the caller's list as it was. PrintSpecName turns each
 * spec text into a readable test name made of letters and underscores.
 */
#include "sim/simulate_spec.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string_view>

namespace tr40::sim {
namespace {

// A test name that spells the --simulate list out: "mouse:cable+receiver" is
// mouse_cable_and_receiver.
void PrintSpecName(std::string_view text, std::ostream* out) {
  // An empty spec still needs a non-empty test name.
  if (text.empty()) *out << "nothing";
  for (const char c : text) {
    switch (c) {
      case ':':
        *out << '_';
        break;
      case '+':
        *out << "_and_";
        break;
      case ',':
        *out << "_then_";
        break;
      // Spaces are dropped, so "pad:cable, headset" becomes pad_cable_then_headset.
      case ' ':
        break;
      // Letters pass through unchanged, which keeps "Mouse" and "mouse" distinct as test names.
      default:
        *out << c;
    }
  }
}

struct GoodSpec {
  const char* text;
  std::vector<DeviceSpec> devices;
};

void PrintTo(const GoodSpec& spec, std::ostream* out) { PrintSpecName(spec.text, out); }

class GoodSpecTest : public ::testing::TestWithParam<GoodSpec> {};

TEST_P(GoodSpecTest, Parses) {
  std::vector<DeviceSpec> devices;
  std::string error;
  ASSERT_TRUE(ParseSimulateSpec(GetParam().text, devices, error)) << error;
  EXPECT_EQ(devices, GetParam().devices);
}

// The DeviceSpec flags read as cable, then receiver. A bare model name means cable only, the order
// around "+" does not matter, "default" expands to one cable device of each model, and repeated
// models are kept.
INSTANTIATE_TEST_SUITE_P(
    Simulate, GoodSpecTest,
    ::testing::Values(GoodSpec{"mouse", {{Model::Mouse, true, false}}},
                      GoodSpec{"mouse:receiver,keyboard",
                               {{Model::Mouse, false, true}, {Model::Keyboard, true, false}}},
                      GoodSpec{"mouse:cable+receiver", {{Model::Mouse, true, true}}},
                      GoodSpec{"keyboard:receiver+cable", {{Model::Keyboard, true, true}}},
                      GoodSpec{"pad:cable, headset", {{Model::Pad, true, false}, {Model::Headset, true, false}}},
                      GoodSpec{"default",
                               {{Model::Mouse, true, false},
                                {Model::Keyboard, true, false},
                                {Model::Pad, true, false},
                                {Model::Headset, true, false}}},
                      GoodSpec{"mouse,mouse", {{Model::Mouse, true, false}, {Model::Mouse, true, false}}}),
    ::testing::PrintToStringParamName());

struct BadSpec {
  const char* text;
  const char* mentions;  // the part of the message that tells what is wrong
};

void PrintTo(const BadSpec& spec, std::ostream* out) { PrintSpecName(spec.text, out); }

class BadSpecTest : public ::testing::TestWithParam<BadSpec> {};

TEST_P(BadSpecTest, IsRefusedWithAMessageAndLeavesTheListAlone) {
  // The list starts with a headset so the test can tell whether a failed parse touched it.
  std::vector<DeviceSpec> devices = {{Model::Headset, true, false}};
  const std::vector<DeviceSpec> before = devices;
  std::string error;
  EXPECT_FALSE(ParseSimulateSpec(GetParam().text, devices, error));
  EXPECT_NE(error.find(GetParam().mentions), std::string::npos) << error;
  EXPECT_EQ(devices, before);
}

// Names are case-sensitive, "receiver" is refused for models without one, and naming the same path
// twice is refused.
INSTANTIATE_TEST_SUITE_P(Simulate, BadSpecTest,
                         ::testing::Values(BadSpec{"", "empty"}, BadSpec{"mouse,", "empty"},
                                           BadSpec{"trackball", "trackball"}, BadSpec{"Mouse", "Mouse"},
                                           BadSpec{"mouse:usb", "usb"}, BadSpec{"mouse:", "path"},
                                           BadSpec{"mouse:cable+", "path"}, BadSpec{"pad:receiver", "receiver"},
                                           BadSpec{"headset:cable+receiver", "receiver"},
                                           BadSpec{"mouse:cable+cable", "twice"}),
                         ::testing::PrintToStringParamName());

}  // namespace
}  // namespace tr40::sim
