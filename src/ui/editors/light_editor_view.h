#pragma once

#include <string>
#include <vector>

#include "core/editors/audio_light_editor.h"
#include "core/editors/light_editor.h"

class QComboBox;
class QSlider;

namespace tr40::ui {

class QtPageView;

// The lighting editor of a device page. The mode list is filled here from
// the device's lists; everything else (what each mode enables, how an edit
// changes the light) is LightEditor's, over the page's controls.
class LightEditorView {
 public:
  explicit LightEditorView(QtPageView& page);
  bool Present() const { return modes_ != nullptr; }

  // One item per mode, hidden modes kept in place so an item's index is
  // the mode; the sliders' maxima.
  void SetLightModes(const std::vector<std::string>& names, const std::vector<bool>& visible, int brightnessMax,
                     int speedMax);
  // The device kind: the keyboard's lists (fixed colours, custom colour
  // groups, music visualisers) get their entries.
  void SetDeviceKind(int kind);
  LightEditor& Editor() { return editor_; }
  // The keyboard's music colours.
  AudioLightEditor& Audio() { return audio_; }

 private:
  LightEditor editor_;
  AudioLightEditor audio_;
  QtPageView& page_;
  QComboBox* modes_ = nullptr;
  std::vector<std::string> names_;  // the mode list shown
  QSlider* brightness_ = nullptr;
  QSlider* speed_ = nullptr;
  bool keyboardLists_ = false;
};

}  // namespace tr40::ui
