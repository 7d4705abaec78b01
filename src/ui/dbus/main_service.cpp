/*
 * Exports the program's bus object and passes each incoming call on to ServiceTarget. The game
 * calls become one GameMessage with a GameEvent, and the two list calls are cut to the lengths
 * used and copied into std::vector. Register may be called for several connections, and each one
 * that succeeds is remembered so the destructor can withdraw the object from it.
 */
#include "ui/dbus/main_service.h"

#include <algorithm>
#include <string>
#include <vector>

#include "core/app/log.h"
#include "core/editors/audio_spectrum.h"
#include "core/link/device_list_reply.h"
#include "ui/dbus/bus_names.h"

namespace tr40::ui {
namespace {

constexpr qsizetype kSpectrumValuesUsed = kSpectrumFrameLength;
constexpr qsizetype kAudioParamsUsed = 6;

std::vector<int32_t> ToVector(const QList<int>& values) { return {values.begin(), values.end()}; }

}  // namespace

MainService::MainService(ServiceTarget& target, QObject* parent) : QObject(parent), target_(target) {}

MainService::~MainService() {
  // Only connections on which Register succeeded are in the list.
  for (QDBusConnection& connection : connections_) connection.unregisterObject(QString::fromLatin1(kBusObjectPath));
}

bool MainService::Register(QDBusConnection connection) {
  if (!connection.isConnected()) {
    DebugLine("D-Bus: no session bus, the service is not offered");
    return false;
  }
  // Only members marked Q_SCRIPTABLE are exported, so LightControlState is the one signal the bus
  // sees.
  if (!connection.registerObject(QString::fromLatin1(kBusObjectPath), this,
                                 QDBusConnection::ExportScriptableSlots | QDBusConnection::ExportScriptableSignals)) {
    DebugLine(std::string("D-Bus: cannot export ") + kBusObjectPath);
    return false;
  }
  connections_.append(connection);
  return true;
}

void MainService::EmitLightControlState(bool on) { emit LightControlState(on); }

void MainService::Activate(bool show) { target_.Activate(show); }

void MainService::RequestLightControl(int wparam, int lparam) { target_.RequestLightControl(wparam, lparam); }

QList<int> MainService::QueryDevices() {
  // The reply is copied element by element into the list returned on the bus.
  const auto reply = DeviceListReply();
  return QList<int>(reply.begin(), reply.end());
}

void MainService::UpdateStatus(int wparam, int lparam) { target_.UpdateStatus(wparam, lparam); }

void MainService::GameStart(int wparam, int lparam) { target_.GameMessage(GameEvent::Start, wparam, lparam); }
void MainService::GameEnd(int wparam, int lparam) { target_.GameMessage(GameEvent::End, wparam, lparam); }
void MainService::GameKill(int wparam, int lparam) { target_.GameMessage(GameEvent::Kill, wparam, lparam); }
void MainService::GameDeath(int wparam, int lparam) { target_.GameMessage(GameEvent::Death, wparam, lparam); }

// A frame carries 500 values and the parameters 6; only those are used, so
// no more than that is copied, however much a caller sends.
void MainService::SpectrumFrame(const QList<int>& values) {
  // A list of 120 values is passed whole, a longer list is cut to its first kSpectrumValuesUsed
  // values, and an empty list gives an empty vector.
  target_.SpectrumFrame(ToVector(values.first(std::min<qsizetype>(values.size(), kSpectrumValuesUsed))));
}

void MainService::AudioLightParams(const QList<int>& values) {
  // Example: 10 values pass their first 6, and 4 values pass all 4.
  target_.AudioLightParams(ToVector(values.first(std::min<qsizetype>(values.size(), kAudioParamsUsed))));
}

}  // namespace tr40::ui
