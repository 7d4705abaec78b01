/*
 * Checks the ALSA mixer side of the headset audio. Mixer controls are chosen by name, and a USB
 * card's number is found in a folder of card folders. AlsaMixerBackend answers microphone and
 * monitoring properties on a kind-2 endpoint through a MixerAccess. Here that MixerAccess is
 * MemoryMixer, which lives in memory. The fixture keeps a pointer to it after handing it to the
 * backend, so every write can be checked against the stored volume and switch.
 */
#include "core/editors/headset_audio/alsa_mixer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "support/temp_dir.h"

namespace tr40 {
namespace {

using Dir = MixerDirection;

// A control list by name and capabilities: "V" playback volume, "S"
// playback switch, "v" capture volume, "s" capture switch.
std::vector<MixerControlInfo> Controls(const std::vector<std::pair<const char*, const char*>>& list) {
  std::vector<MixerControlInfo> controls;
  for (const auto& [name, caps] : list) {
    const std::string c = caps;
    controls.push_back({name, c.find('V') != std::string::npos, c.find('S') != std::string::npos,
                        c.find('v') != std::string::npos, c.find('s') != std::string::npos});
  }
  return controls;
}

std::optional<MixerRef> Ref(size_t control, Dir direction) { return MixerRef{control, direction}; }

// As these cases read, each expected choice holds the microphone volume, the microphone switch,
// the monitor level and the monitor switch. An exact "Mic" beats names that merely contain it. A
// sidetone control beats the microphone's own playback side for the level. A plain "Capture"
// control is the last resort. Slots may come from different controls or stay empty.
TEST(AlsaMixerTest, ChoosesMicrophoneAndSidetoneControlsByName) {
  struct Case {
    const char* label;
    std::vector<std::pair<const char*, const char*>> controls;
    MixerChoice expected;
  };
  const Case cases[] = {
      {"USB headset: mic mixed into the output",
       {{"Headphone", "VS"}, {"PCM", "VS"}, {"Mic", "VSvs"}, {"Auto Gain Control", "S"}},
       {Ref(2, Dir::kCapture), Ref(2, Dir::kCapture), Ref(2, Dir::kPlayback), Ref(2, Dir::kPlayback)}},
      {"a sidetone control beats the mic's playback side",
       {{"Mic", "VSvs"}, {"Sidetone", "V"}, {"Headphone", "VS"}},
       {Ref(0, Dir::kCapture), Ref(0, Dir::kCapture), Ref(1, Dir::kPlayback), Ref(0, Dir::kPlayback)}},
      {"capture-only mic, named with its direction",
       {{"Speaker", "VS"}, {"Mic Capture", "vs"}, {"Side Tone", "VS"}},
       {Ref(1, Dir::kCapture), Ref(1, Dir::kCapture), Ref(2, Dir::kPlayback), Ref(2, Dir::kPlayback)}},
      {"exact name first, wherever it stands",
       {{"Headset Mic", "v"}, {"Mic Capture", "vs"}, {"Mic", "v"}},
       {Ref(2, Dir::kCapture), Ref(1, Dir::kCapture), std::nullopt, std::nullopt}},
      {"a plain capture control as the last resort",
       {{"PCM", "VS"}, {"Capture", "vs"}, {"Auto Gain Control", "s"}},
       {Ref(1, Dir::kCapture), Ref(1, Dir::kCapture), std::nullopt, std::nullopt}},
      {"outputs only", {{"Headphone", "VS"}, {"PCM", "VS"}, {"Master", "V"}}, {}},
      {"sidetone on the capture side",
       {{"Sidetone", "v"}},
       {std::nullopt, std::nullopt, Ref(0, Dir::kCapture), std::nullopt}},
      {"nothing", {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(ChooseMixerControls(Controls(c.controls)), c.expected);
  }
}

// Cards are folders named "card" plus a number, each holding a "usbid" file of vid:pid in hex.
// Case does not matter, and a folder whose suffix is not a number is skipped. Of two matches the
// lower number wins, compared as numbers since "card10" sorts before "card2" as text. A missing
// folder gives no card.
TEST(AlsaMixerTest, FindsTheCardByItsUsbIds) {
  test::TempDir root;
  const auto card = [&](const std::string& name, const std::string& usbid) {
    std::filesystem::create_directories(root.path() / name);
    if (!usbid.empty()) std::ofstream(root.path() / name / "usbid") << usbid;
  };
  card("card0", "");  // not a USB card
  card("card10", "0c76:1630\n");
  card("card2", "0C76:1630\n");  // upper case reads the same; the lower number wins
  card("cards", "0c76:1630\n");
  card("card3", "046d:0a44\n");
  EXPECT_EQ(FindUsbSoundCard(0x0C76, 0x1630, root.path()), 2);
  EXPECT_EQ(FindUsbSoundCard(0x046D, 0x0A44, root.path()), 3);
  EXPECT_EQ(FindUsbSoundCard(0x1234, 0x5678, root.path()), std::nullopt);
  EXPECT_EQ(FindUsbSoundCard(0x0C76, 0x1630, root.path() / "missing"), std::nullopt);

  // Rejected forms: no colon, a fifth digit, another separator, a non-hex digit and empty text.
  for (const char* bad : {"0c76", "0c76:16300", "0c76-1630", "zz76:1630", ""}) EXPECT_FALSE(ParseUsbId(bad)) << bad;
}

// Card -1 and card 99 are expected to open no mixer, so a backend whose finder returns 99 serves
// nothing.
TEST(AlsaMixerTest, ACardThatIsNotThereOpensNoMixer) {
  EXPECT_EQ(OpenAlsaMixer(-1), nullptr);
  EXPECT_EQ(OpenAlsaMixer(99), nullptr);
  const auto backend = AlsaMixerBackend::ForUsbCard(0x0C76, 0x1630, [](uint16_t, uint16_t) { return 99; });
  EXPECT_FALSE(backend->Serves(AudioEndpoint{0, 2, 0, 1}, "MuteControl"));
}

// A mixer in memory: one volume and switch per control and direction.
class MemoryMixer final : public MixerAccess {
 public:
  // One direction of one control. raw is the volume's step range, db an optional range in
  // hundredths of a dB, volume the current step, and on the switch, where on means not muted.
  struct Side {
    Range raw{0, 31};
    std::optional<Range> db;
    long volume = 0;
    bool on = true;
  };
  std::vector<MixerControlInfo> controls;
  std::map<std::pair<size_t, Dir>, Side> sides;

  std::vector<MixerControlInfo> Controls() const override { return controls; }
  std::optional<Range> VolumeRange(const MixerRef& r) override { return At(r).raw; }
  std::optional<long> Volume(const MixerRef& r) override { return At(r).volume; }
  bool SetVolume(const MixerRef& r, long raw) override {
    At(r).volume = raw;
    return true;
  }
  std::optional<Range> DbRange(const MixerRef& r) override { return At(r).db; }
  // Maps the step linearly onto the dB range with integer division. At step 16 of 0..31 over
  // -1200..3000 this is -1200 + 16 × 4200 / 31 = -1200 + 2167 = 967.
  std::optional<long> VolumeDb(const MixerRef& r) override {
    Side& s = At(r);
    if (!s.db) return std::nullopt;
    return s.db->minimum +
           (s.volume - s.raw.minimum) * (s.db->maximum - s.db->minimum) / (s.raw.maximum - s.raw.minimum);
  }
  bool SetVolumeDb(const MixerRef& r, long centiDb) override {
    Side& s = At(r);
    s.volume =
        s.raw.minimum + (centiDb - s.db->minimum) * (s.raw.maximum - s.raw.minimum) / (s.db->maximum - s.db->minimum);
    return true;
  }
  std::optional<bool> Switch(const MixerRef& r) override { return At(r).on; }
  bool SetSwitch(const MixerRef& r, bool on) override {
    At(r).on = on;
    return true;
  }
  // operator[] creates a default Side for any control and direction not set up, so such a side
  // reads as steps 0..31, volume 0, switch on.
  Side& At(const MixerRef& r) { return sides[{r.control, r.direction}]; }
};

class AlsaBackendTest : public ::testing::Test {
 protected:
  // Mic at index 1 has a capture side with a dB scale at step 16 and a playback side switched off.
  // Sidetone at index 2 has a playback side of steps 0..8 with no dB scale, at step 4. The backend
  // owns the mixer; mixer_ stays valid only while backend_ lives.
  AlsaBackendTest() {
    auto owned = std::make_unique<MemoryMixer>();
    mixer_ = owned.get();
    mixer_->controls = Controls({{"PCM", "VS"}, {"Mic", "VSvs"}, {"Sidetone", "V"}});
    mixer_->sides[{1, Dir::kCapture}] = {{0, 31}, MixerAccess::Range{-1200, 3000}, 16, true};
    mixer_->sides[{2, Dir::kPlayback}] = {{0, 8}, std::nullopt, 4, true};
    mixer_->sides[{1, Dir::kPlayback}] = {{0, 31}, std::nullopt, 0, false};
    backend_ = std::make_unique<AlsaMixerBackend>(std::move(owned));
  }
  std::optional<std::string> Read(std::string_view property) { return backend_->Read(kMic, property, {}); }

  // An endpoint of kind 2 with id 0, the kind the backend serves.
  static constexpr AudioEndpoint kMic{0, 2, 0, 1};
  MemoryMixer* mixer_;
  std::unique_ptr<AlsaMixerBackend> backend_;
};

// Twelve names are served, six for the microphone and six with the AA prefix for monitoring, and
// only on kind 2. A backend without a mixer, or one built for a card that is not found, serves
// nothing and fails every read and write.
TEST_F(AlsaBackendTest, ServesTheMicrophonePropertiesOnARecordingEndpointOnly) {
  for (const char* property :
       {"VolumeControl", "VolumeScalarControl", "MuteControl", "GetMaxVol", "GetMinVol", "GetVolStep",
        "AAVolumeControl", "AAVolumeScalarControl", "AAMuteControl", "GetAAMaxVol", "GetAAMinVol", "GetAAVolStep"}) {
    EXPECT_TRUE(backend_->Serves(kMic, property)) << property;
    EXPECT_FALSE(backend_->Serves(AudioEndpoint{0, 1, 0, 1}, property)) << property;
  }
  for (const char* property : {"EQ_Slider1", "Enable_MAGICVOICE", "GetSupportFeature", "Volume"}) {
    EXPECT_FALSE(backend_->Serves(kMic, property)) << property;
  }
  AlsaMixerBackend none(nullptr);
  EXPECT_FALSE(none.Serves(kMic, "VolumeControl"));
  EXPECT_FALSE(none.Read(kMic, "VolumeControl", {}));
  EXPECT_FALSE(none.Write(kMic, "MuteControl", {1, 0}));

  const auto unfound = AlsaMixerBackend::ForUsbCard(0x0C76, 0x1630, [](uint16_t, uint16_t) { return std::nullopt; });
  EXPECT_FALSE(unfound->Serves(kMic, "MuteControl"));
}

// Step 16 reads as 967 hundredths of a dB, "9.67". The step size is 4200 / 31 = 135.5 hundredths,
// "1.35", and the scalar is 16 / 31 = 0.5161. Writes go the other way: 0.37 × 31 = 11.47 gives
// step 11, 7.0 is held at 31, and a dB write of -12.0 lands on step 0. NaN and read-only names
// fail. Mute is the switch inverted.
TEST_F(AlsaBackendTest, LevelsScalarsAndMute) {
  // Capture: 0..31 over -12.00..30.00 dB, at 16.
  EXPECT_EQ(Read("VolumeControl"), "9.67");
  EXPECT_EQ(Read("GetMaxVol"), "30.00");
  EXPECT_EQ(Read("GetMinVol"), "-12.00");
  EXPECT_EQ(Read("GetVolStep"), "1.35");
  EXPECT_EQ(Read("VolumeScalarControl"), "0.5161");
  EXPECT_EQ(Read("MuteControl"), "0");

  EXPECT_TRUE(backend_->Write(kMic, "VolumeScalarControl", {ScalarWord(0.37f), kAllChannels}));
  EXPECT_EQ(mixer_->At({1, Dir::kCapture}).volume, 11);  // 0.37 of 31 steps
  EXPECT_TRUE(backend_->Write(kMic, "VolumeScalarControl", {ScalarWord(7.0f), 0}));
  EXPECT_EQ(mixer_->At({1, Dir::kCapture}).volume, 31);
  EXPECT_FALSE(backend_->Write(kMic, "VolumeScalarControl", {ScalarWord(std::nanf("")), 0}));
  EXPECT_TRUE(backend_->Write(kMic, "VolumeControl", {ScalarWord(-12.0f), 0}));
  EXPECT_EQ(mixer_->At({1, Dir::kCapture}).volume, 0);
  EXPECT_FALSE(backend_->Write(kMic, "GetMaxVol", {0, 0}));

  EXPECT_TRUE(backend_->Write(kMic, "MuteControl", {1, 0}));
  EXPECT_FALSE(mixer_->At({1, Dir::kCapture}).on);
  EXPECT_EQ(Read("MuteControl"), "1");

  // Monitoring: the Sidetone level (no dB scale: raw steps), the mic's
  // playback switch for its mute.
  EXPECT_EQ(Read("AAVolumeControl"), "4.00");
  EXPECT_EQ(Read("GetAAVolStep"), "1.00");
  EXPECT_EQ(Read("AAVolumeScalarControl"), "0.5000");
  EXPECT_EQ(Read("AAMuteControl"), "1");
  EXPECT_TRUE(backend_->Write(kMic, "AAMuteControl", {0, 0}));
  EXPECT_TRUE(mixer_->At({1, Dir::kPlayback}).on);
  EXPECT_TRUE(backend_->Write(kMic, "AAVolumeScalarControl", {ScalarWord(0.25f), 0}));
  EXPECT_EQ(mixer_->At({2, Dir::kPlayback}).volume, 2);
}

// A range with equal ends leaves nothing to scale over, so level and scalar reads and scalar
// writes all fail.
TEST_F(AlsaBackendTest, AControlWithoutARangeFails) {
  mixer_->At({1, Dir::kCapture}).raw = {5, 5};
  EXPECT_FALSE(Read("VolumeScalarControl"));
  EXPECT_FALSE(Read("VolumeControl"));
  EXPECT_FALSE(backend_->Write(kMic, "VolumeScalarControl", {ScalarWord(0.5f), 0}));
}

}  // namespace
}  // namespace tr40
