/*
 * Checks ConfLib against the library at TR40_FAKE_CONFLIB, which follows a script named by the
 * TR40_FAKE_CONFLIB_CONFIG environment variable and logs every property call. Script lines set the
 * init result, list playback and recording endpoints, and give replies, garbage or huge counts per
 * endpoint and property. Each test loads the library and writes a script, then drives HeadsetAudio
 * through AudioProperties. It checks the logged calls and what reached the page, the record and
 * the host. The last test puts a table backend behind the library to show which one answers.
 */
#include "core/editors/headset_audio/conf_lib.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cstdlib>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "audio_fakes.h"
#include "core/devices/headless_page.h"
#include "core/editors/headset_audio/audio_properties.h"
#include "core/editors/headset_audio/audio_property_names.h"
#include "core/editors/headset_audio/headset_audio.h"
#include "core/editors/headset_audio/headset_controls.h"
#include "support/temp_dir.h"

namespace tr40 {
namespace {

namespace hc = headset_controls;

// The ids that Headset() gives the chosen kind-1 output and the kind-2 input.
constexpr int32_t kPlaybackId = 101;
constexpr int32_t kRecordingId = 200;

// Every property the headset sends, with the endpoint it must reach.
const std::vector<std::string>& HeadsetProperties() {
  static const std::vector<std::string> names = [] {
    std::vector<std::string> list = {"VirtualSurroundEffectControl", "Enable_EQ_GFX", "Enable_RFX_GFX",
                                     "RFX_ENVIRONMENT", "RFX_ROOMSIZE"};
    for (int b = 1; b <= 10; ++b) list.push_back("EQ_Slider" + std::to_string(b));
    for (const char* name :
         {"GetMaxVol", "GetMinVol", "GetVolStep", "VolumeControl", "VolumeScalarControl", "MuteControl", "GetAAMaxVol",
          "GetAAMinVol", "GetAAVolStep", "AAVolumeControl", "AAVolumeScalarControl", "AAMuteControl",
          "Enable_MAGICVOICE", "MagicVoice_Selection", "Enable_MICECHO", "Enable_ENC_LFX"}) {
      list.emplace_back(name);
    }
    return list;
  }();
  return names;
}

// One line of the log: endpoint id, property name, 1 for a write, then the two value words.
struct LoggedCall {
  int32_t endpoint;
  std::string name;
  int write;
  int32_t first;
  int32_t second;
};

// Members are built in declared order: the folder before the paths in it, library_ before
// properties_ that holds its address, and the record, page and host before audio_, which takes
// them by reference. The environment variable is removed again so the next test starts without it.
class ConfLibTest : public ::testing::Test {
 protected:
  ConfLibTest() : config_(dir_.path() / "fake.conf"), log_(dir_.path() / "calls.log") {
    ::setenv("TR40_FAKE_CONFLIB_CONFIG", config_.c_str(), 1);
  }
  ~ConfLibTest() override { ::unsetenv("TR40_FAKE_CONFLIB_CONFIG"); }

  // The fake's script, with the call log added.
  void Script(const std::string& lines) { std::ofstream(config_) << "log " << log_.string() << "\n" << lines; }

  // Reads five-field records until one fails to parse, so an absent log gives no calls.
  std::vector<LoggedCall> Calls() const {
    std::vector<LoggedCall> calls;
    std::ifstream in(log_);
    LoggedCall call;
    while (in >> call.endpoint >> call.name >> call.write >> call.first >> call.second) calls.push_back(call);
    return calls;
  }

  // A headset's two endpoints (behind a kind-7 output) and the features.
  static std::string Headset() {
    // Output 100 (kind 7) is listed first, yet 101 (kind 1) is chosen; the recording endpoint is
    // inactive and is chosen anyway.
    return "playback 100 7 0 1\nplayback 101 1 0 1\nrecording 200 2 0 0\n"
           "reply 200 GetSupportFeature 131072,0,0,0,0,0,0\nreply 101 GetSupportFeature 1,0,0,0,2,0,3\n";
  }

