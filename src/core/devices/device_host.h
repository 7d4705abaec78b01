#pragma once

#include <array>
#include <cstdint>

namespace tr40 {

// Messages of a device to the main window.
namespace device_message {
inline constexpr uint32_t kActiveBank = 0xD00;  // wParam: the device's active bank
inline constexpr uint32_t kBatteryReport = 0xD01;
inline constexpr uint32_t kLinkState = 0xD03;
inline constexpr uint32_t kOldFirmware = 0xD04;
inline constexpr uint32_t kDeviceIsInitUi = 0xD05;  // WM_USB_MAINMESS_DEVICE_IS_INITUI
}  // namespace device_message

// Timers of a device's strip item that a device may start.
namespace strip_timer {
inline constexpr int kPreview = 1000;     // paints the LED preview (and sends a streamed light frame)
inline constexpr int kDeviceRead = 1001;  // runs the full read
inline constexpr int kResync = 1002;      // runs Resync
inline constexpr int kKeepAlive = 1008;   // keeps a receiver link awake
}  // namespace strip_timer

// What a device model needs of the window around it: the main window's
// messages and its strip item. Calls come on the thread that does the
// device's work; a window implementation delivers them on its UI thread.
class DeviceHost {
 public:
  virtual ~DeviceHost() = default;

  // A synchronous message to the main window.
  virtual void SendMessage(uint32_t message, intptr_t wParam, intptr_t lParam) = 0;
  // (Re)starts one of the device's strip timers.
  virtual void StartStripTimer(int timer, int milliseconds) = 0;
  // Runs one of the strip timers within `milliseconds` at the latest; one
  // due sooner keeps its time, so a stream of calls cannot hold it off.
  virtual void HurryStripTimer(int timer, int milliseconds) { StartStripTimer(timer, milliseconds); }
  // The battery indicator shows a six-byte report: percent, state, phone, link, ...
  virtual void ShowBattery(const std::array<uint8_t, 6>& report) = 0;
  // The device's sleep times changed; the strip re-arms its keep-alive.
  virtual void SleepTimesChanged() = 0;
};

// A host that does nothing: for tools without a window.
class NullDeviceHost final : public DeviceHost {
 public:
  void SendMessage(uint32_t, intptr_t, intptr_t) override {}
  void StartStripTimer(int, int) override {}
  void ShowBattery(const std::array<uint8_t, 6>&) override {}
  void SleepTimesChanged() override {}
};

}  // namespace tr40
