/*
 * Connects a SoundSource to the spectrum analyser and sends the results over D-Bus to the window.
 * Control applies a command through control_, clears the analyser and output state when it changes
 * them, then UpdateCapture starts or stops the source to match. Samples can come in on any thread.
 * Each batch is tagged with generation_ and handed to the object's own thread, where Consume drops
 * stale batches and feeds the rest to the analyser. A QDBusServiceWatcher on the window's name
 * decides when the service finishes.
 */
#include "audiorecord/recorder_service.h"

#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QList>
#include <QThread>
#include <QVariant>
#include <utility>

#include "ui/dbus/bus_names.h"

namespace tr40::audiorecord {

using tr40::ui::kBusInterface;
using tr40::ui::kBusObjectPath;
using tr40::ui::kBusService;
using tr40::ui::kRecorderBusObjectPath;
using tr40::ui::kRecorderBusService;

RecorderService::RecorderService(SoundSource& source, QDBusConnection bus, bool standalone, QObject* parent)
    : QObject(parent), source_(source), bus_(std::move(bus)), standalone_(standalone), analyser_(source.SampleRate()) {
  watcher_.setConnection(bus_);
  watcher_.setWatchMode(QDBusServiceWatcher::WatchForRegistration | QDBusServiceWatcher::WatchForUnregistration);
  watcher_.addWatchedService(QString::fromLatin1(kBusService));
  // This flag means that an unregistration before the window was ever seen is ignored, so it is
  // not taken for the window leaving.
  connect(&watcher_, &QDBusServiceWatcher::serviceRegistered, this, [this] { windowSeen_ = true; });
  connect(&watcher_, &QDBusServiceWatcher::serviceUnregistered, this, [this] {
    if (!windowSeen_) return;
    if (!standalone_) {
      Q_EMIT finished(0);
      return;
    }
    // In standalone mode the service stays up. It only drops the window's start, and UpdateCapture
    // then stops the source if capturing is no longer wanted.
    control_.Forget();
    UpdateCapture();
  });
}

// Stopping here makes sure no listener callback reaches the service once it is destroyed.
RecorderService::~RecorderService() { source_.Stop(); }

bool RecorderService::Register(QString& error) {
  if (!bus_.isConnected()) {
    error = QStringLiteral("no session bus (%1)").arg(bus_.lastError().message());
    return false;
  }
  if (!bus_.registerObject(QString::fromLatin1(kRecorderBusObjectPath), this, QDBusConnection::ExportScriptableSlots)) {
    error = QStringLiteral("cannot export %1").arg(QString::fromLatin1(kRecorderBusObjectPath));
    return false;
  }
  if (!bus_.registerService(QString::fromLatin1(kRecorderBusService))) {
    // The name is already taken, so the object is unexported again and a failed Register leaves
    // nothing behind on the bus.
    bus_.unregisterObject(QString::fromLatin1(kRecorderBusObjectPath));
    error = QStringLiteral("another recorder owns %1").arg(QString::fromLatin1(kRecorderBusService));
    return false;
  }
  // Watched from before the look-up: a window that comes meanwhile is seen.
  if (bus_.interface()->isServiceRegistered(QString::fromLatin1(kBusService))) windowSeen_ = true;
  return true;
}

void RecorderService::Control(int command, int value) {
  // When Apply returns true, the analyser and output start again from empty, so old sound does not
  // carry into new frames.
  if (control_.Apply(command, value)) {
    analyser_.Reset();
    output_.Reset();
  }
  UpdateCapture();
}

void RecorderService::SetColour(int r, int g, int b) { control_.SetColour(r, g, b); }

void RecorderService::UpdateCapture() {
  const bool wanted = control_.Capturing();
  // The source is started or stopped only when the wanted state changes. Repeated commands with
  // the same outcome do not restart it.
  if (wanted == capturing_) return;
  capturing_ = wanted;
  if (wanted) {
    source_.Start(*this);
  } else {
    source_.Stop();
    // The generation is raised after Stop. Batches already queued keep the old number, and Consume
    // throws them away.
    ++generation_;
  }
}

void RecorderService::OnSamples(std::vector<float> samples) {
  // The generation is read when the batch arrives, not when it is consumed. A call on the object's
  // own thread runs Consume directly, without queueing.
  const uint64_t generation = generation_;
  if (QThread::currentThread() == thread()) return Consume(generation, samples);
  QMetaObject::invokeMethod(
      this, [this, generation, samples = std::move(samples)] { Consume(generation, samples); }, Qt::QueuedConnection);
}

void RecorderService::OnEnd() {
  // The call is queued so that finished is always emitted on the service's thread, even when OnEnd
  // is called from the source's thread.
  QMetaObject::invokeMethod(
      this, [this] { Q_EMIT finished(0); }, Qt::QueuedConnection);
}

void RecorderService::Consume(uint64_t generation, const std::vector<float>& samples) {
  // Batches are also dropped once capture is off, even if the generation still matches.
  if (generation != generation_ || !capturing_) return;
  analyser_.Feed(samples, source_.Channels(), [this](const SpectrumAnalysis& analysis) {
    const AudioLightOutput::Frame output = output_.Next(analysis, control_.Colour());
    if (output.send && control_.Linked()) Send(analysis, output);
  });
}

void RecorderService::Send(const SpectrumAnalysis& analysis, const AudioLightOutput::Frame& output) {
  Call("SpectrumFrame", QList<int>(analysis.values.begin(), analysis.values.end()));
  Call("AudioLightParams", QList<int>(output.params.begin(), output.params.end()));
}

void RecorderService::Call(const char* method, const QList<int>& values) {
  QDBusMessage message =
      QDBusMessage::createMethodCall(QString::fromLatin1(kBusService), QString::fromLatin1(kBusObjectPath),
                                     QString::fromLatin1(kBusInterface), QString::fromLatin1(method));
  // Auto-start is turned off so that a call made while the window is absent never launches it.
  message.setAutoStartService(false);
  message << QVariant::fromValue(values);
  bus_.send(message);  // no reply is asked for
}

}  // namespace tr40::audiorecord
