#pragma once

// Shared by the bus tests: private connections to the test's own session
// bus, a window stand-in that records what reaches it, and a capture of the
// debug channel.

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDeadlineTimer>
#include <QString>
#include <QTest>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "core/app/log.h"
#include "support/debug_capture.h"
#include "support/temp_dir.h"
#include "ui/dbus/service_target.h"

namespace tr40::ui::test {

// A connection of its own to the session bus, closed (and its names given
// back) when the object goes: each plays one process.
class BusPeer {
 public:
  explicit BusPeer(const QString& name)
      : name_(name), connection_(QDBusConnection::connectToBus(QDBusConnection::SessionBus, name)) {}
  ~BusPeer() { QDBusConnection::disconnectFromBus(name_); }
  BusPeer(const BusPeer&) = delete;
  BusPeer& operator=(const BusPeer&) = delete;

  QDBusConnection& connection() { return connection_; }
  QString unique() const { return connection_.baseService(); }
  bool connected() const { return connection_.isConnected(); }
  // Plays a process that ends: its names go, as the bus sees it.
  void Disconnect() { QDBusConnection::disconnectFromBus(name_); }

 private:
  QString name_;
  QDBusConnection connection_;
};

// Lets the event loop run until `done` holds or `ms` pass.
inline bool WaitUntil(const std::function<bool()>& done, int ms = 5000) {
  QDeadlineTimer deadline(ms);
  while (!done()) {
    if (deadline.hasExpired()) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    QTest::qWait(5);
  }
  return true;
}

inline std::string Join(const std::vector<int32_t>& values) {
  std::string text;
  for (size_t i = 0; i < values.size(); ++i) text += (i ? "," : "") + std::to_string(values[i]);
  return text;
}

// The main window as the bus sees it: each call becomes one line.
class RecordingTarget : public ServiceTarget {
 public:
  std::vector<std::string> calls;
  std::vector<int32_t> lastValues;
  // Runs inside PrepareForSleep, before it returns.
  std::function<void(bool)> onPrepareForSleep;

  void Activate(bool show) override { calls.push_back(std::string("Activate(") + Bool(show) + ")"); }
  void RequestLightControl(int wparam, int lparam) override {
    calls.push_back(Pair("RequestLightControl", wparam, lparam));
  }
  void UpdateStatus(int wparam, int lparam) override { calls.push_back(Pair("UpdateStatus", wparam, lparam)); }
  void GameMessage(GameEvent event, int wparam, int lparam) override {
    static constexpr const char* kNames[] = {"GameMessage(Start", "GameMessage(End", "GameMessage(Kill",
                                             "GameMessage(Death"};
    calls.push_back(std::string(kNames[static_cast<int>(event)]) + "," + std::to_string(wparam) + "," +
                    std::to_string(lparam) + ")");
  }
  void SpectrumFrame(const std::vector<int32_t>& values) override {
    lastValues = values;
    calls.push_back("SpectrumFrame[" + Join(values) + "]");
  }
  void AudioLightParams(const std::vector<int32_t>& values) override {
    lastValues = values;
    calls.push_back("AudioLightParams[" + Join(values) + "]");
  }
  void PrepareForSleep(bool sleeping) override {
    if (onPrepareForSleep) onPrepareForSleep(sleeping);
    calls.push_back(std::string("PrepareForSleep(") + Bool(sleeping) + ")");
  }

 private:
  static const char* Bool(bool value) { return value ? "true" : "false"; }
  static std::string Pair(const char* name, int a, int b) {
    return std::string(name) + "(" + std::to_string(a) + "," + std::to_string(b) + ")";
  }
};

using tr40::test::DebugCapture;

}  // namespace tr40::ui::test
