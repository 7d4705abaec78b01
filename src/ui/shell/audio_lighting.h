#pragma once

#include <QObject>
#include <QTimer>
#include <array>
#include <cstdint>
#include <memory>
#include <set>
#include <vector>

#include "core/editors/audio_light_styles.h"
#include "ui/lib/notify_bridge.h"

namespace tr40 {
class CBrenvikUSBDevice;
}

namespace tr40::ui {

class AudioRecorderLink;
class MainWindow;

// The window's part of the music-reactive lighting: the colour groups of
// "AudioFile.json" and their dialog, the link to the sound recorder program,
// the level graph of the keyboards' lighting editors, and the watch for a
// keyboard entering a music-reactive effect, which starts the recorder.
class AudioLighting : public QObject {
  Q_OBJECT
 public:
  // The lighting editor's group with the music settings button and the
  // level graph; shown while the page's keyboard plays effect 29 or 30.
  static constexpr const char* kMusicGroup = "music_setting_layout";
  static constexpr const char* kGraph = "audio_level_graph";
  // How long after the window's start the recorder is first looked for.
  static constexpr int kRecorderStartMs = 100;
  static constexpr int kFollowUpMs = 500;

  explicit AudioLighting(MainWindow& window);
  ~AudioLighting() override;

  // LoadAudioLightStyles, and 100 ms later the recorder link: on the session
  // bus, and only when this copy owns the window's bus name (the recorder
  // talks to that copy only; a picture run or a test does not).
  void Start();
  // The stop sequence (after the window's threads have stopped).
  void Stop();
  // Tests and tools: this link instead of the session bus's (started at once
  // when Start has run).
  void UseRecorderLink(std::unique_ptr<AudioRecorderLink> link);
  AudioRecorderLink* Link() const { return link_.get(); }

  // "music_setting_btn": EditAudioLight.
  void EditAudioLight();
  // Part of restoring a device's defaults: the shipped colour groups.
  void ResetAudioLight();
  // "R_light_slider", "G_light_slider", "B_light_slider": commands 6, 7 and
  // 8 with the slider's value, shown in "R_light_label" (…) as "R %d".
  // False for any other notification.
  bool OnLightSlider(const Notification& note);

  // After anything that may have changed a device's light effect: starts
  // the recorder when a keyboard has just entered a music-reactive effect,
  // and shows the music group on the pages of the keyboards in one.
  void Refresh();
  // After work the devices handed over: Refresh now, and once more a moment
  // later, when a re-read the work asked for (a keyboard that changed its
  // effect by itself) has run.
  void DeviceWorkDone();
  // A spectrum frame for the graph of the selected page.
  void Frame(const std::vector<int32_t>& values);
  // The open dialog's texts after a language switch.
  void Retranslate();

  AudioLightFile& File() { return file_; }

 private:
  void StartLink();
  void SendColour();
  // The light level sliders of every page show levels_.
  void ShowLightLevels();

  MainWindow& window_;
  AudioLightFile file_;
  std::unique_ptr<AudioRecorderLink> link_;
  QTimer startTimer_;
  QTimer followUp_;
  // The red, green and blue the recorder lights with, as last sent.
  std::array<int, 3> levels_{255, 255, 255};
  bool started_ = false;
  bool stopped_ = false;
  // The keyboards in a music-reactive effect at the last Refresh.
  std::set<const CBrenvikUSBDevice*> inEffect_;
};

}  // namespace tr40::ui
