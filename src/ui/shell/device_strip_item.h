#pragma once

#include <QObject>
#include <QPointer>
#include <QTimer>
#include <array>

#include "core/devices/device_host.h"
#include "core/devices/strip_scheduler.h"
#include "core/devices/usb_device.h"

class QAbstractButton;
class QLabel;
class QProgressBar;
class QWidget;

namespace tr40::ui {

// One device of the strip: its item (picture, name, link), its battery
// indicator and the six timers that schedule the device's background work,
// run on the window's thread by a single-shot Qt timer armed for the next
// due time. The device talks to the window through this item.
class DeviceStripItem : public QObject, public StripItemView, public DeviceHost {
  Q_OBJECT
 public:
  // window: where the device's messages go (the main window).
  DeviceStripItem(CBrenvikUSBDevice& device, DeviceHost& window, StripClock& clock);
  ~DeviceStripItem() override;

  CBrenvikUSBDevice& Device() const { return device_; }
  StripScheduler& Timers() { return timers_; }
  // The item and the indicator; the window puts them into its layouts.
  QWidget* ItemWidget() const { return item_; }
  QWidget* PowerWidget() const { return power_; }
  QAbstractButton* SelectButton() const { return select_; }

  void SetDeviceIcon(int32_t kind, int32_t subKind);
  // The link line under the name: cable or receiver.
  void ShowLink();
  void SetSelected(bool selected);
  bool IsSelected() const;
  // The preview repaints only while someone can see it.
  void SetPreviewVisible(bool visible);
  // The name, tool tip and texts in the current language.
  void Retranslate();
  // Stops the six timers and the wake-up that drives them.
  void Stop();

  // StripItemView
  bool IsShown() const override { return shown_; }
  void SetVisible(bool shown) override;
  void SendLinkState(int32_t stripIndex, int connected) override;
  void RepaintPreview() override {}

  // DeviceHost
  void SendMessage(uint32_t message, intptr_t wParam, intptr_t lParam) override;
  void StartStripTimer(int timer, int milliseconds) override { timers_.StartTimer(timer, milliseconds); }
  void HurryStripTimer(int timer, int milliseconds) override { timers_.HurryTimer(timer, milliseconds); }
  void ShowBattery(const std::array<uint8_t, 6>& report) override;
  void SleepTimesChanged() override { timers_.RestartKeepAlive(); }

  // Repaint periods of the LED preview: the preview thread moves the
  // colours about 30 times a second, so a faster repaint shows nothing new.
  static constexpr int kVisiblePaintMs = 33;
  static constexpr int kHiddenPaintMs = 60'000;

 signals:
  // Timer 1001 ran the device's full read.
  void deviceRead();
  // A message of the device to the main window.
  void deviceMessage(uint message, qintptr wParam, qintptr lParam);

 private:
  void RunDue();
  void Rearm();

  CBrenvikUSBDevice& device_;
  DeviceHost& window_;
  StripClock& clock_;
  StripScheduler timers_;
  QTimer wake_;
  QPointer<QWidget> item_;
  QPointer<QWidget> power_;
  QAbstractButton* select_ = nullptr;
  QLabel* name_ = nullptr;
  QLabel* link_ = nullptr;
  QLabel* wireless_ = nullptr;
  QLabel* status_ = nullptr;
  QLabel* value_ = nullptr;
  QLabel* phone_ = nullptr;
  QProgressBar* progress_ = nullptr;
  QWidget* powerLayout_ = nullptr;
  bool shown_ = false;
  QString nameKey_;
};

}  // namespace tr40::ui
