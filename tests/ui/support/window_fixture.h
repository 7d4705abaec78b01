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

  TempDir home_;
  int answer_ = 1;
  QStringList asked_;
  QString chosenFile_;
  std::unique_ptr<ui::DeviceBus> bus_;
  std::unique_ptr<ui::MainWindow> window_;
};

}  // namespace tr40::test
