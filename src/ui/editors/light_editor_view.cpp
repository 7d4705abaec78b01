/*
 * Fills the lighting editor's lists and slider ranges from what the device model provides. The
 * LightEditor and AudioLightEditor members do the editing over the same page. The constructor
 * looks up the mode combo and both sliders only when light_combo_modeSelect exists, so Present()
 * tells whether the page has a light editor. SetLightModes runs on every refresh but rebuilds the
 * mode list only when the names change. SetDeviceKind always passes the kind on, and fills the
 * keyboard-only lists just once.
 */
#include "ui/editors/light_editor_view.h"

#include <QComboBox>
#include <QListView>
#include <QSlider>

#include "core/editors/light_layout.h"
#include "ui/lib/notify_bridge.h"
#include "ui/lib/qt_page_view.h"
#include "ui/lib/ui_language.h"

namespace tr40::ui {

LightEditorView::LightEditorView(QtPageView& page) : editor_(page), audio_(page), page_(page) {
  ControlTree& controls = page.Controls();
  if (controls.Find(QStringLiteral("light_combo_modeSelect")) == nullptr) return;
  modes_ = controls.Require<QComboBox>(QStringLiteral("light_combo_modeSelect"));
  brightness_ = controls.Require<QSlider>(QStringLiteral("deng_light_slider"));
  speed_ = controls.Require<QSlider>(QStringLiteral("deng_speed_slider"));
}

void LightEditorView::SetLightModes(const std::vector<std::string>& names, const std::vector<bool>& visible,
                                    int brightnessMax, int speedMax) {
  if (modes_ == nullptr) return;
  {
    ProgramChange quiet(modes_);
    // Every page refresh hands the lists over; only a changed list is rebuilt.
    if (names != names_) {
      names_ = names;
      // The chosen index survives a rebuild while it is still in range; item 6 of a new five-item
      // list is cleared to -1.
      const int selected = modes_->currentIndex();
      modes_->clear();
      // The shipped modes are named by language keys.
      for (const std::string& name : names) {
        modes_->addItem(QString());
        UiLanguage::Current().SetItemKey(modes_, modes_->count() - 1, QString::fromStdString(name));
      }
      modes_->setCurrentIndex(selected < modes_->count() ? selected : -1);
    }
    if (auto* list = qobject_cast<QListView*>(modes_->view())) {
      // A row with no entry in visible, or whose entry is true, stays shown.
      for (size_t i = 0; i < names.size(); ++i) list->setRowHidden(static_cast<int>(i), i < visible.size() && !visible[i]);
    }
  }
  for (QSlider* slider : {brightness_, speed_}) {
    if (slider == nullptr) continue;
    ProgramChange quiet(slider);
    // Both sliders run from 0; only their maxima come from the device.
    slider->setRange(0, slider == brightness_ ? brightnessMax : speedMax);
  }
}

void LightEditorView::SetDeviceKind(int kind) {
  editor_.SetDeviceKind(kind);
  // The keyboard lists are filled once: later calls, or a non-keyboard kind, only reach the editor
  // above.
  if (kind != light_kind::kKeyboard || keyboardLists_) return;
  keyboardLists_ = true;
  struct List {
    const char* combo;
    const char* keyPrefix;
    int count;
  };
  // Item n of each list is the value n the light state keeps.
  for (const List& list : {List{"light_combo_ZZCCmodeSelect", "light_fixed_colour_", 4},
                           List{"light_combo_custommodeSelect", "light_custom_group_", 5},
                           List{"light_combo_audiomodeSelect", "light_audio_mode_", 7}}) {
    auto* combo = page_.Controls().Find<QComboBox>(QString::fromLatin1(list.combo));
    if (combo == nullptr) continue;
    ProgramChange quiet(combo);
    combo->clear();
    for (int i = 0; i < list.count; ++i) {
      combo->addItem(QString());
      // Keys are the prefix plus the item number; for example, the custom groups get
      // light_custom_group_0 to light_custom_group_4.
      UiLanguage::Current().SetItemKey(combo, i, QString::fromLatin1(list.keyPrefix) + QString::number(i));
    }
  }
}

}  // namespace tr40::ui
