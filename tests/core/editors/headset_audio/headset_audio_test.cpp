/*
 * Tests for the headset audio editor, each driving one HeadsetAudio action and then checking four
 * things: the property calls the table backend recorded, what the headless page shows, what the
 * profile record holds, and how often the host saved. The fixture writes a profile file into a
 * temporary directory. LoadProfile loads that file into the record and the editor. The backend
 * answers reads from its `replies` table, refuses names in `failing`, and can report only the
 * names in `served`. Its `onWrite` hook lets a test inspect the page at the moment a value reaches
 * the headset.
 */
#include "core/editors/headset_audio/headset_audio.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include "audio_fakes.h"
#include "core/devices/headless_page.h"
#include "core/editors/headset_audio/audio_property_names.h"
#include "core/editors/headset_audio/headset_controls.h"
#include "core/profiles/json_read.h"
#include "support/temp_dir.h"

namespace tr40 {
namespace {

namespace ap = audio_property;
namespace hc = headset_controls;

// The distinct ids 10 and 20 tie each recorded call to its endpoint: EQ writes are expected on the
// playback id and level writes on the recording id.
constexpr AudioEndpoint kPlayback{10, 1, 0, 1};
constexpr AudioEndpoint kRecording{20, 2, 0, 1};

class HeadsetAudioTest : public ::testing::Test {
 protected:
  // Members are built in declaration order, so `record_` and `host_` already exist here and the
  // profile path is set before any LoadSection call.
  HeadsetAudioTest() {
    profile_ = dir_.path() / "p.Json";
    record_.SetProfilePath(profile_);
    host_.record = &record_;
    properties_.SetEndpoints({kPlayback, kRecording});
  }

  // Loads `section` as the profile's and takes the audio settings out of it.
  void LoadProfile(const std::string& section) {
    // The file must be written and closed by the end of this statement before LoadSection reads it
    // back; LoadFromRecord then copies the freshly loaded record into the editor.
    std::ofstream(profile_) << R"({"Device": [)" << section << "]}";
    record_.LoadSection(profile_);
    audio_.LoadFromRecord();
  }

  void Select(std::string_view option, bool on) { page_.SetSelected(option, on); }

