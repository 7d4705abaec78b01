#pragma once

#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <array>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "core/app/software_identity.h"
#include "core/app/ui_queue.h"
#include "core/devices/device_manager.h"
#include "core/devices/light_sync.h"
#include "core/devices/strip_scheduler.h"
#include "core/editors/audio_spectrum.h"
#include "core/hook/device_hook.h"
#include "ui/dbus/service_target.h"
#include "ui/lib/control_tree.h"
#include "ui/lib/notify_bridge.h"
#include "ui/shell/firmware_updater.h"

class QMenu;
class QSystemTrayIcon;

namespace tr40 {
class HidMonitor;
class CBrenvikMouseDevice;
class MessageSink;
}  // namespace tr40

namespace tr40::ui {

class AudioLighting;
class DevicePage;
class DeviceStripItem;
class EditorCommands;
class EventRouter;
class InputGrab;
class NotifyBridge;

// The program's window: title bar, device strip, one page per device, the
// overlays, the tray. It owns the devices (through the device manager),
// their strip items and pages, and the worker threads (discovery, light
// synchronisation); every device transfer runs on its thread.
class MainWindow : public QWidget, public DeviceShell, public DeviceHost, public ServiceTarget, public HookTarget {
  Q_OBJECT
 public:
  // backend and monitor must outlive the window.
  MainWindow(HidBackend& backend, HidMonitor& monitor, QWidget* parent = nullptr);
  ~MainWindow() override;

  // The skin's layout could not be built: the window shows what is missing.
  bool SkinLoaded() const { return root_ != nullptr; }
  const QString& SkinError() const { return skinError_; }

  // Creates the devices and starts the threads (once).
  void Start();
  // Stops the threads and the devices' timers; the window can then go.
  void Shutdown();

  // --- the window's operations ---
  void Open();
  void DeviceSelectChanger(int row, bool visible, bool select);
  void SelectPreviousDevice();
  void SelectNextDevice();
  void DeviceLostAt(int row);
  void SetPageEnabled(bool whole, bool enabled);
  void ToggleLightControl();
  void SetLightControl(bool on);
  bool LightControl() const { return lightControl_; }
  // Hides to the tray (or minimises where there is no tray); the child
  // windows close first.
  void HideToTray();
  // Closes the secondary windows that edit for this window (settings, the
  // colour dialogs); one that refuses (an update under way) stays.
  void CloseChildWindows();
  void ToggleShown();
  void PauseBatteryReads(bool paused);
  // The device of the selected strip item, and its row (-1: none).
  CBrenvikUSBDevice* SelectedDevice() const;
  CBrenvikMouseDevice* SelectedMouse() const;
  int SelectedRow() const { return selectedRow_; }
  DevicePage* PageOfRow(int row) const;
  DeviceStripItem* ItemOfRow(int row) const;
  DevicePage* SelectedPage() const { return PageOfRow(selectedRow_); }
  // Starts the profile activation 400 ms after a choice in the combo.
  void StartProfileActivation();
  // The transfer overlay and the device write of the key and macro editors.
  void StartDeviceWrite();
  void DeviceWrite();
  // The device the error layout speaks of (-1: none).
  int ErrorRow() const { return errorRow_; }
  MessageSink& Messages();

  // The screen's size, handed to the settings bank's writes.
  int ScreenWidth() const;
  int ScreenHeight() const;

  DeviceManager& Devices() { return *manager_; }
  ControlTree& Controls() { return controls_; }
  QWidget* Root() const { return root_; }
  EventRouter& Router() { return *router_; }
  EditorCommands& Editors() { return *editors_; }
  // The music-reactive lighting: colour groups, recorder, level graph.
  AudioLighting& Audio() { return *audio_; }
  // The input grab of key capture and macro recording.
  CDeviceHook& Hook() { return *hook_; }
  InputGrab& Grab() { return *grab_; }
  // Every device into the synchronised lighting, with the selected device's light.
  void StartSameMode();
  // The transfer overlay over the page, painted at once.
  void ShowTransfer(bool shown);
  // Whether every device that is shown has had its first full read.
  bool AllShownDevicesRead() const;
  void SetTrayMenu(QMenu* menu);
  QSystemTrayIcon* Tray() const { return tray_; }
  // Every page's, item's and window text again after a language switch.
  void Retranslate();
  // Runs the work the worker threads handed over (tests call it too).
  void DrainWork();
  // Asks for DrainWork on the window's thread; callable from any thread.
  void ScheduleDrain();

  // --- DeviceShell ---
  void DeviceCreated(int stripRow, CBrenvikUSBDevice& device) override;
  void DeviceSelectChanger(CBrenvikUSBDevice& device) override;
  void Open(bool show) override;
  int GetPageIndex(CBrenvikUSBDevice& device) override;
  void DeviceLost(int pageIndex) override;
  void StartDeviceRead(CBrenvikUSBDevice& device) override;
  void RestartKeepAlive(CBrenvikUSBDevice& device) override;
  void StartLinkWatch(CBrenvikUSBDevice& device, int milliseconds) override;
  void FirstScanDone() override;

