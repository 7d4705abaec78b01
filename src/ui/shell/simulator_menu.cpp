/*
 * Builds a menu for driving the device simulator, with one submenu per simulated device. Each
 * submenu has plug toggles for the cable and, on mice and keyboards, the receiver, plus a link
 * toggle, a notification sender and a faults submenu. Rebuild runs at construction and whenever
 * the menu is about to show, so the check marks follow the simulator's current state. Each action
 * captures its device index and calls the simulator directly when triggered.
 */
#include "ui/shell/simulator_menu.h"

#include <QAction>
#include <QInputDialog>
#include <QMenu>

#include "core/link/command_frame.h"
#include "sim/simulator.h"
#include "ui/lib/ui_language.h"

namespace tr40::ui {
namespace {

QString Text(const char* key) { return UiLanguage::Current().Text(QString::fromLatin1(key)); }

const char* ModelKey(sim::Model model) {
  switch (model) {
    case sim::Model::Mouse:
      return "strip_name_mouse";
    case sim::Model::Keyboard:
      return "strip_name_keyboard";
    case sim::Model::Pad:
      return "strip_name_MousePad";
    case sim::Model::Headset:
      return "strip_name_HD";
  }
  // Fallback for a value the switch does not cover.
  return "strip_name_mouse";
}

// Only these models get a receiver plug toggle and a link toggle.
bool HasReceiver(sim::Model model) { return model == sim::Model::Mouse || model == sim::Model::Keyboard; }

}  // namespace

SimulatorMenu::SimulatorMenu(sim::Simulator& simulator, QWidget* parent)
    : QObject(parent), simulator_(simulator), parent_(parent), menu_(new QMenu(parent)) {
  menu_->setObjectName(QStringLiteral("simulator_menu"));
  connect(menu_, &QMenu::aboutToShow, this, &SimulatorMenu::Rebuild);
  Rebuild();
}

void SimulatorMenu::Rebuild() {
  // Clearing first drops the previous actions, so each rebuild starts empty.
  menu_->clear();
  menu_->setTitle(Text("sim_menu"));
  for (size_t device = 0; device < simulator_.DeviceCount(); ++device) AddDevice(device);
}

void SimulatorMenu::AddDevice(size_t device) {
  const std::optional<sim::Model> model = simulator_.DeviceModel(device);
  // A device without a model is skipped, but the labels keep device + 1, so the numbers can have
  // gaps.
  if (!model) return;
  QMenu* sub = menu_->addMenu(QStringLiteral("%1 %2").arg(Text(ModelKey(*model))).arg(device + 1));
  // Captures sub by reference, which holds because the helper is used only inside this call; the
  // change function is moved into the connection.
  const auto toggle = [&](const char* key, bool on, std::function<void(bool)> change) {
    QAction* action = sub->addAction(Text(key));
    action->setCheckable(true);
    action->setChecked(on);
    connect(action, &QAction::toggled, this, [change = std::move(change)](bool checked) { change(checked); });
  };
  for (sim::PathKind path : {sim::PathKind::Cable, sim::PathKind::Receiver}) {
    if (path == sim::PathKind::Receiver && !HasReceiver(*model)) continue;
    toggle(path == sim::PathKind::Cable ? "sim_cable_plugged" : "sim_receiver_plugged",
           simulator_.IsPlugged(device, path), [this, device, path](bool plug) {
             if (plug) {
               (void)simulator_.Plug(device, path);
             } else {
               (void)simulator_.Unplug(device, path);
             }
           });
  }
  if (HasReceiver(*model)) {
    // Stays true when WithFirmware does not run the callback.
    bool linked = true;
    (void)simulator_.WithFirmware(device, [&](sim::DeviceFirmware& firmware) { linked = firmware.linked(); });
    toggle("sim_linked", linked, [this, device](bool on) { (void)simulator_.SetLinked(device, on); });
  }
  sub->addAction(Text("sim_notification"), this, [this, device] {
    bool ok = false;
    const QString text = QInputDialog::getText(parent_, Text("sim_notification"), Text("sim_notification_code"),
                                               QLineEdit::Normal, QStringLiteral("0401"), &ok);
    // Read as hex, so the preset "0401" gives 0x0401; text that is not hex, or a value above
    // 0xFFFF, sends nothing.
    const uint code = text.toUInt(&ok, 16);
    if (!ok || code > 0xFFFF) return;
    for (sim::PathKind path : {sim::PathKind::Cable, sim::PathKind::Receiver}) {
      // Tries the cable path, then the receiver, and stops at the first that accepts.
      if (simulator_.SendNotification(device, path, static_cast<uint16_t>(code))) break;
    }
  });
  QMenu* faults = sub->addMenu(Text("sim_faults"));
  const auto fault = [&](const char* key, std::function<void(sim::Faults&)> set) {
    faults->addAction(Text(key), this, [this, device, set = std::move(set)] {
      // Starts from the current faults, or the defaults when there are none, so each action
      // changes only its own field; "sim_fault_clear" resets them all.
      sim::Faults current = simulator_.GetFaults(device).value_or(sim::Faults{});
      set(current);
      (void)simulator_.SetFaults(device, current);
    });
  };
  fault("sim_fault_drop", [](sim::Faults& f) { f.dropResponses = 3; });
  fault("sim_fault_echo", [](sim::Faults& f) { f.badEcho = 1; });
  fault("sim_fault_refuse", [](sim::Faults& f) { f.refuse[command::kWriteMemory] = 0xFF; });
  fault("sim_fault_unplug", [](sim::Faults& f) { f.unplugAfter = 5; });
  fault("sim_fault_slow", [](sim::Faults& f) { f.latencyMs = 50; });
  fault("sim_fault_clear", [](sim::Faults& f) { f = sim::Faults{}; });
}

}  // namespace tr40::ui