  test::TempDir dir_;
  std::filesystem::path profile_;
  CRa6533Profiledata record_;
  HeadlessPage page_;
  test::RecordingHost host_;
  test::TableBackend backend_;
  // Declared after `backend_`, and `audio_` after every member it references, because members are
  // constructed in declaration order; moving either one up would hand out references to members
  // not built yet.
  AudioProperties properties_{{&backend_}};
  HeadsetAudio audio_{record_, page_, host_, properties_};
};

// Copies the fixed-size band array into a vector so it can be compared against a braced list.
std::vector<int32_t> BandsOf(const EqBands& bands) { return {bands.begin(), bands.end()}; }

// Each pass starts from EqType 13, the custom setting. Selecting preset n must then write the EQ
// switch followed by every band on the playback endpoint, show the bands on the page and store
// them under n.
TEST_F(HeadsetAudioTest, BuiltInPresetIsWrittenShownAndStored) {
  for (int preset : {5, 1, 12}) {
    SCOPED_TRACE(preset);
    LoadProfile(R"({"SystemSetStages": {"EqType": 13}})");
    backend_.calls.clear();
    // Presets are numbered from 1, so preset 5 takes row 4 of the built-in table.
    const EqBands& expected = HeadsetAudio::BuiltInEqPresets()[static_cast<size_t>(preset - 1)];

    audio_.SelectEqPreset(preset);

    const std::vector<test::PropertyCall> writes = backend_.Writes();
    // 11 writes: the enable switch first, then one write per band.
    ASSERT_EQ(writes.size(), 11u);
    EXPECT_EQ(writes[0].name, ap::kEnableEq);
    EXPECT_EQ(writes[0].values.value, 1);
    for (int b = 1; b <= kEqBandCount; ++b) {
      EXPECT_EQ(writes[static_cast<size_t>(b)].name, ap::EqSlider(b));
      EXPECT_EQ(writes[static_cast<size_t>(b)].values.value, expected[static_cast<size_t>(b - 1)]);
      EXPECT_EQ(writes[static_cast<size_t>(b)].endpoint, kPlayback.id);
      EXPECT_EQ(page_.GetValue(hc::EqSlider(b)), expected[static_cast<size_t>(b - 1)]);
    }
    EXPECT_EQ(record_.GetEqBands(preset), expected);
    EXPECT_EQ(record_.GetHeadsetSettings().eqType, preset);
    EXPECT_TRUE(page_.IsSelected(hc::EqOption(preset)));
    EXPECT_FALSE(page_.IsSelected(hc::EqOption(13)));
    EXPECT_FALSE(page_.IsEnabled(hc::kCustomEqLayout));
  }
  // One save for each of the three presets.
  EXPECT_EQ(host_.saves, 3);

  backend_.calls.clear();
  // 0 and 14 lie on either side of the preset range, and -1 is negative; each must be ignored
  // without any call or save.
  for (int preset : {0, 14, -1}) audio_.SelectEqPreset(preset);
  EXPECT_TRUE(backend_.calls.empty());
  EXPECT_EQ(host_.saves, 3);
}

// A band moved while a named preset is shown turns the setting into an unnamed custom one (type
// kCustomEqType, selection -1). The page must already say so when the band's write reaches the
// headset.
TEST_F(HeadsetAudioTest, MovingABandLeavesThePresetForAnUnnamedCustomSetting) {
  LoadProfile(R"({"SystemSetStages": {"EqType": 4, "CustomEqSeletIndex": 0},
                  "CustomEQNameInfo": [{"Name": "Bass"}]})");
  audio_.RefreshPage();
  // What the page showed when the band reached the headset.
  bool customShown = false;
  // Starts true, so the check at the end also fails if the hook never fires.
  bool presetShown = true;
  int comboIndex = 0;
  backend_.onWrite = [&](const test::PropertyCall& call) {
    // Only the moved band's write counts; the hook skips every other call.
    if (call.name != "EQ_Slider3") return;
    customShown = page_.IsSelected(hc::EqOption(13)) && page_.IsEnabled(hc::kCustomEqLayout);
    presetShown = page_.IsSelected(hc::EqOption(4));
    comboIndex = page_.GetIndex(hc::kCustomEqCombo);
  };
  // SetEqBand takes the value from the page slider; slider 3 lands in Bands()[2].
  page_.SetValue(hc::EqSlider(3), -6);

  audio_.SetEqBand(3);

  EXPECT_TRUE(customShown);
  EXPECT_FALSE(presetShown);
  EXPECT_EQ(comboIndex, -1);
  EXPECT_EQ(backend_.WrittenValues("EQ_Slider3"), std::vector<int32_t>{-6});
  EXPECT_EQ(audio_.Bands()[2], -6);
  EXPECT_EQ(record_.GetHeadsetSettings().eqType, kCustomEqType);
  EXPECT_EQ(record_.GetHeadsetSettings().customEqSelectIndex, -1);

