// The mouse pad's and the headset's page layouts hold every control their
// models and the window look up, and their texts exist in every language.
#include <gtest/gtest.h>

#include <QWidget>
#include <functional>
#include <memory>
#include <set>

#include "core/app/folders.h"
#include "core/app/language.h"
#include "core/app/language_config.h"
#include "core/devices/headless_page.h"
#include "core/devices/headset/headset_device.h"
#include "core/devices/pad/mouse_pad_device.h"
#include "core/editors/headset_audio/headset_controls.h"
#include "support/temp_dir.h"
#include "ui/devices/device_page.h"

namespace tr40::test {
namespace {

namespace hc = headset_controls;

// The names a model touches while it builds and shows its page.
std::set<std::string> NamesTheModelUses(CBrenvikMousePadDevice& device, const char* dataName) {
  // The recorder has to be attached before InitPage, and DataName has to be set before InitPage
  // and LoadProfile, or the build and refresh calls would not be logged for this model.
  HeadlessPage recorder;
  device.SetPage(&recorder);
  device.DataName = dataName;
  device.InitPage();
  device.LoadProfile();
  device.RefreshPage();
  std::set<std::string> used;
  // Each log entry is split on spaces and its second word is taken as a control name. An entry
  // with fewer than two words adds nothing. A second word that parses as an integer, such as "3",
  // is skipped, so numeric arguments are never counted as names.
  for (const std::string& entry : recorder.Log()) {
    const QStringList words = QString::fromStdString(entry).split(QLatin1Char(' '));
    bool number = false;
    if (words.size() >= 2) words[1].toInt(&number);
    if (words.size() >= 2 && !number) used.insert(words[1].toStdString());
  }
  return used;
}

// Every control the headset's sound side and the window's routing name.
std::set<std::string> HeadsetControls() {
  // These are names that the headset's sound controls and the window's routing look up, and that
  // the recorded calls need not touch. A set is used so that a name also logged by the model
  // counts only once.
  std::set<std::string> names = {std::string(hc::kCustomEqLayout),
                                 std::string(hc::kCustomEqCombo),
                                 std::string(hc::kCustomEqEdit),
                                 std::string(hc::kEqSaveButton),
                                 std::string(hc::kEqDeleteButton),
                                 std::string(hc::kMicInOption),
                                 std::string(hc::kMicInSlider),
                                 std::string(hc::kMicMonitorOption),
                                 std::string(hc::kMicMonitorSlider),
                                 std::string(hc::kMicInLevelText),
                                 std::string(hc::kMicMonitorLevelText),
                                 std::string(hc::kMagicEnableOption),
                                 std::string(hc::kMagicOptionLayout),
                                 "6533_audio_note",
                                 "magic_audio_note",
                                 "Voice6533ControlItem",
                                 "MagicControlItem"};
  // All three loops are 1-based and inclusive, so kEqBandCount bands give EqSlider(1) through
  // EqSlider(kEqBandCount).
  for (int n = 1; n <= kCustomEqType; ++n) names.insert(hc::EqOption(n));
  for (int b = 1; b <= kEqBandCount; ++b) names.insert(hc::EqSlider(b));
  for (int v = 1; v <= HeadsetAudio::kVoiceCount; ++v) names.insert(hc::MagicOption(v));
  return names;
}

// For each page, takes the names the model touched, adds the names the window and the sound side
// look up, and checks that every one of them is a control of the loaded layout.
TEST(SkinFiles, PadAndHeadsetPagesHaveEveryControlTheirModelsUse) {
  // A layout path, the DataName given to the model, a factory for the model, the number of lights
  // drawn, the least number of names the model must touch, and any names it does not touch but
  // others look up.
  struct Page {
    const char* layout;
    const char* dataName;
    std::function<std::unique_ptr<CBrenvikMousePadDevice>()> make;
    int leds;
    size_t touched;  // at least this many names the model touches itself
    std::set<std::string> extra;
  };
  // The headset is made as a CBrenvikRA6533Device and held through the pad's base pointer. Its
  // threshold is 40 names against the pad's 4, and only the headset adds HeadsetControls().
  const Page pages[] = {
      {"XML\\DeviceXml\\mousepaddevice.xml",
       "MousePad",
       [] { return std::make_unique<CBrenvikMousePadDevice>(); },
       15,
       4,
       {}},
      {"XML\\DeviceXml\\ra6533device.xml", "HD",
       [] { return std::make_unique<CBrenvikRA6533Device>(nullptr, "/nonexistent/libosConfLib.so"); }, 13, 40,
       HeadsetControls()},
  };
  // Each page gets a new temporary data home, so any profile the model loads or writes stays in
  // that folder; the override is cleared once the model is gone.
  for (const Page& p : pages) {
    TempDir home;
    SetDataHomeOverride(home.path());
    // The lambda ends the device's lifetime before the override is cleared, so anything it does
    // while being destroyed still uses the temporary home.
    std::set<std::string> used = [&] {
      std::unique_ptr<CBrenvikMousePadDevice> device = p.make();
      return NamesTheModelUses(*device, p.dataName);
    }();
    SetDataHomeOverride({});
    // Without a minimum, a recorder that logged nothing would leave only fixed names to check, and
    // the page could pass without the model being tested.
    ASSERT_GE(used.size(), p.touched) << p.layout;
    used.insert(p.extra.begin(), p.extra.end());
    // This adds light_0 through light_{leds-1}, so the pad's 15 gives light_0 through light_14.
    for (int n = 0; n < p.leds; ++n) used.insert("light_" + std::to_string(n));
    // These are names the window's own code looks up on every device page, whatever the model.
    for (const char* name : {"LightControlItem", "DeviceProfileItem", "device_profile_combo", "profile_fun_spread_btn",
                             "device_add_btn", "default_btn", "light_combo_modeSelect", "deng_light_slider"}) {
      used.insert(name);
    }

    ui::DevicePage page(p.layout);
    // A layout that fails to load stops the whole test, including any pages later in the list.
    ASSERT_TRUE(page.Loaded()) << page.LoadError().toStdString();
    // All missing names are collected so that a single failure message lists every one of them for
    // this layout.
    QStringList missing;
    for (const std::string& name : used) {
      if (!page.View().HasControl(name)) missing << QString::fromStdString(name);
    }
    EXPECT_TRUE(missing.isEmpty()) << p.layout << " lacks " << missing.join(", ").toStdString();
  }
}

// Texts the headset's window code shows by itself.
TEST(SkinFiles, HeadsetTextsOfTheCodeExistInEveryLanguage) {
  // These keys are shown by the headset window code itself, so a scan of the layouts would not
  // find them.
  const char* const keys[] = {"headset_audio_unserved_title", "headset_audio_unserved_text", "headset_audio_note_none",
                              "headset_audio_note_some"};
  const LanguageConfig config = LanguageConfig::Read(LanguageConfig::DefaultPath());
  // At least two languages are required, so that an empty or broken language list cannot pass.
  ASSERT_GE(config.Count(), 2);
  for (const LanguageEntry& language : config.Entries()) {
    LanguageTable table;
    ASSERT_TRUE(table.Load(DefaultDataFolder() / language.file)) << language.file;
    // EXPECT rather than ASSERT, so that every missing key in every language is reported in one
    // run.
    for (const char* key : keys) EXPECT_TRUE(table.Has(key)) << language.file << ": " << key;
  }
}

}  // namespace
}  // namespace tr40::test
