/*
 * Keeps the window's music-reactive lighting in step: the colour groups of the light file, the
 * red, green and blue levels shown on every keyboard page, and the recorder link. Start loads the
 * file and arms a one-shot timer for StartLink, which makes the bus link only when this process
 * owns the window's bus name. Refresh runs after device work, and once more by the follow-up
 * timer. It shows the music group on pages whose keyboard plays a host-driven effect, and tells
 * the link when such an effect is entered or all are left. levels_ is the one copy of the slider
 * levels, and ShowLightLevels pushes it to every page.
 */
#include "ui/shell/audio_lighting.h"

#include <QAbstractSlider>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusReply>
#include <QLabel>

#include "core/app/log.h"
#include "core/devices/keyboard/keyboard_device.h"
#include "core/devices/keyboard/keyboard_settings_bank.h"
#include "ui/controls/audio_level_graph.h"
#include "ui/dbus/bus_names.h"
#include "ui/devices/device_page.h"
#include "ui/lib/ui_language.h"
#include "ui/shell/audio_recorder_link.h"
#include "ui/shell/device_strip_item.h"
#include "ui/shell/main_window.h"
#include "ui/shell/music_window.h"

namespace tr40::ui {
namespace {

// Where no recorder link is (no session bus, another copy owns the window's
// name), what the dialog tells the recorder goes nowhere.
class NoRecorder final : public RecorderCommands {
 public:
  // Both commands are dropped, so the dialog runs the same way with or without a link.
  void SendColour(const AudioColour&) override {}
  void SendLevel(int, int) override {}
};

// Ties a level slider and its label to the prefix shown in the label and the recorder command its
// value is sent with.
struct LightSlider {
  const char* slider;
  const char* label;
  const char* prefix;
  int command;
};
// The order matches levels_: index 0 red, 1 green, 2 blue.
constexpr LightSlider kLightSliders[] = {
    {"R_light_slider", "R_light_label", "R", 6},
    {"G_light_slider", "G_light_label", "G", 7},
    {"B_light_slider", "B_light_label", "B", 8},
};

}  // namespace

AudioLighting::AudioLighting(MainWindow& window) : window_(window), file_(AudioLightFile::Standard()) {
  // Both timers are one-shot; restarting followUp_ in DeviceWorkDone replaces a pending refresh
  // instead of adding another.
  startTimer_.setSingleShot(true);
  connect(&startTimer_, &QTimer::timeout, this, [this] { StartLink(); });
  followUp_.setSingleShot(true);
  connect(&followUp_, &QTimer::timeout, this, [this] { Refresh(); });
}

AudioLighting::~AudioLighting() = default;

void AudioLighting::Start() {
  // Only the first call loads the file and arms the timer.
  if (started_) return;
  started_ = true;
  // The folders are those of the moment the window starts (a test's own).
  file_ = AudioLightFile::Standard();
  (void)file_.Load();
  startTimer_.start(kRecorderStartMs);
}

void AudioLighting::Stop() {
  stopped_ = true;
  startTimer_.stop();
  followUp_.stop();
  if (link_ != nullptr) link_->Stop();
}

void AudioLighting::UseRecorderLink(std::unique_ptr<AudioRecorderLink> link) {
  link_ = std::move(link);
  // When Start has run and its timer has already fired, the given link starts now; otherwise the
  // timer's StartLink will use it.
  if (started_ && !startTimer_.isActive()) StartLink();
}

void AudioLighting::StartLink() {
  if (link_ == nullptr) {
    QDBusConnection bus = QDBusConnection::sessionBus();
    QDBusConnectionInterface* names = bus.isConnected() ? bus.interface() : nullptr;
    // Without a session bus, StartLink returns before making a link or sending the colour.
    if (names == nullptr) return;
    // The recorder sends its frames to the owner of the window's name: any
    // other copy (a picture run) leaves the recorder alone.
    const QDBusReply<QString> owner = names->serviceOwner(QString::fromLatin1(kBusService));
    // A failed query counts as not owning the name.
    if (!owner.isValid() || owner.value() != bus.baseService()) {
      DebugLine("audio recorder: this copy does not own the window's bus name, the recorder is left alone");
      return;
    }
    link_ = std::make_unique<AudioRecorderLink>(bus);
  }
  SendColour();
  link_->Start();
  // A keyboard that was in a music-reactive effect before the link was up.
  if (!inEffect_.empty()) (void)link_->AudioEffectEntered();
}

void AudioLighting::SendColour() {
  const AudioColour colour = AudioColourMessage(file_.Styles());
  if (link_ != nullptr) link_->SendColour(colour);
  // levels_ follows the colour just computed, so the sliders show what the recorder lights with,
  // with or without a link.
  levels_ = {colour.red, colour.green, colour.blue};
  ShowLightLevels();
}

void AudioLighting::ShowLightLevels() {
  for (int row = 0; row < static_cast<int>(kStripRowCount); ++row) {
    DevicePage* page = window_.PageOfRow(row);
    if (page == nullptr) continue;
    for (size_t i = 0; i < std::size(kLightSliders); ++i) {
      const LightSlider& entry = kLightSliders[i];
      auto* slider = page->View().Controls().Find<QAbstractSlider>(QString::fromLatin1(entry.slider));
      if (slider == nullptr) continue;
      ProgramChange quiet(slider);
      slider->setValue(levels_[i]);
      if (auto* label = page->View().Controls().Find<QLabel>(QString::fromLatin1(entry.label))) {
        // With levels_ {255, 128, 0} the labels read R 255, G 128 and B 0.
        UiLanguage::SetLiteralText(label, QStringLiteral("%1 %2").arg(QLatin1String(entry.prefix)).arg(levels_[i]));
      }
    }
  }
}

void AudioLighting::EditAudioLight() {
  NoRecorder none;
  // The dialog talks to the live link when there is one, else to a local NoRecorder that drops
  // everything.
  RecorderCommands& recorder = link_ != nullptr ? static_cast<RecorderCommands&>(*link_) : none;
  // A group chosen in the dialog lights with its colour from now on.
  if (MusicWindow::Edit(&window_, 96, file_, recorder)) {
    // Only levels_ and the sliders are updated here; this method sends no colour itself.
    const AudioColour colour = AudioColourMessage(file_.Styles());
    levels_ = {colour.red, colour.green, colour.blue};
    ShowLightLevels();
  }
}

void AudioLighting::ResetAudioLight() {
  // The recorder lights with the shipped colour from now on, not after its
  // next start only.
  if (file_.Reset()) SendColour();
}

bool AudioLighting::OnLightSlider(const Notification& note) {
  if (note.event != QLatin1String("valuechanged")) return false;
  for (size_t i = 0; i < std::size(kLightSliders); ++i) {
    const LightSlider& entry = kLightSliders[i];
    if (note.name != QLatin1String(entry.slider)) continue;
    // A sender that is gone or is not a slider still returns true, because the name matched.
    auto* slider = qobject_cast<QAbstractSlider*>(note.sender.data());
    if (slider == nullptr) return true;
    const int value = slider->value();
    levels_[i] = value;
    // Example: the G slider moved to 40 sets levels_[1] to 40 and sends command 7 with 40; the
    // link clamps values to 0..255.
    if (link_ != nullptr) link_->SendLevel(entry.command, value);
    // Every keyboard's page shows the level, this one's label among them.
    ShowLightLevels();
    return true;
  }
  return false;
}

void AudioLighting::Refresh() {
  // now collects the keyboards playing a host-driven effect this time; compared with inEffect_ it
  // tells entering from leaving.
  std::set<const CBrenvikUSBDevice*> now;
  for (int row = 0; row < static_cast<int>(kStripRowCount); ++row) {
    DeviceStripItem* item = window_.ItemOfRow(row);
    if (item == nullptr) continue;
    auto* keyboard = dynamic_cast<CBrenvikKeyboardDevice*>(&item->Device());
    // A hidden strip item, or a device that is not a keyboard, counts as not playing.
    const bool playing = item->IsShown() && keyboard != nullptr && IsHostDrivenEffect(keyboard->LightState().mode);
    if (DevicePage* page = window_.PageOfRow(row)) {
      if (QWidget* group = page->View().Controls().Find(QString::fromLatin1(kMusicGroup))) {
        // Visibility is changed only when it differs, and the levels are shown again as the group
        // appears, so the page shows current values.
        if (group->isHidden() == playing) {
          group->setVisible(playing);
          if (playing) ShowLightLevels();
        }
      }
    }
    if (playing) now.insert(keyboard);
  }
  // Example: inEffect_ {A} and now {A, B}: B is new, so entered is true and the link may launch
  // the recorder; now {} after {A} calls AudioEffectsLeft instead.
  const bool entered =
      std::any_of(now.begin(), now.end(), [this](auto* device) { return !inEffect_.contains(device); });
  if (link_ != nullptr) {
    if (entered) (void)link_->AudioEffectEntered();
    if (now.empty() && !inEffect_.empty()) link_->AudioEffectsLeft();
  }
  inEffect_ = std::move(now);
}

void AudioLighting::DeviceWorkDone() {
  Refresh();
  // After Stop no follow-up is armed, so Refresh no longer runs by timer.
  if (!stopped_) followUp_.start(kFollowUpMs);
}

void AudioLighting::Frame(const std::vector<int32_t>& values) {
  DevicePage* page = window_.SelectedPage();
  if (page == nullptr) return;
  auto* graph = page->View().Controls().Find<AudioLevelGraph>(QString::fromLatin1(kGraph));
  // Frames are dropped when no page is selected or its graph is hidden.
  if (graph != nullptr && graph->isVisible()) graph->FeedFrame(values);
}

void AudioLighting::Retranslate() {
  if (MusicWindow* open = MusicWindow::OpenWindow()) open->ApplyLanguage();
}

}  // namespace tr40::ui