  // Already custom with a preset chosen: the band just moves.
  audio_.SelectCustomEq(0);
  page_.SetValue(hc::EqSlider(1), 9);
  audio_.SetEqBand(1);
  EXPECT_EQ(page_.GetIndex(hc::kCustomEqCombo), 0);
  EXPECT_EQ(audio_.Settings().customEqSelectIndex, 0);
}

// The four cases must each leave the record section and the save count unchanged while returning
// the listed value.
TEST_F(HeadsetAudioTest, SavingCustomPresets) {
  std::string twenty;
  // Twenty names, p0 to p19, so a new name would be the 21st preset.
  for (int i = 0; i < 20; ++i) twenty += std::string(i ? "," : "") + R"({"Name": "p)" + std::to_string(i) + R"("})";
  struct Case {
    const char* label;
    std::string section;
    std::string name;  // in the edit
    int expected;
  };
  const Case cases[] = {
      {"21st preset", R"({"CustomEQNameInfo": [)" + twenty + "]}", "new", -1},
      {"name exists", R"({"SystemSetStages": {"CustomEqSeletIndex": -1}, "CustomEQNameInfo": [{"Name": "Bass"}]})",
       "Bass", 0},
      {"no name, none selected", R"({"SystemSetStages": {"CustomEqSeletIndex": -1}})", "", -1},
      {"no name, selection beyond the list", R"({"SystemSetStages": {"CustomEqSeletIndex": 3}})", "", -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    LoadProfile(c.section);
    const Json::Value before = record_.GetSection();
    const int saves = host_.saves;
    page_.SetText(hc::kCustomEqEdit, c.name);
    EXPECT_EQ(audio_.SaveCustomEq(), c.expected);
    EXPECT_EQ(record_.GetSection(), before);
    EXPECT_EQ(host_.saves, saves);
  }

  // A new name is appended, selected and given the sliders' values.
  LoadProfile(R"({"SystemSetStages": {"EqType": 13, "CustomEqSeletIndex": -1},
                  "CustomEQNameInfo": [{"Name": "Bass"}]})");
  // Slider b gets b - 5, giving -4 through 5 for bands 1 to 10, as checked after reloading at the
  // end of this block.
  for (int b = 1; b <= kEqBandCount; ++b) page_.SetValue(hc::EqSlider(b), b - 5);
  page_.SetText(hc::kCustomEqEdit, "Night");
  EXPECT_EQ(audio_.SaveCustomEq(), 1);
  EXPECT_EQ(host_.names, (std::vector<std::string>{"Bass", "Night"}));
  EXPECT_EQ(page_.GetIndex(hc::kCustomEqCombo), 1);
  // A fresh record loaded from the file proves the new preset was saved to disk, not just held in
  // memory.
  CRa6533Profiledata saved;
  saved.LoadSection(profile_);
  EXPECT_EQ(saved.GetCustomEqNames(), (std::vector<std::string>{"Bass", "Night"}));
  EXPECT_EQ(BandsOf(saved.GetCustomEqBands(1)), (std::vector<int32_t>{-4, -3, -2, -1, 0, 1, 2, 3, 4, 5}));
  EXPECT_EQ(saved.GetHeadsetSettings().customEqSelectIndex, 1);

  // Without a name the selected preset takes the sliders' values.
  audio_.SelectCustomEq(0);
  page_.SetValue(hc::EqSlider(10), 11);
  page_.SetText(hc::kCustomEqEdit, "");
  EXPECT_EQ(audio_.SaveCustomEq(), 1);
  EXPECT_EQ(record_.GetCustomEqBands(0)[9], 11);
  EXPECT_EQ(record_.GetCustomEqNames().size(), 2u);
}

// Deleting the only custom preset must empty the names and the stored bands and fall back to
// preset 1. Preset bands are kept at EQHzValueInfo[n], so the entry at index 1, whose tenth value
// is 8, supplies the page and headset values.
TEST_F(HeadsetAudioTest, DeletingTheLastCustomPresetFallsBackToPresetOne) {
  LoadProfile(R"({"SystemSetStages": {"EqType": 13, "CustomEqSeletIndex": 0},
                  "EQHzValueInfo": [null, [{"value": 3}, {"value": 3}, {"value": 3}, {"value": 3}, {"value": 3},
                                           {"value": 3}, {"value": 3}, {"value": 3}, {"value": 3}, {"value": 8}]],
                  "CustomEQNameInfo": [{"Name": "Bass"}],
                  "CustomEQHzValueInfo": [[{"value": 1}]]})");
  audio_.DeleteCustomEq();

