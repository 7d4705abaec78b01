#pragma once

#include <QDBusConnection>
#include <QDBusServiceWatcher>
#include <QObject>
#include <QString>
#include <atomic>
#include <cstdint>
#include <vector>

#include "audiorecord/sound_source.h"
#include "core/audio/recorder_control.h"
#include "core/audio/spectrum_analyser.h"

namespace tr40::audiorecord {

// The recorder on the session bus: owns org.kelvaron.TR40Maxi.AudioRecord,
// serves Control and SetColour at /org/kelvaron/TR40Maxi/AudioRecord
// (src/ui/dbus/org.kelvaron.TR40Maxi.AudioRecord.xml) and, while the window
// has started it, calls SpectrumFrame and AudioLightParams on the window
// (org.kelvaron.TR40Maxi) with every frame worth sending. The calls expect
// no reply and never start the window.
//
// It ends (finished) when the window's name goes away after having been
// seen, unless standalone: then it only forgets the window's start. It also
// ends when the sound source has no more.
class RecorderService final : public QObject, private SoundSource::Listener {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "org.kelvaron.TR40Maxi.AudioRecord")

 public:
  // `source` outlives the service.
  RecorderService(SoundSource& source, QDBusConnection bus, bool standalone, QObject* parent = nullptr);
  ~RecorderService() override;

  // Exports the object and owns the name. False with `error` set when there
  // is no bus or another recorder owns the name.
  bool Register(QString& error);

 public Q_SLOTS:
  Q_SCRIPTABLE void Control(int command, int value);
  Q_SCRIPTABLE void SetColour(int r, int g, int b);

 Q_SIGNALS:
  void finished(int exitCode);

 private:
  void OnSamples(std::vector<float> samples) override;
  void OnEnd() override;
  void Consume(uint64_t generation, const std::vector<float>& samples);
  void UpdateCapture();
  void Send(const SpectrumAnalysis& analysis, const AudioLightOutput::Frame& output);
  void Call(const char* method, const QList<int>& values);

  SoundSource& source_;
  QDBusConnection bus_;
  bool standalone_;
  QDBusServiceWatcher watcher_;
  bool windowSeen_ = false;
  RecorderControl control_;
  SpectrumAnalyser analyser_;
  AudioLightOutput output_;
  bool capturing_ = false;
  // Raised at every stop: samples posted before it are dropped.
  std::atomic<uint64_t> generation_ = 0;
};

}  // namespace tr40::audiorecord
