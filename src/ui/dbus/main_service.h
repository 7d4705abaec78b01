#pragma once

#include <QDBusConnection>
#include <QList>
#include <QObject>

#include "ui/dbus/service_target.h"

namespace tr40::ui {

// The program's face on the session bus: the object at
// /org/kelvaron/TR40Maxi with the interface org.kelvaron.TR40Maxi
// (src/ui/dbus/org.kelvaron.TR40Maxi.xml). Other programs (a second copy,
// the recorder, the firmware updater, game and factory tools) call it; each
// call is passed to the main window through ServiceTarget.
//
// Calls are delivered on the thread the object lives in, so create it on the
// UI thread. It does not own the bus name; see SingleInstance.
class MainService : public QObject {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "org.kelvaron.TR40Maxi")

 public:
  explicit MainService(ServiceTarget& target, QObject* parent = nullptr);
  ~MainService() override;

  // Exports the object on `connection`. False, with a debug line, when the
  // connection is down or the path is already taken.
  bool Register(QDBusConnection connection);

  // Tells everyone listening whether software light control is on.
  void EmitLightControlState(bool on);

  // The bus methods. Their names and arguments are the interface.
 public Q_SLOTS:
  Q_SCRIPTABLE void Activate(bool show);
  Q_SCRIPTABLE void RequestLightControl(int wparam, int lparam);
  // The device list reply: 256 values (see core/link/device_list_reply.h).
  Q_SCRIPTABLE QList<int> QueryDevices();
  Q_SCRIPTABLE void UpdateStatus(int wparam, int lparam);
  Q_SCRIPTABLE void GameStart(int wparam, int lparam);
  Q_SCRIPTABLE void GameEnd(int wparam, int lparam);
  Q_SCRIPTABLE void GameKill(int wparam, int lparam);
  Q_SCRIPTABLE void GameDeath(int wparam, int lparam);
  Q_SCRIPTABLE void SpectrumFrame(const QList<int>& values);
  Q_SCRIPTABLE void AudioLightParams(const QList<int>& values);

 Q_SIGNALS:
  Q_SCRIPTABLE void LightControlState(bool on);

 private:
  ServiceTarget& target_;
  QList<QDBusConnection> connections_;
};

}  // namespace tr40::ui