  EXPECT_TRUE(host_.names.empty());
  EXPECT_EQ(audio_.Settings().eqType, 1);
  EXPECT_EQ(audio_.Settings().customEqSelectIndex, -1);
  EXPECT_EQ(page_.GetValue(hc::EqSlider(10)), 8);
  EXPECT_TRUE(page_.IsSelected(hc::EqOption(1)));
  EXPECT_FALSE(page_.IsEnabled(hc::kCustomEqLayout));
  EXPECT_EQ(backend_.WrittenValues("EQ_Slider10"), std::vector<int32_t>{8});  // the headset follows the page
  CRa6533Profiledata saved;
  saved.LoadSection(profile_);
  EXPECT_TRUE(saved.GetCustomEqNames().empty());
  EXPECT_EQ(json::ArraySize(saved.GetSection()["CustomEQHzValueInfo"]), 0u);
  EXPECT_EQ(saved.GetHeadsetSettings().eqType, 1);

  // After the delete nothing is selected, so a second delete must not save.
  const int saves = host_.saves;
  audio_.DeleteCustomEq();  // nothing selected
  EXPECT_EQ(host_.saves, saves);
}

// The slider's 0 to 100 value goes to the recording endpoint as a float scalar, so 37 becomes
// 0.37. The microphone write covers all channels and the monitor write covers channel 0. The level
// read back, "-12.5", is shown with two decimals.
TEST_F(HeadsetAudioTest, LevelSliderWritesAFloatScalarAndStoresOnlyWhatTheHeadsetTook) {
  struct Case {
    bool monitor;
    std::string_view slider, text, scalar, level;
    int32_t channel;
    int32_t HeadsetSettings::*field;
  };
  const Case cases[] = {
      {false, hc::kMicInSlider, hc::kMicInLevelText, ap::kVolumeScalarControl, ap::kVolumeControl, kAllChannels,
       &HeadsetSettings::micInValue},
      {true, hc::kMicMonitorSlider, hc::kMicMonitorLevelText, ap::kAAVolumeScalarControl, ap::kAAVolumeControl, 0,
       &HeadsetSettings::micMonitorValue},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.slider);
    LoadProfile(R"({"SystemSetStages": {"MicInValue": 50, "MicMoniterValue": 50}})");
    backend_.calls.clear();
    backend_.failing.clear();
    backend_.replies[std::string(c.level)] = "-12.5";
    page_.SetValue(c.slider, 37);
    c.monitor ? audio_.SetMonitorLevel() : audio_.SetMicLevel();

    const std::vector<test::PropertyCall> writes = backend_.Writes();
    ASSERT_EQ(writes.size(), 1u);
    EXPECT_EQ(writes[0].name, c.scalar);
    EXPECT_EQ(writes[0].endpoint, kRecording.id);
    // WordScalar turns the written word back into the float it carries.
    EXPECT_EQ(WordScalar(writes[0].values.value), 0.37f);
    EXPECT_EQ(writes[0].values.second, c.channel);
    EXPECT_EQ(page_.GetText(c.text), "-12.50");
    EXPECT_EQ(record_.GetHeadsetSettings().*c.field, 37);

    // A write the headset refuses changes nothing.
    backend_.failing.insert(std::string(c.scalar));
    const int saves = host_.saves;
    // The text is cleared first, so any level shown after the refused write would show up here.
    page_.SetText(c.text, "");
    page_.SetValue(c.slider, 80);
    c.monitor ? audio_.SetMonitorLevel() : audio_.SetMicLevel();
    EXPECT_EQ(record_.GetHeadsetSettings().*c.field, 37);
    EXPECT_EQ(host_.saves, saves);
    EXPECT_EQ(page_.GetText(c.text), "");
  }
}

