/*
 * Turns notifications from the selected headset's pages into calls on its HeadsetAudio. Route
 * first requires the selected device to be a CBrenvikRA6533Device with a page, then dispatches on
 * the event name to one handler per event kind. Each handler matches the control name against
 * fixed headset_controls names or numbered families and returns true once it has acted. Selecting
 * one of the two page tabs only refreshes the notes under the pages, built from UnservedControls,
 * and is then left to the caller.
 */
#include "ui/shell/headset_commands.h"

#include <QWidget>
#include <algorithm>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "core/app/language.h"
#include "core/devices/headset/headset_device.h"
#include "core/editors/headset_audio/headset_controls.h"
#include "ui/devices/device_page.h"
#include "ui/lib/control_tree.h"
#include "ui/lib/ui_language.h"
#include "ui/shell/main_window.h"

namespace tr40::ui {
namespace {

namespace hc = headset_controls;

// Control names are plain ASCII, so the Latin-1 conversion keeps them as they are; the explicit
// size means the view needs no terminator.
QString Name(std::string_view name) { return QString::fromLatin1(name.data(), static_cast<qsizetype>(name.size())); }
bool Is(const QString& name, std::string_view expected) { return name == Name(expected); }

constexpr std::string_view kSoundTab = "6533_voice_Op_tab";
constexpr std::string_view kVoiceTab = "magic_Op_tab";

// The notes under the two pages and the controls each speaks for.
struct PageNote {
  // Object name of the note's label widget on the page.
  const char* label;
  // Control names whose presence in UnservedControls the label reports.
  std::vector<std::string> controls;
};

// Built anew on each call. The sound note covers the microphone, monitoring and equaliser controls
// plus the families 1..kCustomEqType and 1..kEqBandCount; the voice note covers the enable option,
// its layout and voices 1..kVoiceCount. The names are compared with UnservedControls, so they must
// be spelled exactly as that list spells them.
std::vector<PageNote> PageNotes() {
  PageNote sound{"6533_audio_note",
                 {std::string(hc::kMicInOption), std::string(hc::kMicInSlider), std::string(hc::kMicMonitorOption),
                  std::string(hc::kMicMonitorSlider), std::string(hc::kCustomEqLayout), std::string(hc::kCustomEqCombo),
                  std::string(hc::kCustomEqEdit), std::string(hc::kEqSaveButton), std::string(hc::kEqDeleteButton)}};
  for (int n = 1; n <= kCustomEqType; ++n) sound.controls.push_back(hc::EqOption(n));
  for (int b = 1; b <= kEqBandCount; ++b) sound.controls.push_back(hc::EqSlider(b));
  PageNote voice{"magic_audio_note", {std::string(hc::kMagicEnableOption), std::string(hc::kMagicOptionLayout)}};
  for (int v = 1; v <= HeadsetAudio::kVoiceCount; ++v) voice.controls.push_back(hc::MagicOption(v));
  return {sound, voice};
}

}  // namespace

bool HeadsetCommands::Route(const Notification& note) {
  auto* headset = dynamic_cast<CBrenvikRA6533Device*>(window_.SelectedDevice());
  DevicePage* page = window_.SelectedPage();
  // Any other device, or no page, leaves the notification to the other routers.
  if (headset == nullptr || page == nullptr) return false;
  const QString& event = note.event;
  const QString& name = note.name;
  if (event == QLatin1String("selectchanged")) {
    if (Is(name, kSoundTab) || Is(name, kVoiceTab)) {
      ShowAudioNotes(*headset, *page);
      // False, so the window still carries out the tab switch itself after the notes are updated.
      return false;
    }
    return OnSelectChanged(*headset, name);
  }
  if (event == QLatin1String("valuechanged")) return OnValueChanged(*headset, name);
  if (event == QLatin1String("itemselect")) return OnItemSelect(*headset, *page, name);
  if (event == QLatin1String("click")) return OnClick(*headset, *page, name);
  return false;
}

bool HeadsetCommands::OnSelectChanged(CBrenvikRA6533Device& headset, const QString& name) {
  HeadsetAudio& audio = headset.Audio();
  // The comma expression makes the call and then yields true; the other handlers use the same
  // form.
  if (Is(name, hc::kMicInOption)) return audio.ToggleMicMute(), true;
  if (Is(name, hc::kMicMonitorOption)) return audio.ToggleMonitorMute(), true;
  if (Is(name, hc::kMagicEnableOption)) return audio.SetVoiceChangerEnabled(), true;
  // A name from the preset family yields its index for SelectEqPreset; names outside both families
  // fall through to false.
  if (auto preset = FamilyIndex(name, Name(hc::kEqOptionPrefix))) return audio.SelectEqPreset(*preset), true;
  if (auto voice = FamilyIndex(name, Name(hc::kMagicOptionPrefix))) return audio.SelectVoice(*voice), true;
  return false;
}

bool HeadsetCommands::OnValueChanged(CBrenvikRA6533Device& headset, const QString& name) {
  HeadsetAudio& audio = headset.Audio();
  if (Is(name, hc::kMicInSlider)) return audio.SetMicLevel(), true;
  if (Is(name, hc::kMicMonitorSlider)) return audio.SetMonitorLevel(), true;
  if (auto band = FamilyIndex(name, Name(hc::kEqSliderPrefix))) return audio.SetEqBand(*band), true;
  return false;
}

bool HeadsetCommands::OnItemSelect(CBrenvikRA6533Device& headset, DevicePage& page, const QString& name) {
  if (!Is(name, hc::kCustomEqCombo)) return false;
  // The index is read back from the combo on the page, because the notification carries only the
  // control's name.
  headset.Audio().SelectCustomEq(page.View().GetIndex(hc::kCustomEqCombo));
  return true;
}

bool HeadsetCommands::OnClick(CBrenvikRA6533Device& headset, DevicePage& page, const QString& name) {
  if (Is(name, hc::kEqSaveButton)) return SaveCustomEq(headset, page), true;
  if (Is(name, hc::kEqDeleteButton)) return headset.Audio().DeleteCustomEq(), true;
  return false;
}

void HeadsetCommands::SaveCustomEq(CBrenvikRA6533Device& headset, DevicePage& page) {
  // Blanks around a name are no part of it, and a name of blanks is none.
  QtPageView& view = page.View();
  const std::string typed = view.GetText(hc::kCustomEqEdit);
  // Example: "  Rock " becomes "Rock", and "   " becomes empty. The trimmed text is written back
  // to the field before SaveCustomEq runs, which takes no name argument.
  const std::string name = QString::fromStdString(typed).trimmed().toStdString();
  if (name != typed) view.SetText(hc::kCustomEqEdit, name);
  const int result = headset.Audio().SaveCustomEq();
  // Without a name the preset chosen in the list is saved into; -1 then
  // means none is chosen, with a name that the list is full.
  const char* message = result == 1    ? "message_eq_preset_saved"
                        : result == 0  ? "message_eq_preset_name_exists"
                        : name.empty() ? "message_eq_preset_no_name"
                                       : "message_eq_preset_list_full";
  // Any result other than 1 or 0 is read as -1 here. Whether the name is empty then picks between
  // the two failure texts.
  window_.Messages().Show(message);
}

void HeadsetCommands::ShowAudioNotes(CBrenvikRA6533Device& headset, DevicePage& page) {
  const std::vector<std::string> list = headset.Audio().UnservedControls();
  // A set, so each control of a note is looked up directly; duplicates in the list do not matter.
  const std::set<std::string> unserved(list.begin(), list.end());
  for (const PageNote& note : PageNotes()) {
    QWidget* label = page.View().Controls().Find(QString::fromLatin1(note.label));
    // A skin without the label shows no note for that page.
    if (label == nullptr) continue;
    const auto count = static_cast<size_t>(std::count_if(note.controls.begin(), note.controls.end(),
                                                         [&](const std::string& c) { return unserved.count(c) != 0; }));
    // Hidden when every control is served. Otherwise the text depends on the count: if 20 controls
    // are listed, 20 unserved gives the "none" text and 5 unserved gives the "some" text.
    label->setVisible(count != 0);
    if (count == 0) continue;
    UiLanguage::Current().SetTextKey(label, count == note.controls.size() ? QStringLiteral("headset_audio_note_none")
                                                                          : QStringLiteral("headset_audio_note_some"));
  }
}

}  // namespace tr40::ui
