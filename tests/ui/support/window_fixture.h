#pragma once

#include <gtest/gtest.h>

#include <QString>
#include <QStringList>
#include <memory>
#include <string>
#include <vector>

#include "support/temp_dir.h"
#include "ui/shell/device_bus.h"
#include "ui/shell/main_window.h"

class QLineEdit;
class QWidget;

namespace tr40::test {

// The window on simulated devices, with its own data home, started and
// waited for until every device shown has been read. Confirmations are
// answered by Answer (OK by default) and recorded in Asked; file dialogs
// are answered by ChosenFile.
class WindowFixture : public testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Starts on these simulated devices ("mouse", "mouse:receiver", "default").
  void StartOn(const std::string& spec);
  ui::MainWindow& Window() { return *window_; }
  sim::Simulator& Sim() { return *bus_->Simulator(); }
  // A control of the selected device's page, or of the window.
  QWidget* Control(const QString& name);
  template <class Widget>
  Widget* ControlAs(const QString& name) {
    return qobject_cast<Widget*>(Control(name));
  }
  // The simulated mouse's settings bank 0.
  std::vector<uint8_t> Bank();
  // Lets queued work and due timers run for a while.
  static void Pump(int milliseconds);
  // A key of the keyboard as the input grab receives it (Linux key code), at
  // `timeMs`; a held key repeats with `autoRepeat` events.
  void Key(uint16_t evdevCode, bool press, unsigned long timeMs = 0, bool autoRepeat = false);
  // The shown window's key field of the selected page, given the focus as a
  // click gives it (the key capture's grab starts).
  QLineEdit* FocusKeyField();

  TempDir home_;
  int answer_ = 1;
  QStringList asked_;
  QString chosenFile_;
  std::unique_ptr<ui::DeviceBus> bus_;
  std::unique_ptr<ui::MainWindow> window_;
};

}  // namespace tr40::test