  // --- DeviceHost (the window's own messages) ---
  void SendMessage(uint32_t message, intptr_t wParam, intptr_t lParam) override;
  void StartStripTimer(int, int) override {}
  void ShowBattery(const std::array<uint8_t, 6>&) override {}
  void SleepTimesChanged() override {}

  // --- ServiceTarget (the D-Bus service, a second copy, the sleep watch) ---
  void Activate(bool show) override;
  void RequestLightControl(int wparam, int lparam) override;
  void UpdateStatus(int wparam, int lparam) override;
  void GameMessage(GameEvent event, int wparam, int lparam) override;
  void SpectrumFrame(const std::vector<int32_t>& values) override;
  void AudioLightParams(const std::vector<int32_t>& values) override;
  void PrepareForSleep(bool sleeping) override;
  bool Awake() const { return awake_; }

  // --- HookTarget (keys and buttons while the input is grabbed) ---
  void OnHookMessage(int slot, uint32_t message, const KeyboardEventRecord* key,
                     const MouseEventRecord* mouse) override;

  // Debug channel and tests: the last layout shown.
  bool NoDeviceLayoutShown() const;
  // Tests: sees every user action before the window routes it.
  void WatchNotifications(std::function<void(const Notification&)> watch) { watch_ = std::move(watch); }

  // The mouse reported firmware below the current one (message 0xD04): the
  // no-device layout, and once the device's read is over the offer to
  // update; declining ends the program.
  void OfferFirmwareUpdate(int productId, int version);
  // Raised by the offer; Open lowers it once it has reopened the selected
  // device's notification link.
  bool FirmwareUpdateMark() const { return firmwareUpdateMark_; }
  // Tests: the updater to offer.
  void SetFirmwareUpdater(FirmwareUpdater updater) { updater_ = std::move(updater); }
  // The identity rows the settings window's update list shows: the
  // versions of the devices on the strip and of the program.
  std::vector<SoftwareIdentityRow> UpdateListRows() const;

 signals:
  // The user asked to end the program (the tray's exit).
  void exitRequested();
  // The user switched software light control (other programs are told).
  void lightControlChanged(bool on);
  // Every device shown has been read (for the screenshots and tests).
  void devicesRead();
  // The title bar's settings and skin buttons.
  void settingsRequested();
  // A progress report of the firmware updater, for the settings window.
  void updateStatusReceived(int wparam, int lparam);
  void skinChooserRequested();

 protected:
  void changeEvent(QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  DeviceParts PartsForRow(int row);
  int RowOf(const CBrenvikUSBDevice& device) const;
  int ConnectedCount() const;
  void ShowControl(const char* name, bool visible);
  void UpdatePreviewVisibility();
  void ActivateProfile();
  void GameLightReturn();
  // A message of the device of strip row `row`.
  void DeviceMessage(int row, uint32_t message, intptr_t wParam, intptr_t lParam);
  CBrenvikUSBDevice* FirstKeyboard() const;
  // Enables or disables everything of the selected page but its macro editor.
  void SetRestOfPageEnabled(bool enabled);
  void EndGrab();

  HidBackend& backend_;
  HidMonitor& monitor_;
  QWidget* root_ = nullptr;
  QString skinError_;
  ControlTree controls_;
  std::unique_ptr<NotifyBridge> bridge_;
  std::unique_ptr<EventRouter> router_;
  std::unique_ptr<EditorCommands> editors_;
  std::unique_ptr<AudioLighting> audio_;
  std::unique_ptr<InputGrab> grab_;
  std::unique_ptr<CDeviceHook> hook_;
  SteadyStripClock clock_;
  std::array<std::unique_ptr<DevicePage>, kStripRowCount> pages_;
  std::array<std::unique_ptr<DeviceStripItem>, kStripRowCount> items_;
  std::array<bool, kStripRowCount> read_{};
  std::unique_ptr<DeviceManager> manager_;
  UiQueue owner_;
  std::mutex syncLock_;
  std::vector<CBrenvikUSBDevice*> syncDevices_;
  std::unique_ptr<DevicesSyncSink> syncSink_;
  std::unique_ptr<LightSyncThread> lightSync_;
  std::unique_ptr<MessageSink> messages_;
  QSystemTrayIcon* tray_ = nullptr;
  QTimer profileTimer_;      // 1055
  QTimer deviceWriteTimer_;  // 1033
  QTimer gameTimer_;         // 1066
  bool started_ = false;
  bool shutDown_ = false;
  bool drainPending_ = false;
  int selectedRow_ = -1;
  bool lightControl_ = true;
  bool showNoDeviceLayout_ = true;
  bool firmwareUpdateMark_ = false;
  FirmwareUpdater updater_;
  bool pageEnabled_ = true;
  bool placed_ = false;  // the window has been placed on the screen once
  bool awake_ = true;
  int errorRow_ = -1;                   // the device the error layout speaks of
  int pendingWriteRow_ = -1;            // the device the delayed device write is for
  int pendingProfileRow_ = -1;          // the device the delayed profile activation is for
  std::optional<LightInfo> gameSaved_;  // the light a game message replaced
  int gameRow_ = -1;
  SpectrumProcessor spectrum_;
  std::function<void(const Notification&)> watch_;
};

}  // namespace tr40::ui