// The mute state written is the opposite of the option: an unselected microphone option writes
// mute 1, and a selected monitor option writes 0. The record keeps the selection.
TEST_F(HeadsetAudioTest, MuteOptionsWriteTheMuteStateAndSnapBackOnFailure) {
  LoadProfile(R"({"SystemSetStages": {"MicInSelect": 1, "MicMoniterSelect": 0}})");
  Select(hc::kMicInOption, false);  // the user switched the microphone off
  audio_.ToggleMicMute();
  Select(hc::kMicMonitorOption, true);
  audio_.ToggleMonitorMute();
  EXPECT_EQ(backend_.WrittenValues(ap::kMuteControl), std::vector<int32_t>{1});
  EXPECT_EQ(backend_.WrittenValues(ap::kAAMuteControl), std::vector<int32_t>{0});
  EXPECT_EQ(record_.GetHeadsetSettings().micInSelect, 0);
  EXPECT_EQ(record_.GetHeadsetSettings().micMonitorSelect, 1);

  // A refused mute write must put the option back to unselected and leave the record unchanged.
  backend_.failing = {std::string(ap::kMuteControl)};
  Select(hc::kMicInOption, true);
  audio_.ToggleMicMute();
  EXPECT_FALSE(page_.IsSelected(hc::kMicInOption));
  EXPECT_EQ(record_.GetHeadsetSettings().micInSelect, 0);
}

// Enabling writes the voice-changer switch as 1 and mic echo as 0, and opens the voice options. Of
// voices 3, 0 and 5, only 3 is accepted, and the headset receives it as 2, one less than the
// stored type.
TEST_F(HeadsetAudioTest, VoiceChanger) {
  LoadProfile("{}");
  Select(hc::kMagicEnableOption, true);
  audio_.SetVoiceChangerEnabled();
  EXPECT_EQ(backend_.WrittenValues(ap::kEnableMagicVoice), std::vector<int32_t>{1});
  EXPECT_EQ(backend_.WrittenValues(ap::kEnableMicEcho), std::vector<int32_t>{0});
  EXPECT_TRUE(page_.IsEnabled(hc::kMagicOptionLayout));

  audio_.SelectVoice(3);
  audio_.SelectVoice(0);
  audio_.SelectVoice(5);
  EXPECT_EQ(backend_.WrittenValues(ap::kMagicVoiceSelection), std::vector<int32_t>{2});
  EXPECT_EQ(record_.GetHeadsetSettings().magicType, 3);
  EXPECT_EQ(record_.GetHeadsetSettings().magicEnable, 1);

  // Switching off writes no echo setting; write results are not looked at.
  backend_.calls.clear();
  backend_.failing = {std::string(ap::kEnableMagicVoice)};
  Select(hc::kMagicEnableOption, false);
  audio_.SetVoiceChangerEnabled();
  EXPECT_TRUE(backend_.WrittenValues(ap::kEnableMicEcho).empty());
  EXPECT_EQ(record_.GetHeadsetSettings().magicEnable, 0);
  EXPECT_FALSE(page_.IsEnabled(hc::kMagicOptionLayout));
}

