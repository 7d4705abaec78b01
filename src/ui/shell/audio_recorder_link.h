#pragma once

#include <QDBusConnection>
#include <QObject>
#include <QString>
#include <array>
#include <optional>

#include "core/editors/audio_light_styles.h"

class QDBusServiceWatcher;

namespace tr40::ui {

// What the window tells the sound recorder program.
class RecorderCommands {
 public:
  virtual ~RecorderCommands() = default;
  // The chosen colour group's colour (see AudioColourMessage).
  virtual void SendColour(const AudioColour& colour) = 0;
  // Command 6, 7 or 8 with the red, green or blue of the light sliders.
  virtual void SendLevel(int command, int value) = 0;
};

// The window's side of the sound recorder program (tr40-audiorecord), a
// client of its object on the session bus (org.kelvaron.TR40Maxi.AudioRecord,
// src/ui/dbus/org.kelvaron.TR40Maxi.AudioRecord.xml).
//
// The recorder is noticed by the bus itself: a service watcher reports its
// name appearing and going, so nothing polls for it. Once started, the link
// sends the start sequence (Control 0, 3, 1) to every recorder it sees
// appear, and to one that runs already, followed by the colour last given;
// Stop sends the stop sequence (2, 4, 5) when a recorder runs. While no
// recorder runs, commands are dropped in silence (the colour is kept for the
// next start). Calls never wait for the recorder, except the stop sequence,
// which waits at most kStopWaitMs so that it leaves before the program does.
//
// The link does not start the recorder by itself: AudioEffectEntered does,
// when a device has just entered a music-reactive effect and no recorder
// runs, once for that entering.
class AudioRecorderLink : public QObject, public RecorderCommands {
  Q_OBJECT
 public:
  static constexpr std::array<int, 3> kStartSequence = {0, 3, 1};
  static constexpr std::array<int, 3> kStopSequence = {2, 4, 5};
  static constexpr int kCallTimeoutMs = 1500;
  static constexpr int kStopWaitMs = 500;
  // The recorder program's file name, and the variable that names it instead.
  static constexpr const char* kProgramName = "tr40-audiorecord";
  static constexpr const char* kProgramVariable = "TR40_AUDIORECORD";

  explicit AudioRecorderLink(QDBusConnection bus, QObject* parent = nullptr);
  ~AudioRecorderLink() override;

  // Begins watching for the recorder (once); a recorder found running gets
  // the start sequence as soon as the bus has answered.
  void Start();
  // The stop sequence, when a recorder runs; the link then stays quiet.
  void Stop();

  // Whether a recorder owns its name, as the bus last said.
  bool RecorderRunning() const { return !owner_.isEmpty(); }

  // --- RecorderCommands ---
  void SendColour(const AudioColour& colour) override;
  void SendLevel(int command, int value) override;

  // A device entered a music-reactive effect: starts the recorder program
  // unless one runs or one was started and has not yet shown up. Before the
  // bus has said whether one runs, the start waits for its answer. True when
  // the program was started now.
  bool AudioEffectEntered();
  // Every device left the music-reactive effects: the next entering may
  // start the recorder again.
  void AudioEffectsLeft();

  // The recorder program to start: $TR40_AUDIORECORD; else the one beside
  // this program; else the one of a build tree (src/audiorecord beside
  // src/app); else the one on the PATH. Empty when none is found.
  static QString RecorderProgram();

 signals:
  // The recorder appeared (true, after its start sequence) or went (false).
  void recorderChanged(bool running);

 private:
  void OwnerChanged(const QString& owner);
  void Call(const QString& method, const QVariantList& arguments);

  QDBusConnection bus_;
  QDBusServiceWatcher* watcher_ = nullptr;
  QString owner_;  // the recorder's unique name on the bus; empty: none
  std::optional<AudioColour> colour_;
  bool started_ = false;
  bool stopped_ = false;
  bool known_ = false;          // the bus has said whether a recorder runs
  bool launchWanted_ = false;   // an entering waits for that answer
  bool launchPending_ = false;  // started, not yet on the bus
};

}  // namespace tr40::ui
