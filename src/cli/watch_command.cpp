// tr40ctl watch: the whole life of the devices without a window. The device
// manager and its discovery thread find the devices, each device's strip
// timers run on this thread, and every event is printed as one JSON line.
#include <json/writer.h>

#include <condition_variable>
#include <csignal>
#include <map>
#include <memory>
#include <mutex>
#include <ostream>

#include "cli/commands.h"
#include "cli/exit_status.h"
#include "cli/parse_number.h"
#include "core/app/ui_queue.h"
#include "core/devices/device_manager.h"
#include "core/devices/headless_page.h"
#include "core/devices/strip_scheduler.h"
#include "core/link/device_kind.h"
#include "core/link/hid_monitor.h"
#include "sim/simulator.h"

namespace tr40::cli {
namespace {

// Written only by the signal handler and read by the main loop. A volatile sig_atomic_t is the
// type a handler may write.
volatile std::sig_atomic_t g_interrupted = 0;
void OnInterrupt(int) { g_interrupted = 1; }

// Writes each event as compact JSON. An empty indentation makes the writer keep the whole value on
// one line, so readers can split the output at newlines.
class EventPrinter {
 public:
  explicit EventPrinter(std::ostream& out) : out_(out) { builder_["indentation"] = ""; }
  void Print(const Json::Value& event) {
    out_ << Json::writeString(builder_, event) << std::endl;  // one line each, flushed for readers
  }

 private:
  std::ostream& out_;
  Json::StreamWriterBuilder builder_;
};

// ConfigLink tells which path the configuration interface is on now. Anything not on the receiver
// is reported as cable.
const char* LinkOf(const CBrenvikUSBDevice& device) { return device.ConfigLink.OnReceiver() ? "receiver" : "cable"; }

// One device of the strip: its timers, its item and its host.
struct StripEntry final : StripItemView, DeviceHost {
  // Preview periods of one minute keep the LED preview timers nearly idle. The read listener makes
  // every strip read end in OnRead.
  StripEntry(CBrenvikUSBDevice& d, StripClock& clock, EventPrinter& p)
      : device(d), printer(p), timers(d, *this, clock) {
    // Nobody looks at the LED pictures here.
    timers.SetPreviewPeriods(60'000, 60'000);
    timers.SetReadListener([this](StripScheduler::ReadOutcome outcome) { OnRead(outcome); });
  }

  // A read is reported when one ran, with its result; a wireless device
  // that did not answer is a link state, said once until it answers.
  void OnRead(StripScheduler::ReadOutcome outcome) {
    Json::Value event;
    event["device"] = device.DataName;
    if (outcome == StripScheduler::ReadOutcome::kNotLinked) {
      // Repeated not-linked reads print nothing until a read succeeds, or until SendLinkState
      // reports a connection; either clears the flag.
      if (unreachableReported) return;
      unreachableReported = true;
      event["event"] = "linkstate";
      event["connected"] = 0;
      printer.Print(event);
      return;
    }
    unreachableReported = false;
    event["event"] = "read";
    event["link"] = LinkOf(device);
    // LastResult is the device's result for the read that just ran.
    event["result"] = device.LastResult();
    printer.Print(event);
  }

  // StripItemView
  bool IsShown() const override { return shown; }
  void SetVisible(bool visible) override { shown = visible; }
  // A link state from the device sets the same flag, so the next not-linked read does not print a
  // second disconnect.
  void SendLinkState(int32_t, int connected) override {
    unreachableReported = connected == 0;
    Json::Value event;
    event["event"] = "linkstate";
    event["device"] = device.DataName;
    event["connected"] = connected;
    printer.Print(event);
  }
  void RepaintPreview() override {}

  // DeviceHost
  void SendMessage(uint32_t, intptr_t, intptr_t) override {}
  // Timer requests from the device go to this entry's scheduler in place of a window timer.
  void StartStripTimer(int timer, int milliseconds) override { timers.StartTimer(timer, milliseconds); }
  void ShowBattery(const std::array<uint8_t, 6>& report) override {
    Json::Value event;
    event["event"] = "battery";
    event["device"] = device.DataName;
    // Only the first two bytes of the six-byte report are printed, as percent and state.
    event["percent"] = report[0];
    event["state"] = report[1];
    printer.Print(event);
  }
  void SleepTimesChanged() override {}

  CBrenvikUSBDevice& device;
  EventPrinter& printer;
  StripScheduler timers;
  bool shown = false;
  bool unreachableReported = false;
};

// Plays the part of the window's device pages for the manager. It keeps one StripEntry per device,
// keyed by the device's address, and passes lost devices, reads and link states to these entries.
class WatchShell final : public DeviceShell {
 public:
  WatchShell(StripClock& clock, EventPrinter& printer) : clock_(clock), printer_(printer) {}

