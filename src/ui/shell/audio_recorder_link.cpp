/*
 * Client side of the recorder on the session bus. Start sets up a service watcher and an
 * asynchronous name-owner query. Both feed OwnerChanged, which stores the recorder's unique name,
 * sends the start sequence and the last colour, and emits recorderChanged. Call sends messages
 * without waiting, and only while an owner is known and Stop has not run; Stop sends the stop
 * sequence and waits only for its last reply. AudioEffectEntered launches the program detached;
 * known_, launchWanted_ and launchPending_ keep it to one launch per entering, never before the
 * bus has answered.
 */
#include "ui/shell/audio_recorder_link.h"

#include <QCoreApplication>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusServiceWatcher>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <algorithm>

#include "core/app/log.h"
#include "ui/dbus/bus_names.h"

namespace tr40::ui {
namespace {

// SendLevel passes only commands 6 through 8 and drops any other.
constexpr int kFirstLevelCommand = 6;
constexpr int kLastLevelCommand = 8;
constexpr int kComponentMax = 255;

QString Name(const char* name) { return QString::fromLatin1(name); }

}  // namespace

AudioRecorderLink::AudioRecorderLink(QDBusConnection bus, QObject* parent) : QObject(parent), bus_(std::move(bus)) {}

AudioRecorderLink::~AudioRecorderLink() = default;

void AudioRecorderLink::Start() {
  if (started_ || stopped_ || !bus_.isConnected()) return;
  started_ = true;
  watcher_ = new QDBusServiceWatcher(Name(kRecorderBusService), bus_, QDBusServiceWatcher::WatchForOwnerChange, this);
  connect(watcher_, &QDBusServiceWatcher::serviceOwnerChanged, this,
          [this](const QString&, const QString&, const QString& owner) { OwnerChanged(owner); });
  // Whether it runs already. The bus answers in order, so a change the
  // watcher reports after this answer is newer than it.
  QDBusMessage ask =
      QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
                                     QStringLiteral("org.freedesktop.DBus"), QStringLiteral("GetNameOwner"));
  ask << Name(kRecorderBusService);
  // The reply is watched asynchronously, so Start returns at once; the watcher deletes itself
  // after the reply.
  auto* answer = new QDBusPendingCallWatcher(bus_.asyncCall(ask, kCallTimeoutMs), this);
  connect(answer, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* call) {
    call->deleteLater();
    // known_ is set even on an error reply, so a waiting launch is decided now; an error leaves
    // owner_ as the service watcher last set it.
    known_ = true;
    const QDBusPendingReply<QString> owner = *call;
    if (!owner.isError()) OwnerChanged(owner.value());
    // An entering that arrived before the answer is replayed now, once.
    if (launchWanted_) {
      launchWanted_ = false;
      (void)AudioEffectEntered();
    }
  });
}

void AudioRecorderLink::Stop() {
  if (stopped_) return;
  stopped_ = true;
  delete watcher_;
  watcher_ = nullptr;
  // With no recorder known there is nothing to send, and stopped_ makes later commands do nothing.
  if (owner_.isEmpty()) return;
  // The recorder handles its calls in order: once the last is answered (or
  // has timed out) all three have left.
  QDBusPendingCall last = QDBusPendingCall::fromError(QDBusError());
  for (int command : kStopSequence) {
    QDBusMessage call = QDBusMessage::createMethodCall(owner_, Name(kRecorderBusObjectPath),
                                                       Name(kRecorderBusInterface), QStringLiteral("Control"));
    call << command << 0;
    // The bus is not asked to start the recorder for these calls.
    call.setAutoStartService(false);
    last = bus_.asyncCall(call, kStopWaitMs);
  }
  // Blocks for at most kStopWaitMs on the last call, since the recorder answers its calls in
  // order.
  last.waitForFinished();
}

void AudioRecorderLink::OwnerChanged(const QString& owner) {
  // When the watcher and the query report the same owner, nothing is sent twice.
  if (owner == owner_) return;
  owner_ = owner;
  if (owner_.isEmpty()) {
    emit recorderChanged(false);
    return;
  }
  // The awaited launch has shown up; while it runs, RecorderRunning blocks new launches, and once
  // it goes a new entering may launch again.
  launchPending_ = false;
  // After Stop, a recorder that appears is recorded but gets no start sequence and no signal.
  if (stopped_) return;
  for (int command : kStartSequence) Call(QStringLiteral("Control"), {command, 0});
  // A recorder that starts after the colour was chosen lights with it too.
  if (colour_) Call(QStringLiteral("SetColour"), {colour_->red, colour_->green, colour_->blue});
  emit recorderChanged(true);
}

void AudioRecorderLink::Call(const QString& method, const QVariantList& arguments) {
  if (owner_.isEmpty() || stopped_) return;
  QDBusMessage call =
      QDBusMessage::createMethodCall(owner_, Name(kRecorderBusObjectPath), Name(kRecorderBusInterface), method);
  call.setArguments(arguments);
  call.setAutoStartService(false);
  // The answer is not used: nothing waits for it.
  if (!bus_.send(call)) DebugLine("audio recorder: " + method.toStdString() + " could not be sent");
}

void AudioRecorderLink::SendColour(const AudioColour& colour) {
  // The colour is kept even when no recorder runs, so OwnerChanged can send it to the next one.
  colour_ = colour;
  Call(QStringLiteral("SetColour"), {colour.red, colour.green, colour.blue});
}

void AudioRecorderLink::SendLevel(int command, int value) {
  if (command < kFirstLevelCommand || command > kLastLevelCommand) return;
  // Example: SendLevel(7, 300) sends Control(7, 255); SendLevel(9, 10) sends nothing.
  Call(QStringLiteral("Control"), {command, std::clamp(value, 0, kComponentMax)});
}

bool AudioRecorderLink::AudioEffectEntered() {
  // launchPending_ stops a second launch while the started program has not yet taken its bus name.
  if (!started_ || stopped_ || RecorderRunning() || launchPending_) return false;
  if (!known_) {
    // The bus has not said yet whether one runs: decided when it has.
    launchWanted_ = true;
    return false;
  }
  const QString program = RecorderProgram();
  if (program.isEmpty()) {
    DebugLine(std::string("audio recorder: ") + kProgramName + " not found");
    return false;
  }
  if (!QProcess::startDetached(program, {})) {
    DebugLine("audio recorder: " + program.toStdString() + " could not be started");
    return false;
  }
  launchPending_ = true;
  return true;
}

void AudioRecorderLink::AudioEffectsLeft() {
  // Clears both flags so the next entering counts as new, even if a launched program never
  // appeared.
  launchPending_ = false;
  launchWanted_ = false;
}

QString AudioRecorderLink::RecorderProgram() {
  const QString named = qEnvironmentVariable(kProgramVariable);
  if (!named.isEmpty()) return named;
  const QDir here(QCoreApplication::applicationDirPath());
  const QString name = Name(kProgramName);
  // The executable's own folder is tried first, then ../audiorecord/ beside it; the first
  // executable file found is returned with its canonical path.
  for (const QString& candidate : {here.filePath(name), here.filePath(QStringLiteral("../audiorecord/") + name)}) {
    const QFileInfo file(candidate);
    if (file.isFile() && file.isExecutable()) return file.canonicalFilePath();
  }
  // Empty when the PATH has no such program either.
  return QStandardPaths::findExecutable(name);
}

}  // namespace tr40::ui