  test::TempDir dir_;
  std::filesystem::path config_;
  std::filesystem::path log_;
  ConfLib library_;
  AudioProperties properties_{{&library_}};
  CRa6533Profiledata record_;
  HeadlessPage page_;
  test::RecordingHost host_;
  HeadsetAudio audio_{record_, page_, host_, properties_};
};

// Load must resolve the eleven entry points listed here and not DllMain. Init returns the script's
// init value as given, and endpoints come back in script order.
TEST_F(ConfLibTest, ResolvesTheTableAndListsEndpoints) {
  ASSERT_TRUE(library_.Load(TR40_FAKE_CONFLIB));
  for (const char* name : {"ConfLibInit", "CreateDeviceList", "GetDeviceCount", "GetDeviceById", "PropertyControl",
                           "RegisterCallbackFunction", "ConfLibUnInit", "ShowAsioPanel", "PlayTestSound",
                           "StopTestSound", "CloseTestSound"}) {
    EXPECT_TRUE(library_.Has(name)) << name;
  }
  EXPECT_FALSE(library_.Has("DllMain"));
  Script("init 7\n" + Headset());
  EXPECT_EQ(library_.Init(), 7);
  const std::vector<AudioEndpoint> playback = library_.Endpoints(AudioFlow::kPlayback);
  EXPECT_EQ(playback, (std::vector<AudioEndpoint>{{100, 7, 0, 1}, {101, 1, 0, 1}}));
  EXPECT_EQ(library_.Endpoints(AudioFlow::kRecording), (std::vector<AudioEndpoint>{{200, 2, 0, 0}}));
  EXPECT_TRUE(library_.Serves(playback[1], "anything"));
  EXPECT_FALSE(library_.Serves(kHostRecordingEndpoint, "MuteControl"));  // not one of its endpoints
  EXPECT_EQ(library_.Read(playback[1], "GetSupportFeature", {}), "1,0,0,0,2,0,3");
}

// Runs each HeadsetAudio operation once. Every logged call except the feature query must reach the
// endpoint of its property's flow.
TEST_F(ConfLibTest, EveryPropertyReachesItsEndpoint) {
  ASSERT_TRUE(library_.Load(TR40_FAKE_CONFLIB));
  Script(Headset() + "reply 200 VolumeControl -6.5\n");
  audio_.StartAudio(&library_);
  ASSERT_TRUE(audio_.AudioStarted());
  EXPECT_TRUE(host_.failures.empty());
  EXPECT_EQ(audio_.Features(AudioFlow::kPlayback).values, (std::array<int32_t, 3>{1, 2, 3}));

  page_.SetValue(hc::kMicInSlider, 37);
  audio_.SetMicLevel();
  page_.SetValue(hc::kMicMonitorSlider, 5);
  audio_.SetMonitorLevel();
  audio_.ToggleMicMute();
  audio_.ToggleMonitorMute();
  page_.SetSelected(hc::kMagicEnableOption, true);
  audio_.SetVoiceChangerEnabled();
  audio_.SelectVoice(2);
  audio_.SelectEqPreset(3);
  audio_.SetEqBand(7);

  std::set<std::string> seen;
  for (const LoggedCall& call : Calls()) {
    SCOPED_TRACE(call.name);
    if (call.name != "GetSupportFeature") {
      const bool playback = audio_property::FlowOf(call.name) == AudioFlow::kPlayback;
      EXPECT_EQ(call.endpoint, playback ? kPlaybackId : kRecordingId);
    }
    seen.insert(call.name);
  }
  for (const std::string& name : HeadsetProperties()) EXPECT_TRUE(seen.contains(name)) << name;
  EXPECT_TRUE(seen.contains("GetSupportFeature"));

  // The microphone level travelled as a float word with the channel beside it.
  bool scalarSeen = false;
  for (const LoggedCall& call : Calls()) {
    // Writes whose first word is 0 are skipped, leaving the level write. Its float word must
    // decode to 0.37, from the slider at 37.
    if (call.name == "VolumeScalarControl" && call.write == 1 && call.first != 0) {
      EXPECT_EQ(WordScalar(call.first), 0.37f);
      EXPECT_EQ(call.second, kAllChannels);
      scalarSeen = true;
    }
  }
  EXPECT_TRUE(scalarSeen);
  // The VolumeControl reply -6.5 is shown with two decimals.
  EXPECT_EQ(page_.GetText(hc::kMicInLevelText), "-6.50");
  EXPECT_EQ(properties_.BackendFor("EQ_Slider4"), "library");
  EXPECT_TRUE(audio_.UnservedControls().empty());
}

// An init value of 3 and a three-item feature list are each reported, yet the endpoints are still
// used; the MuteControl reply 1 reads as micInSelect 0.
TEST_F(ConfLibTest, InitFailureAndShortFeatureListAreReportedAndTheStartGoesOn) {
  ASSERT_TRUE(library_.Load(TR40_FAKE_CONFLIB));
  Script(
      "init 3\nplayback 101 1 0 1\nrecording 200 2 0 1\nreply 200 GetSupportFeature 1,0,0\n"
      "reply 200 MuteControl 1\n");
  audio_.StartAudio(&library_);
  EXPECT_EQ(host_.failures, (std::vector<std::string>{"ConfLibInit called failed!", "UpdateAPOAvailable failed!"}));
  EXPECT_TRUE(audio_.AudioStarted());
  EXPECT_EQ(audio_.Settings().micInSelect, 0);  // the state was still read
}

// Without a playback endpoint the start stops before any property is asked, the feature query
// included.
TEST_F(ConfLibTest, WithoutPlaybackEndpointsNothingIsAsked) {
  ASSERT_TRUE(library_.Load(TR40_FAKE_CONFLIB));
  Script("recording 200 2 0 1\n");
  audio_.StartAudio(&library_);
  EXPECT_FALSE(audio_.AudioStarted());
  EXPECT_TRUE(Calls().empty());
}

// Drives every operation; none may reach anything or crash.
void DriveEverything(HeadsetAudio& audio, HeadlessPage& page) {
  page.SetValue(hc::kMicInSlider, 40);
  audio.SetMicLevel();
  audio.SetMonitorLevel();
  audio.ToggleMicMute();
  audio.ToggleMonitorMute();
  for (int n = 0; n <= 14; ++n) audio.SelectEqPreset(n);
  audio.SetEqBand(1);
  page.SetText(hc::kCustomEqEdit, "Mine");
  audio.SaveCustomEq();
  audio.SelectCustomEq(0);
  audio.DeleteCustomEq();
  page.SetSelected(hc::kMagicEnableOption, true);
  audio.SetVoiceChangerEnabled();
  audio.SelectVoice(4);
  audio.ReadAudioState();
  audio.RefreshPage();
}

// A missing file, a bare library name and an empty path all fail to load. An unloaded library
// inits to false and lists no endpoints, so the start fails without reporting, and every property,
// read or written, finds no backend.
TEST_F(ConfLibTest, MissingLibraryFailsEveryPropertyQuietly) {
  EXPECT_FALSE(library_.Load(dir_.path() / "SDK" / "x86_64" / "libosConfLib.so"));
  EXPECT_FALSE(library_.IsLoaded());
  EXPECT_FALSE(library_.Load("libc.so.6"));  // a bare name is no search of the system's folders
  EXPECT_FALSE(library_.Load(""));
  EXPECT_FALSE(library_.Init());
  EXPECT_TRUE(library_.Endpoints(AudioFlow::kPlayback).empty());
  audio_.StartAudio(&library_);
  EXPECT_FALSE(audio_.AudioStarted());
  EXPECT_TRUE(host_.failures.empty());
  page_.SetValue(hc::kMicInSlider, 40);
  DriveEverything(audio_, page_);

  for (const std::string& name : HeadsetProperties()) {
    EXPECT_EQ(properties_.BackendFor(name), "") << name;
    EXPECT_FALSE(properties_.Read(name)) << name;
    EXPECT_FALSE(properties_.Write(name, {1, 0})) << name;
  }
  // The microphone's record changes only with the headset; the equaliser's does anyway.
  EXPECT_EQ(audio_.Settings().micInValue, 0);
  EXPECT_EQ(audio_.Settings().magicType, 4);
  const std::vector<std::string> unserved = audio_.UnservedControls();
  EXPECT_EQ(unserved.size(), 4u + 13u + 10u + 5u + 2u + 4u);
  EXPECT_FALSE(page_.IsEnabled(hc::kMicInSlider));
  EXPECT_FALSE(page_.IsEnabled(hc::EqSlider(10)));
}

// A library with ConfLibInit but no PropertyControl still lists endpoints, so the start succeeds,
// yet no property finds a backend.
TEST_F(ConfLibTest, LibraryWithoutPropertyControlServesNothing) {
  ASSERT_TRUE(library_.Load(TR40_FAKE_CONFLIB_PARTIAL));
  EXPECT_TRUE(library_.Has("ConfLibInit"));
  EXPECT_FALSE(library_.Has("PropertyControl"));
  Script(Headset());
  audio_.StartAudio(&library_);
  EXPECT_TRUE(audio_.AudioStarted());  // the endpoints are there, their properties are not
  DriveEverything(audio_, page_);
  EXPECT_EQ(properties_.BackendFor("MuteControl"), "");
  EXPECT_FALSE(properties_.Read("GetSupportFeature"));
}

// Each flow's count of 4000000000 is held at kMaxEndpoints, and the headset's scripted endpoints
// are still chosen over the unfilled slots. Trailing text, a lone "-", INT32_MIN for the voice and
// 1e308 for the level are all refused. So the settings loaded from the record stay as they were,
// and the level text stays empty.
TEST_F(ConfLibTest, GarbageAnswersAreRefused) {
  ASSERT_TRUE(library_.Load(TR40_FAKE_CONFLIB));
  Script("count 0 4000000000\ncount 1 4000000000\n" + Headset() +
         "garbage 200 MuteControl\ngarbage 200 VolumeScalarControl\ngarbage 101 EQ_Slider1\n"
         "reply 200 AAVolumeScalarControl 0.4 dB\nreply 200 AAMuteControl -\n"
         "reply 200 MagicVoice_Selection -2147483648\nreply 200 VolumeControl 1e308\n");
  library_.Init();
  EXPECT_EQ(library_.Endpoints(AudioFlow::kPlayback).size(), ConfLib::kMaxEndpoints);

  record_.SetHeadsetSettings({0, 2, 1, -1, 1, 55, 1, 45});
  audio_.LoadFromRecord();
  audio_.StartAudio(&library_);
  ASSERT_TRUE(audio_.AudioStarted());
  EXPECT_EQ(properties_.Endpoints().playback->id, kPlaybackId);  // the unfilled ones are never chosen

  EXPECT_EQ(audio_.Settings(), (HeadsetSettings{0, 2, 1, -1, 1, 55, 1, 45}));
  EXPECT_EQ(page_.GetText(hc::kMicInLevelText), "");
  // A garbage read counts as a failed one: the property is reset.
  bool muteReset = false;
  for (const LoggedCall& call : Calls()) muteReset |= call.name == "MuteControl" && call.write == 1;
  EXPECT_TRUE(muteReset);
}

// With both backends, the library answers every name it serves and the table backend is never
// called.
TEST_F(ConfLibTest, TheLibraryComesFirstAndTheMixerStandsInWithoutIt) {
  test::TableBackend alsa("alsa");
  alsa.served = {"VolumeScalarControl", "VolumeControl", "MuteControl"};
  alsa.replies = {{"MuteControl", "0"}, {"VolumeScalarControl", "0.25"}};
  AudioProperties both({&library_, &alsa});
  HeadsetAudio audio(record_, page_, host_, both);

  ASSERT_TRUE(library_.Load(TR40_FAKE_CONFLIB));
  Script(Headset());
  audio.StartAudio(&library_);
  for (const char* name : {"MuteControl", "VolumeScalarControl", "EQ_Slider1"}) {
    EXPECT_EQ(both.BackendFor(name), "library") << name;
  }
  EXPECT_TRUE(alsa.calls.empty());

  // No library: the mixer serves its properties on the host's own endpoint.
  ASSERT_FALSE(library_.Load(dir_.path() / "none.so"));
  // The failed Load leaves the library unloaded. This start therefore falls back to the host's own
  // recording endpoint with no playback one, where the table backend answers its three microphone
  // names.
  audio.StartAudio(&library_);
  ASSERT_TRUE(audio.AudioStarted());
  EXPECT_EQ(both.Endpoints().recording, kHostRecordingEndpoint);
  EXPECT_FALSE(both.Endpoints().playback);
  EXPECT_EQ(both.BackendFor("MuteControl"), "alsa");
  EXPECT_EQ(both.BackendFor("AAMuteControl"), "");
  EXPECT_EQ(both.BackendFor("EQ_Slider1"), "");
  // The scalar reply 0.25 becomes micInValue 25, and the mute reply 0 gives micInSelect 1.
  EXPECT_EQ(audio.Settings().micInValue, 25);
  EXPECT_EQ(audio.Settings().micInSelect, 1);

  page_.SetValue(hc::kMicInSlider, 37);
  audio.SetMicLevel();
  EXPECT_EQ(alsa.WrittenValues("VolumeScalarControl").back(), ScalarWord(0.37f));
  EXPECT_EQ(alsa.calls.back().endpoint, kHostRecordingEndpoint.id);
  const std::vector<std::string> unserved = audio.UnservedControls();
  // The microphone slider is served through the table backend; the monitor slider by nothing.
  EXPECT_EQ(std::count(unserved.begin(), unserved.end(), std::string(hc::kMicInSlider)), 0);
  EXPECT_EQ(std::count(unserved.begin(), unserved.end(), std::string(hc::kMicMonitorSlider)), 1);
}

}  // namespace
}  // namespace tr40