// Each reply is stored only if it parses and fits the setting's range. MuteControl 1 gives
// micInSelect 0, and the scalar 0.37 gives 37. "banana" and "1e300" keep the loaded 20 and 1.
// "-3.456" is shown as "-3.46", while an unparsable level leaves the text empty. "2.5" is rejected
// as a band, leaving 0. Selection 2 is stored as type 3.
TEST_F(HeadsetAudioTest, ReadAudioStateTakesWhatParsesAndKeepsTheRest) {
  LoadProfile(R"({"SystemSetStages": {"MagicType": 1, "MicInValue": 50, "MicInSelect": 1,
                                      "MicMoniterValue": 20, "MicMoniterSelect": 1}})");
  backend_.replies = {
      {"GetSupportFeature", "131072,0,0,0,0,0,0"},
      {"VolumeControl", "-3.456"},
      {"MuteControl", "1"},
      {"VolumeScalarControl", "0.37"},
      {"AAVolumeScalarControl", "banana"},
      {"AAMuteControl", "1e300"},
      {"AAVolumeControl", "1e300"},
      {"GetMaxVol", "12"},
      {"EQ_Slider2", "-5"},
      {"EQ_Slider3", "2.5"},
      {"Enable_MAGICVOICE", "1"},
      {"MagicVoice_Selection", "2"},
  };
  // The endpoints are set again after StartAudio, in the same order the fixture's constructor
  // used.
  audio_.StartAudio(nullptr);  // no library: the table serves the host's recording endpoint
  properties_.SetEndpoints({kPlayback, kRecording});
  audio_.ReadAudioState();

  const HeadsetSettings& s = audio_.Settings();
  EXPECT_EQ(s.micInSelect, 0);
  EXPECT_EQ(s.micInValue, 37);
  EXPECT_EQ(s.micMonitorValue, 20);  // "banana"
  EXPECT_EQ(s.micMonitorSelect, 1);  // not an integer in range
  EXPECT_EQ(page_.GetText(hc::kMicInLevelText), "-3.46");
  EXPECT_EQ(page_.GetText(hc::kMicMonitorLevelText), "");
  EXPECT_EQ(audio_.MicRange().maximum, 12.0);
  // Only a maximum is reported, so the range's minimum stays empty.
  EXPECT_FALSE(audio_.MicRange().minimum);
  EXPECT_EQ(audio_.Bands()[1], -5);
  EXPECT_EQ(audio_.Bands()[2], 0);  // not an integer
  EXPECT_EQ(s.magicEnable, 1);
  EXPECT_EQ(s.magicType, 3);
  EXPECT_EQ(page_.GetValue(hc::kMicInSlider), 37);
  EXPECT_TRUE(page_.IsSelected(hc::MagicOption(3)));

  // Voice type out of range, or no voice changer on the endpoint: unchanged.
  backend_.replies["MagicVoice_Selection"] = "4";
  audio_.ReadAudioState();
  EXPECT_EQ(audio_.Settings().magicType, 3);
  backend_.replies["MagicVoice_Selection"] = "0";
  // With this first feature field, the voice selection must never be read, as the final check
  // confirms.
  backend_.replies["GetSupportFeature"] = "1,0,0,0,0,0,0";
  audio_.StartAudio(nullptr);
  properties_.SetEndpoints({kPlayback, kRecording});
  backend_.calls.clear();
  audio_.ReadAudioState();
  EXPECT_EQ(audio_.Settings().magicType, 3);
  EXPECT_TRUE(std::none_of(backend_.calls.begin(), backend_.calls.end(),
                           [](const test::PropertyCall& c) { return c.name == "MagicVoice_Selection"; }));
}

// Each property is read first, and a zero is written only where that read fails. The three names
// given replies are therefore missing from the list below, which also fixes the order of the
// writes.
TEST_F(HeadsetAudioTest, ResetWritesZeroOnlyWhereTheReadFails) {
  backend_.replies = {{"Enable_EQ_GFX", "1"}, {"MuteControl", "0"}, {"EQ_Slider4", "3"}};
  audio_.ResetAudioProperties();

  std::vector<std::string> written;
  for (const test::PropertyCall& call : backend_.Writes()) {
    EXPECT_EQ(call.values.value, 0) << call.name;
    written.push_back(call.name);
  }
  const std::vector<std::string> expected = {"VirtualSurroundEffectControl",
                                             "Enable_ENC_LFX",
                                             "VolumeControl",
                                             "EQ_Slider1",
                                             "EQ_Slider2",
                                             "EQ_Slider3",
                                             "EQ_Slider5",
                                             "EQ_Slider6",
                                             "EQ_Slider7",
                                             "EQ_Slider8",
                                             "EQ_Slider9",
                                             "EQ_Slider10",
                                             "Enable_RFX_GFX",
                                             "RFX_ENVIRONMENT",
                                             "RFX_ROOMSIZE",
                                             "VolumeScalarControl",
                                             "AAVolumeControl",
                                             "AAMuteControl",
                                             "AAVolumeScalarControl",
                                             "Enable_MAGICVOICE",
                                             "MagicVoice_Selection"};
  EXPECT_EQ(written, expected);
  // The surround switch is asked with selector 4 on all channels.
  EXPECT_EQ(backend_.calls[0].values.value, 4);
  EXPECT_EQ(backend_.calls[0].values.second, kAllChannels);
  EXPECT_EQ(backend_.calls[0].endpoint, kPlayback.id);
}

