#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "core/app/ui_queue.h"
#include "core/devices/device_host.h"
#include "core/devices/page_view.h"
#include "core/devices/usb_device.h"
#include "core/link/device_grab_thread.h"
#include "core/link/hid_monitor.h"
#include "core/link/slot_table.h"

namespace tr40 {

// What the device manager needs of the main window: the strip, its items'
// timers and the window's own messages. Every call comes on the window's
// thread, while an arrival, a removal or a link switch is handled.
class DeviceShell {
 public:
  virtual ~DeviceShell() = default;

  // A device object was created; its page and its strip item (hidden) go
  // into the window.
  virtual void DeviceCreated(int stripRow, CBrenvikUSBDevice& device) = 0;
  // Shows the device's strip item, selecting it only when no other item is connected.
  virtual void DeviceSelectChanger(CBrenvikUSBDevice& device) = 0;
  // Refreshes the layout (device or no-device).
  virtual void Open(bool show) = 0;
  // The page index bound to the device's strip item.
  virtual int GetPageIndex(CBrenvikUSBDevice& device) = 0;
  // The device at that strip position went away.
  virtual void DeviceLost(int pageIndex) = 0;
  // The strip item's timers: full read (1001, 500 ms), keep-alive, link watch.
  virtual void StartDeviceRead(CBrenvikUSBDevice& device) = 0;
  virtual void RestartKeepAlive(CBrenvikUSBDevice& device) = 0;
  virtual void StartLinkWatch(CBrenvikUSBDevice& device, int milliseconds) = 0;
  // A message to the main window (0xD03: link state of a strip item).
  virtual void SendMessage(uint32_t message, intptr_t wParam, intptr_t lParam) = 0;
  // The first scan of the discovery thread is done (posted once, found or not).
  virtual void FirstScanDone() = 0;
};

// The host and page a new device object gets.
struct DeviceParts {
  DeviceHost* host = nullptr;
  PageView* page = nullptr;
};
using DevicePartsFactory = std::function<DeviceParts(int stripRow)>;

// The devices of the main window: the run-time slot list, one device object
// per strip row, and the handling of the discovery thread's arrivals and
// removals, which open and close the devices' links and move a dual-path
// device between cable and receiver. Used on the window's thread only.
class DeviceManager {
 public:
  // The backend opens the devices' links; everything given must outlive the manager.
  DeviceManager(HidBackend& backend, DeviceShell& shell, DevicePartsFactory parts);
  ~DeviceManager();
  DeviceManager(const DeviceManager&) = delete;
  DeviceManager& operator=(const DeviceManager&) = delete;

  // Creates the devices of the first two strip rows (mouse, keyboard).
  void CreateStartupDevices();
  // Starts the discovery thread; its messages are handled when owner is drained.
  void StartDiscovery(HidMonitor& monitor, UiQueue& owner,
                      std::chrono::milliseconds safetyScan = DeviceGrabThread::kSafetyScan);
  void StopDiscovery();
  DeviceGrabThread* Discovery() { return grab_.get(); }

  void OnDeviceArrived(int slot);
  void OnDeviceRemoved(int slot);
  bool PartnerPresent(int slot) const;
  void SwitchLinkPath(int slot);
  // Closes and opens again the notification links of a device (after its
  // firmware was updated), on the interfaces present now.
  void ReopenNotifyLinks(CBrenvikUSBDevice& device);

  RuntimeSlots& Slots() { return slots_; }
  // The device object of a strip row; null before it was created.
  CBrenvikUSBDevice* DeviceOfRow(int row) const;
  // The device object carrying the identity, or null.
  CBrenvikUSBDevice* FindDevice(const InterfaceSlot& identity) const;
  // Every device object, in strip-row order.
  std::vector<CBrenvikUSBDevice*> Devices() const;

  // How often and how long the switch to the receiver asks whether the
  // wireless device is there.
  static constexpr int kLinkQuestions = 26;
  static constexpr std::chrono::milliseconds kLinkQuestionPause{50};

 private:
  CBrenvikUSBDevice* CreateDevice(int row);
  // The identity a slot's device carries: a receiver slot with a partner
  // gives the partner's (cable) identity.
  InterfaceSlot IdentityLookedFor(const InterfaceSlot& slot) const;
  void ArriveConfig(int index, const InterfaceSlot& slot);
  void ArriveNotify(const InterfaceSlot& slot);

  HidBackend& backend_;
  DeviceShell& shell_;
  DevicePartsFactory parts_;
  RuntimeSlots slots_;
  std::array<std::unique_ptr<CBrenvikUSBDevice>, kStripRowCount> devices_;
  // Lets work queued for this manager find out that it is gone.
  std::shared_ptr<DeviceManager*> alive_;
  std::unique_ptr<DeviceGrabThread> grab_;
};

}  // namespace tr40