  // Each row gets a new headless page, which replaces any earlier page for that row. Every device
  // shares the one null forwarder until DeviceCreated gives it its own entry.
  DeviceParts Parts(int row) {
    auto page = std::make_unique<HeadlessPage>();
    DeviceParts parts{&forwarder_, page.get()};
    pages_[row] = std::move(page);
    return parts;
  }

  void DeviceCreated(int, CBrenvikUSBDevice& device) override {
    // entries_ owns the entry, and the entry is stored before SetHost so the device never points
    // at a host that does not exist.
    entries_[&device] = std::make_unique<StripEntry>(device, clock_, printer_);
    // The device was created with the shared forwarder; from now on it talks to its own entry.
    device.SetHost(entries_[&device].get());
    // The devices' notification readers hand their work to this thread.
    device.WorkForUi.SetOnPost(onPost_);
    deviceQueues_.push_back(&device.WorkForUi);
  }
  // Must be called before devices are created, because DeviceCreated copies onPost_ into each
  // device's queue at that moment.
  void SetOnPost(std::function<void()> onPost) { onPost_ = std::move(onPost); }
  void DrainDevices() {
    for (UiQueue* queue : deviceQueues_) queue->Drain();
  }
  void DeviceSelectChanger(CBrenvikUSBDevice& device) override { Entry(device).shown = true; }
  void Open(bool) override {}
  int GetPageIndex(CBrenvikUSBDevice& device) override { return device.StripIndex; }
  // The entry is not removed. It stays hidden with every timer stopped, and StartDeviceRead can
  // start them again.
  void DeviceLost(int pageIndex) override {
    for (auto& [device, entry] : entries_) {
      if (device->StripIndex == pageIndex) {
        entry->shown = false;
        entry->timers.StopAll();
      }
    }
  }
  // Entry uses map::at, so a device never passed to DeviceCreated throws here rather than getting
  // an empty entry.
  void StartDeviceRead(CBrenvikUSBDevice& device) override {
    Entry(device).timers.StartDeviceRead();
    Entry(device).timers.StartBatteryReads();
  }
  void RestartKeepAlive(CBrenvikUSBDevice& device) override { Entry(device).timers.RestartKeepAlive(); }
  void StartLinkWatch(CBrenvikUSBDevice& device, int ms) override { Entry(device).timers.StartLinkWatch(ms); }
  // Only link state messages are passed on. wParam carries the strip index and lParam whether the
  // device is connected.
  void SendMessage(uint32_t message, intptr_t wParam, intptr_t lParam) override {
    if (message != device_message::kLinkState) return;
    for (auto& [device, entry] : entries_) {
      if (device->StripIndex == wParam) entry->SendLinkState(static_cast<int32_t>(wParam), static_cast<int>(lParam));
    }
  }
  void FirstScanDone() override {}

  // Runs the timers that are due (the entries print the reads that ran).
  void RunDue() {
    for (auto& [device, entry] : entries_) entry->timers.RunDue();
  }
  // The earliest due time across all entries, or -1 when no timer is running. For example, entries
  // due at 1200 and -1 give 1200.
  int64_t NextDueMs() const {
    int64_t next = -1;
    for (const auto& [device, entry] : entries_) {
      const int64_t due = entry->timers.NextDueMs();
      if (due >= 0 && (next < 0 || due < next)) next = due;
    }
    return next;
  }

 private:
  StripEntry& Entry(CBrenvikUSBDevice& device) { return *entries_.at(&device); }