// Only the names in `served` are available. Every control backed by another property must be
// disabled, listed by UnservedControls and given the unserved tooltip. The served ones stay
// enabled.
TEST_F(HeadsetAudioTest, RefreshShowsTheSettingsAndDisablesWhatNothingServes) {
  LoadProfile(R"({"SystemSetStages": {"EqType": 13, "CustomEqSeletIndex": 1, "MicInValue": 64, "MagicEnable": 1,
                                      "MagicType": 2},
                  "CustomEQNameInfo": [{"Name": "Bass"}, {"Name": "Voice"}],
                  "CustomEQHzValueInfo": [[], [{"value": 4}, {"value": -2}]]})");
  backend_.served = {"VolumeScalarControl", "MuteControl", "Enable_EQ_GFX", "EQ_Slider1", "EQ_Slider2"};
  audio_.RefreshPage();

  EXPECT_EQ(host_.names, (std::vector<std::string>{"Bass", "Voice"}));
  EXPECT_EQ(page_.GetIndex(hc::kCustomEqCombo), 1);
  EXPECT_EQ(page_.GetText(hc::kCustomEqEdit), "Voice");
  EXPECT_TRUE(page_.IsEnabled(hc::kCustomEqLayout));
  // Custom selection 1 shows the second stored preset, whose second band is -2.
  EXPECT_EQ(page_.GetValue(hc::EqSlider(2)), -2);
  EXPECT_EQ(page_.GetValue(hc::kMicInSlider), 64);
  EXPECT_TRUE(page_.IsSelected(hc::EqOption(13)));
  EXPECT_TRUE(page_.IsSelected(hc::MagicOption(2)));

  const std::vector<std::string> unserved = audio_.UnservedControls();
  for (const char* control : {"6533_MicMoniter_slider", "6533_MicMoniter_option", "6533_eq_hz_slider_3",
                              "magic_enable_option", "magic_option_1", "magic_option_layout"}) {
    SCOPED_TRACE(control);
    EXPECT_NE(std::find(unserved.begin(), unserved.end(), control), unserved.end());
    EXPECT_FALSE(page_.IsEnabled(control));
    EXPECT_EQ(page_.ControlState(control).toolTipText, hc::kUnservedTipText);
  }
  for (const char* control :
       {"6533_MicIn_slider", "6533_MicIn_option", "6533_eq_hz_slider_2", "6533_eq_option_1", "custom_eq_name_combo"}) {
    SCOPED_TRACE(control);
    EXPECT_EQ(std::find(unserved.begin(), unserved.end(), control), unserved.end());
    EXPECT_TRUE(page_.IsEnabled(control));
  }

  // Preset 0 clears all thirteen options.
  LoadProfile(R"({"SystemSetStages": {"EqType": 0}})");
  audio_.RefreshPage();
  for (int n = 1; n <= 13; ++n) EXPECT_FALSE(page_.IsSelected(hc::EqOption(n))) << n;
  EXPECT_FALSE(page_.IsEnabled(hc::kCustomEqLayout));
}

// Loading picks the bands by the stored type. A custom type uses CustomEQHzValueInfo at the
// selected index, padded with zeros. A built-in type n uses EQHzValueInfo[n]. Custom with
// selection -1 gives all-zero bands.
TEST_F(HeadsetAudioTest, LoadTakesTheBandsOfTheChosenPreset) {
  LoadProfile(R"({"SystemSetStages": {"EqType": 13, "CustomEqSeletIndex": 1},
                  "CustomEQHzValueInfo": [[], [{"value": 4}, {"value": -2}]]})");
  EXPECT_EQ(BandsOf(audio_.Bands()), (std::vector<int32_t>{4, -2, 0, 0, 0, 0, 0, 0, 0, 0}));
  LoadProfile(R"({"SystemSetStages": {"EqType": 2}, "EQHzValueInfo": [[], [], [{"value": 7}]]})");
  EXPECT_EQ(audio_.Bands()[0], 7);
  LoadProfile(R"({"SystemSetStages": {"EqType": 13, "CustomEqSeletIndex": -1}})");
  EXPECT_EQ(audio_.Bands(), EqBands{});
}

}  // namespace
}  // namespace tr40
