/*
 * Turns the discovery thread's arrivals and removals into device objects and open or closed links
 * for the main window. Each slot's kind is mapped to a device class, and a strip row's device is
 * created on its first arrival. The configuration interface opens the device's link on the cable
 * or the receiver, and a notification interface starts or stops that device's sync. When a
 * dual-path device's partner slot is present, a cable arrival or removal moves the link between
 * cable and receiver instead. The slot list is shared with the discovery thread, and events reach
 * the manager through a weak pointer to alive_, so events drained after it is destroyed do
 * nothing.
 */
#include "core/devices/device_manager.h"

#include <thread>

#include "core/app/log.h"
#include "core/devices/device_factory.h"
#include "core/devices/mouse/mouse_device.h"
#include "core/link/device_kind.h"

namespace tr40 {
namespace {

enum class DeviceClass { Keyboard, Mouse, MousePad, Other };

// Kinds outside the switch map to Other, and OnDeviceArrived and OnDeviceRemoved ignore those
// slots.
DeviceClass ClassOfKind(int32_t kind) {
  switch (static_cast<DeviceKind>(kind)) {
    case DeviceKind::KeyboardCable:
    case DeviceKind::KeyboardReceiver:
      return DeviceClass::Keyboard;
    case DeviceKind::MouseCable:
    case DeviceKind::MouseReceiver:
      return DeviceClass::Mouse;
    case DeviceKind::MousePad:
    case DeviceKind::Headset:
      return DeviceClass::MousePad;  // the headset shares the pad's handling and its lines
  }
  return DeviceClass::Other;
}

// Mice and keyboards can be reached by cable and through the receiver.
bool IsDualPath(DeviceClass kind) { return kind == DeviceClass::Mouse || kind == DeviceClass::Keyboard; }

// Only a cable event of a mouse or keyboard moves the link; receiver events with the partner
// present leave it where it is.
bool IsCableOfDualPath(int32_t kind) {
  return kind == static_cast<int32_t>(DeviceKind::MouseCable) ||
         kind == static_cast<int32_t>(DeviceKind::KeyboardCable);
}

const char* ArrivalLine(DeviceClass kind) {
  switch (kind) {
    case DeviceClass::Keyboard:
      return "添加一个键盘设备";
    case DeviceClass::Mouse:
      return "添加一个鼠标设备";
    default:
      return "添加一个鼠标垫设备";
  }
}

const char* RemovalLine(DeviceClass kind) {
  switch (kind) {
    case DeviceClass::Keyboard:
      return "键盘设备丢失";
    case DeviceClass::Mouse:
      return "鼠标设备丢失";
    default:
      return "鼠标垫设备丢失";
  }
}

}  // namespace

// alive_ is the only owner of the pointer it holds, so once the manager is destroyed every weak
// copy fails to lock.
DeviceManager::DeviceManager(HidBackend& backend, DeviceShell& shell, DevicePartsFactory parts)
    : backend_(backend), shell_(shell), parts_(std::move(parts)), alive_(std::make_shared<DeviceManager*>(this)) {}

// The discovery thread is stopped and released before the members it was given (slots_, backend_)
// are destroyed.
DeviceManager::~DeviceManager() { StopDiscovery(); }

// ---------------------------------------------------------------- devices

CBrenvikUSBDevice* DeviceManager::CreateDevice(int row) {
  // With no parts factory, the device gets a null host and a null page.
  const DeviceParts parts = parts_ ? parts_(row) : DeviceParts{};
  std::unique_ptr<CBrenvikUSBDevice> device = CreateDeviceForStripRow(row, &backend_, parts.host, parts.page);
  if (!device) return nullptr;
  CBrenvikUSBDevice* created = device.get();
  // Replaces any device already in that row, so callers check that the row is empty first.
  devices_[static_cast<size_t>(row)] = std::move(device);
  // The device is stored before the shell hears of it, so DeviceOfRow already finds it during the
  // callback.
  shell_.DeviceCreated(row, *created);
  return created;
}

void DeviceManager::CreateStartupDevices() {
  // Rows that already hold a device are kept, so a second call creates nothing.
  for (int row : {0, 1}) {
    if (!devices_[static_cast<size_t>(row)]) CreateDevice(row);
  }
}

CBrenvikUSBDevice* DeviceManager::DeviceOfRow(int row) const {
  if (row < 0 || static_cast<size_t>(row) >= devices_.size()) return nullptr;
  return devices_[static_cast<size_t>(row)].get();
}

// Returns the first match in strip-row order.
CBrenvikUSBDevice* DeviceManager::FindDevice(const InterfaceSlot& identity) const {
  for (const auto& device : devices_) {
    if (device && SameIdentity(device->GetIdentity(), identity)) return device.get();
  }
  return nullptr;
}

std::vector<CBrenvikUSBDevice*> DeviceManager::Devices() const {
  std::vector<CBrenvikUSBDevice*> all;
  for (const auto& device : devices_) {
    if (device) all.push_back(device.get());
  }
  return all;
}

InterfaceSlot DeviceManager::IdentityLookedFor(const InterfaceSlot& slot) const {
  // The device object always carries its cable identity; the keyboard
  // behind its receiver is found the same way as the mouse.
  if (IsReceiverKind(slot.Kind) && slot.HasPartner != 0) {
    return slots_.Get(slot.Partner);
  }
  return slot;
}

// ---------------------------------------------------------------- discovery

void DeviceManager::StartDiscovery(HidMonitor& monitor, UiQueue& owner, std::chrono::milliseconds safetyScan) {
  // A restart stops the previous thread before the new one is built.
  StopDiscovery();
  // Work queued by the thread may be drained after this manager is gone; it then does nothing.
  std::weak_ptr<DeviceManager*> alive = alive_;
  GrabEvents events;
  events.Arrived = [alive](int slot) {
    if (auto self = alive.lock()) (*self)->OnDeviceArrived(slot);
  };
  events.Removed = [alive](int slot) {
    if (auto self = alive.lock()) (*self)->OnDeviceRemoved(slot);
  };
  events.FirstScanDone = [alive] {
    if (auto self = alive.lock()) (*self)->shell_.FirstScanDone();
  };
  grab_ = std::make_unique<DeviceGrabThread>(slots_, backend_, monitor, owner, std::move(events));
  // The interval is set before Start, so the first scans use it.
  grab_->SetSafetyScanInterval(safetyScan);
  grab_->Start();
}

void DeviceManager::StopDiscovery() {
  if (!grab_) return;
  grab_->Stop();
  grab_.reset();
}

// The pairing must point both ways: slot 4 with Partner 9 counts only if slot 9's Partner is 4,
// slot 9 is Present and its path is not empty.
bool DeviceManager::PartnerPresent(int index) const {
  if (index < 0 || static_cast<size_t>(index) >= kSlotCount) return false;
  const InterfaceSlot slot = slots_.Get(static_cast<size_t>(index));
  if (slot.HasPartner == 0) return false;
  const InterfaceSlot partner = slots_.Get(slot.Partner);
  return partner.Partner == index && partner.Present != 0 && !partner.InterfacePath.empty();
}

void DeviceManager::OnDeviceArrived(int index) {
  if (index < 0 || static_cast<size_t>(index) >= kSlotCount) return;
  const InterfaceSlot slot = slots_.Get(static_cast<size_t>(index));
  const DeviceClass kind = ClassOfKind(slot.Kind);
  if (kind == DeviceClass::Other) return;
  DebugLine(ArrivalLine(kind));
  // Receiver kinds have no strip row of their own: their device was created at start.
  const int row = FindStripRow(slot.VendorId, slot.ProductId, slot.Kind, 0);
  // Only an empty row gets a device, so further interfaces of the same device reuse it.
  if (row >= 0 && !devices_[static_cast<size_t>(row)]) CreateDevice(row);

  // Other sub-kinds open nothing, but the layout is still refreshed.
  if (slot.SubKind == kSubKindConfig) {
    ArriveConfig(index, slot);
  } else if (slot.SubKind == kSubKindNotify) {
    ArriveNotify(slot);
  }
  shell_.Open(false);
}

void DeviceManager::ArriveConfig(int index, const InterfaceSlot& slot) {
  const DeviceClass kind = ClassOfKind(slot.Kind);
  // A receiver arriving while its cable partner is present opens nothing.
  if (PartnerPresent(index)) {
    // The cable was plugged in while the device is reached through the receiver.
    if (IsCableOfDualPath(slot.Kind)) SwitchLinkPath(index);
    return;
  }
  const InterfaceSlot identity = IdentityLookedFor(slot);
  CBrenvikUSBDevice* device = FindDevice(identity);
  if (device == nullptr) return;
  DeviceLink& link = device->ConfigLink;
  // An already open link is left alone; its notification interface is not attached again here.
  if (link.IsOpen != 0) return;

  const bool receiver = IsReceiverKind(slot.Kind);
  {
    // Opening the interface, IsOpen and the link mode change together under the link's IoLock.
    std::lock_guard io(link.IoLock);
    HidDevice& hid = receiver ? link.Receiver : link.Cable;
    if (hid.Open(slot.InterfacePath, true, true, true, false)) {
      link.IsOpen = 1;
      // The pad and the headset keep the link's default chunk size.
      if (IsDualPath(kind)) link.SetLinkMode(receiver ? 2 : 1);
      // The device is given the cable identity even when it was reached through the receiver.
      device->SetIdentity(identity);
    }
  }
  // A scan may claim the notification interface before this one; it could
  // not be attached then, so it is attached now.
  const int notify = FindSlot(slot.VendorId, slot.ProductId, slot.Kind, kSubKindNotify);
  // Attaches the notification interface only when the open succeeded and the discovery thread has
  // already claimed that slot.
  if (link.IsOpen != 0 && notify >= 0 && !slots_.IsFree(static_cast<size_t>(notify))) {
    ArriveNotify(slots_.Get(static_cast<size_t>(notify)));
  }
  // A device behind the receiver is shown by its link watch once it answers.
  if (!receiver) shell_.DeviceSelectChanger(*device);
  shell_.StartDeviceRead(*device);
}

void DeviceManager::ArriveNotify(const InterfaceSlot& slot) {
  // A notification slot finds its device through the configuration slot with the same vendor,
  // product and kind.
  const int config = FindSlot(slot.VendorId, slot.ProductId, slot.Kind, kSubKindConfig);
  if (config < 0) return;
  CBrenvikUSBDevice* device = FindDevice(IdentityLookedFor(slots_.Get(static_cast<size_t>(config))));
  // Sync starts only on an open link; otherwise ArriveConfig attaches it once the link opens.
  if (device == nullptr || device->ConfigLink.IsOpen == 0) return;
  device->StartSync(slot.Kind, slot.InterfacePath);
}

void DeviceManager::ReopenNotifyLinks(CBrenvikUSBDevice& device) {
  // Each matching notification slot is stopped first, then restarted only if it is present with a
  // path and the link is open.
  for (size_t index = 0; index < kSlotCount; ++index) {
    const InterfaceSlot slot = slots_.Get(index);
    if (slot.SubKind != kSubKindNotify) continue;
    const int config = FindSlot(slot.VendorId, slot.ProductId, slot.Kind, kSubKindConfig);
    if (config < 0 || FindDevice(IdentityLookedFor(slots_.Get(static_cast<size_t>(config)))) != &device) continue;
    device.StopSync(slot.Kind);
    if (slot.Present != 0 && !slot.InterfacePath.empty() && device.ConfigLink.IsOpen != 0) {
      device.StartSync(slot.Kind, slot.InterfacePath);
    }
  }
}

void DeviceManager::OnDeviceRemoved(int index) {
  if (index < 0 || static_cast<size_t>(index) >= kSlotCount) return;
  const InterfaceSlot slot = slots_.Get(static_cast<size_t>(index));
  const DeviceClass kind = ClassOfKind(slot.Kind);
  if (kind == DeviceClass::Other) return;

  // Losing a notification interface only stops its sync; the link and the page stay as they are.
  if (slot.SubKind == kSubKindNotify) {
    const int config = FindSlot(slot.VendorId, slot.ProductId, slot.Kind, kSubKindConfig);
    if (config < 0) return;
    CBrenvikUSBDevice* device = FindDevice(IdentityLookedFor(slots_.Get(static_cast<size_t>(config))));
    if (device != nullptr) device->StopSync(slot.Kind);
    return;
  }

  DebugLine(RemovalLine(kind));
  if (PartnerPresent(index)) {
    // The cable was pulled while the receiver is present; a receiver pulled
    // while the cable is present only frees its slots.
    if (IsCableOfDualPath(slot.Kind)) SwitchLinkPath(index);
    return;
  }
  CBrenvikUSBDevice* device = FindDevice(IdentityLookedFor(slot));
  if (device == nullptr) return;
  {
    DeviceLink& link = device->ConfigLink;
    std::lock_guard io(link.IoLock);
    // Both sides are closed, whichever one was in use.
    link.IsOpen = 0;
    link.Cable.Close();
    link.Receiver.Close();
  }
  shell_.DeviceLost(shell_.GetPageIndex(*device));
}

void DeviceManager::SwitchLinkPath(int index) {
  if (index < 0 || static_cast<size_t>(index) >= kSlotCount) return;
  const InterfaceSlot slot = slots_.Get(static_cast<size_t>(index));
  if (slot.HasPartner == 0) return;
  const InterfaceSlot partner = slots_.Get(slot.Partner);
  // The device carries the cable identity, so whichever of the two slots is the cable finds it.
  CBrenvikUSBDevice* device = FindDevice(slot);
  if (device == nullptr) device = FindDevice(partner);
  if (device == nullptr) return;

  DeviceLink& link = device->ConfigLink;
  // Direction follows where the link is now. When a cable arrives while the link is on the
  // receiver, the cable slot's path opens; when a cable is pulled while the link is on it, the
  // partner receiver's path opens.
  const bool toCable = link.OnReceiver();
  const std::string path = toCable ? slot.InterfacePath : partner.InterfacePath;
  {
    std::lock_guard io(link.IoLock);
    link.IsOpen = 0;
    HidDevice& hid = toCable ? link.Cable : link.Receiver;
    hid.Close();
    // The link stays closed until the next arrival.
    if (!hid.Open(path, true, true, true, false)) return;
    link.IsOpen = 1;
    link.SetLinkMode(toCable ? 1 : 2);
  }

  // On the cable the device answers at once: full read, link-up notice, link state 1 for its strip
  // index, then battery.
  if (toCable) {
    shell_.StartDeviceRead(*device);
    link.LinkUpNotice();
    shell_.SendMessage(device_message::kLinkState, device->StripIndex, 1);
    if (device->HasBattery != 0) device->ReadBattery();
    return;
  }

  if (device->HasBattery != 0) {
    // A sleeping or distant device is not there at once; after the last
    // question the link stays on the receiver and the link watch keeps asking.
    for (int asked = 1;; ++asked) {
      if (link.Hid2_4GDeviceIsLink()) break;
      std::this_thread::sleep_for(kLinkQuestionPause);
      if (asked == kLinkQuestions) break;
      DebugLine("获取2.4G模式失败");
    }
    DebugLine("获取2");
    link.LinkUpNotice();
    device->ReadBattery();
  }
  // The keep-alive and a 2000 ms link watch start whether or not the device answered.
  shell_.RestartKeepAlive(*device);
  (void)link.BeginTransfer();
  shell_.StartLinkWatch(*device, 2000);
}

}  // namespace tr40