  StripClock& clock_;
  EventPrinter& printer_;
  NullDeviceHost forwarder_;
  std::map<int, std::unique_ptr<HeadlessPage>> pages_;
  std::map<CBrenvikUSBDevice*, std::unique_ptr<StripEntry>> entries_;
  std::function<void()> onPost_;
  std::vector<UiQueue*> deviceQueues_;
};

}  // namespace

int WatchCommand(const Context& context) {
  const auto& args = context.options.args;
  std::optional<long> seconds;
  // --seconds N is the only accepted argument, with N from 0 to one year in seconds. With 0 the
  // loop below never runs.
  if (args.size() == 2 && args[0] == "--seconds") {
    seconds = ParseNumber<long>(args[1], 0, 86400L * 365);
    if (!seconds) return context.Fail(kExitUsage, "bad --seconds '" + args[1] + "'");
  } else if (!args.empty()) {
    return context.Fail(kExitUsage, "usage: watch [--seconds N]");
  }

  SteadyStripClock clock;
  EventPrinter printer(context.out);
  WatchShell shell(clock, printer);
  UiQueue owner;
  std::mutex wakeLock;
  std::condition_variable wake;
  bool posted = false;
  // Called when work is posted. posted is set under the lock, so a post made between the loop's
  // last check and its wait is not lost.
  const auto notify = [&] {
    {
      std::lock_guard guard(wakeLock);
      posted = true;
    }
    wake.notify_one();
  };
  owner.SetOnPost(notify);
  shell.SetOnPost(notify);

  // Created after both SetOnPost calls, so every device queue gets notify.
  DeviceManager manager(context.backend, shell, [&](int row) { return shell.Parts(row); });
  manager.CreateStartupDevices();

  // The simulator says when its bus changes; the real bus through udev.
  std::unique_ptr<HidMonitor> monitor;
  size_t listener = 0;
  // With the simulator, bus changes arrive as callbacks that signal the monitor; otherwise udev is
  // watched. The listener is removed before return, while the monitor it points at still exists.
  auto* simulator = dynamic_cast<sim::Simulator*>(&context.backend);
  if (simulator != nullptr) {
    auto signal = std::make_unique<SignalHidMonitor>();
    SignalHidMonitor* raw = signal.get();
    listener = simulator->AddBusChangeListener([raw] { raw->Signal(); });
    monitor = std::move(signal);
  } else {
    monitor = std::make_unique<UdevHidMonitor>();
  }

  auto print = [&](const char* what, int slot) {
    const InterfaceSlot s = manager.Slots().Get(static_cast<size_t>(slot));
    Json::Value event;
    event["event"] = what;
    event["slot"] = slot;
    event["device"] = std::string(DeviceNameOfSlot(s));
    event["link"] = IsReceiverKind(s.Kind) ? "receiver" : "cable";
    printer.Print(event);
  };
  // The device a configuration slot belongs to, and the path its link is on.
  auto deviceOf = [&](int slot) -> CBrenvikUSBDevice* {
    const InterfaceSlot s = manager.Slots().Get(static_cast<size_t>(slot));
    // Only configuration slots map to a device. A receiver slot with a partner is looked up
    // through the partner slot.
    if (s.SubKind != kSubKindConfig) return nullptr;
    return manager.FindDevice(IsReceiverKind(s.Kind) && s.HasPartner != 0 ? manager.Slots().Get(s.Partner) : s);
  };
  auto linkOf = [&](CBrenvikUSBDevice* device) -> std::string {
    // Empty when the slot has no device or its configuration link is closed; reportSwitch treats
    // empty as unknown.
    return device != nullptr && device->ConfigLink.IsOpen != 0 ? LinkOf(*device) : "";
  };
  // A dual-path device moved between cable and receiver.
  auto reportSwitch = [&](int slot, const std::string& before) {
    CBrenvikUSBDevice* device = deviceOf(slot);
    const std::string after = linkOf(device);
    // A switch is printed only when the link is known both before and after and differs. For
    // example, cable before an arrival and receiver after it.
    if (before.empty() || after.empty() || before == after) return;
    Json::Value event;
    event["event"] = "switched";
    event["slot"] = slot;
    event["device"] = device->DataName;
    event["link"] = after;
    printer.Print(event);
  };
  GrabEvents events;
  events.Arrived = [&](int slot) {
    // The link is read before the manager handles the arrival, so reportSwitch can compare it with
    // the link afterwards.
    const std::string before = linkOf(deviceOf(slot));
    print("arrived", slot);
    manager.OnDeviceArrived(slot);
    reportSwitch(slot, before);
  };
  events.Removed = [&](int slot) {
    const std::string before = linkOf(deviceOf(slot));
    print("removed", slot);
    manager.OnDeviceRemoved(slot);
    reportSwitch(slot, before);
  };
  events.FirstScanDone = [] {};
  // Discovery is given the owner queue, which the main loop drains.
  DeviceGrabThread discovery(manager.Slots(), context.backend, *monitor, owner, events);
  discovery.Start();

  g_interrupted = 0;
  // The previous handlers are kept and restored after the loop.
  auto previous = std::signal(SIGINT, OnInterrupt);
  auto previousTerm = std::signal(SIGTERM, OnInterrupt);
  const int64_t end = seconds ? clock.NowMs() + *seconds * 1000 : -1;
  // Each pass drains posted discovery work, then the device queues, then runs the timers that are
  // due, in that order.
  while (g_interrupted == 0 && (end < 0 || clock.NowMs() < end)) {
    owner.Drain();
    shell.DrainDevices();
    shell.RunDue();
    // Sleep until a timer is due, work was posted or the end; a signal is
    // noticed within a quarter second.
    int64_t until = clock.NowMs() + 250;
    const int64_t due = shell.NextDueMs();
    if (due >= 0) until = std::min(until, due);
    if (end >= 0) until = std::min(until, end);
    std::unique_lock lock(wakeLock);
    // The wait ends early when notify sets posted. The predicate also catches a post made before
    // the wait began, and the delay is clamped to 0 once until has passed.
    wake.wait_for(lock, std::chrono::milliseconds(std::max<int64_t>(until - clock.NowMs(), 0)), [&] { return posted; });
    posted = false;
  }
  std::signal(SIGINT, previous);
  std::signal(SIGTERM, previousTerm);
  // Discovery is stopped before the final drains, so the work it posted last is still handled.
  discovery.Stop();
  owner.Drain();
  shell.DrainDevices();
  if (simulator != nullptr) simulator->RemoveBusChangeListener(listener);
  return kExitOk;
}

}  // namespace tr40::cli
