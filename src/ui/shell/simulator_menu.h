#pragma once

#include <QObject>

class QMenu;
class QWidget;

namespace tr40::sim {
class Simulator;
}

namespace tr40::ui {

// The "Simulator" menu of a window that runs on simulated devices: per
// device, plug and unplug each path, link and unlink the wireless device,
// send a notification code, and set faults — so that hot-plugging and
// failures can be seen without hardware. The menu reads the simulator's
// state each time it opens.
class SimulatorMenu : public QObject {
  Q_OBJECT
 public:
  SimulatorMenu(sim::Simulator& simulator, QWidget* parent);
  QMenu* Menu() const { return menu_; }

 private:
  void Rebuild();
  void AddDevice(size_t device);

  sim::Simulator& simulator_;
  QWidget* parent_;
  QMenu* menu_;
};

}  // namespace tr40::ui
