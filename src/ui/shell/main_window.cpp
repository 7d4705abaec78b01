/*
 * The frameless main window. It loads the skin's main layout, keeps one stack page per strip row
 * plus an empty page 0, and makes a strip item for each device. Notifications from the skin reach
 * the EventRouter through the NotifyBridge. Work from other threads arrives in the owner_ queue
 * and in each device's WorkForUi, and both are drained on the window's thread through
 * ScheduleDrain. Start must follow construction and starts the devices, discovery and light sync.
 * Shutdown, also run by the destructor, stops them before the manager, items and pages are
 * destroyed.
 */
#include "ui/shell/main_window.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCloseEvent>
#include <QMenu>
#include <QScreen>
#include <QStackedWidget>
#include <QSystemTrayIcon>
#include <QVBoxLayout>
#include <QWindow>

#include "core/app/log.h"
#include "core/devices/device_factory.h"
#include "core/devices/download_sequences.h"
#include "core/devices/mouse/mouse_device.h"
#include "core/editors/macro_steps.h"
#include "core/hook/hook_messages.h"
#include "core/link/hid_monitor.h"
#include "ui/devices/device_page.h"
#include "ui/editors/key_editor_view.h"
#include "ui/editors/light_editor_view.h"
#include "ui/editors/macro_editor_view.h"
#include "ui/hook/input_grab.h"
#include "ui/lib/notify_bridge.h"
#include "ui/lib/skin_dialog.h"
#include "ui/lib/skin_loader.h"
#include "ui/lib/skin_paths.h"
#include "ui/lib/ui_language.h"
#include "ui/shell/audio_lighting.h"
#include "ui/shell/device_strip_item.h"
#include "ui/shell/editor_commands.h"
#include "ui/shell/event_router.h"
#include "ui/shell/message_box.h"

namespace tr40::ui {
namespace {

// The row count as an int, for loops and bounds checks against row numbers that may be -1.
constexpr int kRows = static_cast<int>(kStripRowCount);
// A new StartProfileActivation within this delay restarts the single-shot timer, so only the last
// choice is activated.
constexpr int kProfileActivationMs = 400;
// Delay between showing the transfer overlay and starting the write.
constexpr int kDeviceWriteMs = 100;
constexpr int kGameLightMs = 5000;

}  // namespace

MainWindow::MainWindow(HidBackend& backend, HidMonitor& monitor, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint),
      backend_(backend),
      monitor_(monitor),
      spectrum_([this](std::span<const int32_t> bands) {
        // The first keyboard is looked up on every frame; with none, the bands are dropped.
        if (CBrenvikUSBDevice* keyboard = FirstKeyboard()) {
          keyboard->FeedAudioSpectrum(bands.data(), static_cast<int>(bands.size()));
        }
      }) {
  setObjectName(QStringLiteral("MainWnd"));
  setWindowTitle(QStringLiteral("TR40-MAXI"));
  setWindowIcon(QIcon(SkinFile(QStringLiteral("icons/tr40-maxi.svg"))));
  auto* box = new QVBoxLayout(this);
  box->setContentsMargins(0, 0, 0, 0);
  // On a load failure skinError_ holds the reason and the window keeps a fixed empty size. None of
  // the parts below are made, so manager_ stays null and Start does nothing.
  root_ = LoadSkinLayout(QStringLiteral("XML_MAIN"), this, &skinError_);
  if (root_ == nullptr) {
    setFixedSize(800, 572);
    return;
  }
  box->addWidget(root_);
  // Never smaller than 800 by 572: a 700 by 600 root gives 800 by 600.
  setFixedSize(root_->size().expandedTo(QSize(800, 572)));
  UiLanguage::Current().Apply(root_);
  controls_.Index(root_);
  // The window cannot work without these; a skin that lacks one is no skin.
  for (const char* name : {"device_switch", "device_select_layout", "device_power_switch", "No_device_Link"}) {
    controls_.Require(QString::fromLatin1(name));
  }
  if (!controls_.Missing().isEmpty()) {
    skinError_ = QStringLiteral("the main layout lacks %1").arg(controls_.Missing().join(QStringLiteral(", ")));
  } else if (controls_.Find(QStringLiteral("device_select_layout"))->layout() == nullptr) {
    skinError_ = QStringLiteral("the device strip of the main layout has no layout");
  }
  if (!skinError_.isEmpty()) {
    // The root is dropped and the control index reset, so no later lookup reaches deleted widgets.
    delete root_;
    root_ = nullptr;
    controls_ = ControlTree();
    setFixedSize(800, 572);
    return;
  }
  // One page per strip row after the empty page 0, replaced by the device's
  // page when it is created, so a page's index never depends on the order
  // in which the devices arrived.
  if (auto* pages = controls_.Find<QStackedWidget>(QStringLiteral("device_switch"))) {
    while (pages->count() < kRows + 1) pages->addWidget(new QWidget);
  }
  router_ = std::make_unique<EventRouter>(*this);
  editors_ = std::make_unique<EditorCommands>(*this);
  audio_ = std::make_unique<AudioLighting>(*this);
  grab_ = std::make_unique<InputGrab>(this);
  hook_ = std::make_unique<CDeviceHook>(*grab_);
  // Hook and grab point to each other: the hook is made from the grab, then handed back to it.
  grab_->SetHook(hook_.get());
  // Escape held for a second ends a recording or a key capture, so a grab
  // can never lock the desktop.
  connect(grab_.get(), &InputGrab::escapeHeld, this, [this] { EndGrab(); });
  bridge_ = std::make_unique<NotifyBridge>([this](const Notification& note) {
    // Each notification goes to watch_ when it is set, then to the router. The audio lighting
    // refreshes after every notification, handled or not.
    if (watch_) watch_(note);
    router_->Route(note);
    audio_->Refresh();
  });
  bridge_->Attach(root_);
  messages_ = std::make_unique<WindowMessageSink>(this);
  // A missing title bar does not fail the skin; the window then cannot be dragged by it.
  if (QWidget* title = controls_.Require(QStringLiteral("title_bar"))) WindowDragger::Attach(title);

  // The overlays start hidden; ShowControl raises one when it is shown.
  for (const char* overlay : {"No_device_Link", "Error_device_Link", "Data_Transmission"}) ShowControl(overlay, false);
  profileTimer_.setSingleShot(true);
  connect(&profileTimer_, &QTimer::timeout, this, [this] { ActivateProfile(); });
  deviceWriteTimer_.setSingleShot(true);
  connect(&deviceWriteTimer_, &QTimer::timeout, this, [this] { DeviceWrite(); });
  gameTimer_.setSingleShot(true);
  connect(&gameTimer_, &QTimer::timeout, this, [this] { GameLightReturn(); });

  // A post to owner_ from any thread asks for a drain on the window's thread.
  owner_.SetOnPost([this] { ScheduleDrain(); });
  // The manager asks for a row's parts as it creates a device, and that builds the row's page
  // first.
  manager_ = std::make_unique<DeviceManager>(backend_, *this, [this](int row) { return PartsForRow(row); });

  // Without a tray, HideToTray minimises instead of hiding.
  if (QSystemTrayIcon::isSystemTrayAvailable()) {
    tray_ = new QSystemTrayIcon(windowIcon(), this);
    tray_->setToolTip(QStringLiteral("TR40-MAXI"));
    connect(tray_, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
      // Only a plain activation toggles the window; double clicks and the context menu do not.
      if (reason == QSystemTrayIcon::Trigger) ToggleShown();
    });
    tray_->show();
  }
}

MainWindow::~MainWindow() {
  Shutdown();
  // The devices go before their pages and items, which they point to.
  manager_.reset();
  items_ = {};
  pages_ = {};
}

void MainWindow::SetTrayMenu(QMenu* menu) {
  if (tray_ != nullptr) tray_->setContextMenu(menu);
}

// ---------------------------------------------------------------- start and stop

void MainWindow::Start() {
  // Runs once, and not at all after a failed skin load, where there is no manager.
  if (started_ || manager_ == nullptr) return;
  started_ = true;
  manager_->CreateStartupDevices();
  manager_->StartDiscovery(monitor_, owner_);
  // The light-sync thread works on a copy of the device list that only this
  // thread changes, under a lock, never on the manager's own list.
  syncSink_ = std::make_unique<DevicesSyncSink>([this] {
    // The thread gets a copy of syncDevices_ taken under syncLock_, so it never sees the vector
    // while DeviceCreated appends to it.
    std::lock_guard guard(syncLock_);
    return syncDevices_;
  });
  lightSync_ = std::make_unique<LightSyncThread>(*syncSink_);
  lightSync_->Start();
  if (audio_ != nullptr) audio_->Start();
}

void MainWindow::Shutdown() {
  // Runs once: the destructor calls it again after an explicit shutdown.
  if (shutDown_) return;
  shutDown_ = true;
  CloseChildWindows();
  // The hook exists only after a good skin load.
  if (hook_ != nullptr) EndGrab();
  hide();
  profileTimer_.stop();
  deviceWriteTimer_.stop();
  gameTimer_.stop();
  // Discovery, light sync and audio stop here, before the queued work is drained below.
  if (manager_ != nullptr) manager_->StopDiscovery();
  if (lightSync_ != nullptr) lightSync_->Stop();
  if (audio_ != nullptr) audio_->Stop();
  // What the threads handed over is done before the timers stop, so that
  // nothing it starts runs after the stop.
  DrainWork();
  // Each item stops its own timers last.
  for (auto& item : items_) {
    if (item != nullptr) item->Stop();
  }
  if (tray_ != nullptr) tray_->hide();
}

// From any thread: the work handed over runs on the window's thread.
void MainWindow::ScheduleDrain() {
  // Queued, so the drain runs later in the window's event loop, even when posted from the window's
  // own thread.
  QMetaObject::invokeMethod(
      this, [this] { DrainWork(); }, Qt::QueuedConnection);
}

void MainWindow::DrainWork() {
  // While the machine sleeps the discovery's news waits for the wake-up.
  if (awake_ || shutDown_) owner_.Drain();
  // The devices' own queues are drained even while the machine sleeps; only owner_ waits.
  for (CBrenvikUSBDevice* device : manager_ != nullptr ? manager_->Devices() : std::vector<CBrenvikUSBDevice*>{}) {
    device->WorkForUi.Drain();
  }
  if (audio_ != nullptr) audio_->DeviceWorkDone();
}

// ---------------------------------------------------------------- devices

DeviceParts MainWindow::PartsForRow(int row) {
  // The row must be a valid strip row, since it indexes DevicePageRows and pages_ without a check.
  // Any earlier page of the row is replaced.
  const DevicePageRow& layout = DevicePageRows()[static_cast<size_t>(row)];
  pages_[static_cast<size_t>(row)] = std::make_unique<DevicePage>(std::string(layout.PageLayout));
  // The view points into the page, and pages_ keeps owning the page.
  return DeviceParts{this, &pages_[static_cast<size_t>(row)]->View()};
}

void MainWindow::DeviceCreated(int stripRow, CBrenvikUSBDevice& device) {
  const auto row = static_cast<size_t>(stripRow);
  // PartsForRow has already built this row's page.
  DevicePage& page = *pages_[row];
  auto item = std::make_unique<DeviceStripItem>(device, *this, clock_);
  device.SetHost(item.get());
  if (auto* pages = controls_.Find<QStackedWidget>(QStringLiteral("device_switch"))) {
    // Page 0 is the empty page; row r's page is r + 1.
    QWidget* filler = pages->widget(stripRow + 1);
    // For row 2, the placeholder at index 3 moves to 4 when the page is inserted, then is removed
    // and deleted, leaving the page at 3.
    pages->insertWidget(stripRow + 1, page.Widget());
    if (filler != nullptr) {
      pages->removeWidget(filler);
      delete filler;
    }
  }
  if (auto* strip = controls_.Find(QStringLiteral("device_select_layout")); strip != nullptr && strip->layout()) {
    strip->layout()->addWidget(item->ItemWidget());
  }
  if (auto* power = controls_.Find<QStackedWidget>(QStringLiteral("device_power_switch"))) {
    power->addWidget(item->PowerWidget());
  }
  const int32_t kind = device.Kind;
  item->SetDeviceIcon(kind == 6 ? 2 : kind, device.SubKind);
  // Items start hidden until a kLinkState message with lParam 1 shows them.
  item->SetVisible(false);
  connect(item.get(), &DeviceStripItem::deviceMessage, this,
          [this, stripRow](uint message, qintptr wParam, qintptr lParam) {
            DeviceMessage(stripRow, message, wParam, lParam);
          });
  connect(item.get(), &DeviceStripItem::deviceRead, this, [this, row] {
    // The row is captured by value. The page shows the profiles just read, and devicesRead fires
    // once every shown device has been read.
    read_[row] = true;
    pages_[row]->Profiles().Show(items_[row]->Device().Profiles());
    audio_->Refresh();
    if (AllShownDevicesRead()) emit devicesRead();
  });
  bridge_->Attach(page.Widget());
  bridge_->Attach(item->ItemWidget());
  // Macro step rows made later are attached too, so their notifications also reach the router.
  page.MacroEditor().SetRowAttacher([this](QWidget* stepRow) { bridge_->Attach(stepRow); });
  // The mouse and the keyboard open on their keys, the others on their lighting.
  page.SelectPageTab(device.Kind == 2 || device.Kind == 1 ? 2 : 1);
  // The device's queue asks for a drain just as owner_ does.
  device.WorkForUi.SetOnPost([this] { ScheduleDrain(); });
  page.Profiles().Show(device.Profiles());
  items_[row] = std::move(item);
  std::lock_guard guard(syncLock_);
  // Added under the same lock the light-sync thread's copy is taken under.
  syncDevices_.push_back(&device);
}

int MainWindow::RowOf(const CBrenvikUSBDevice& device) const {
  for (size_t row = 0; row < items_.size(); ++row) {
    if (items_[row] != nullptr && &items_[row]->Device() == &device) return static_cast<int>(row);
  }
  // -1 when no item holds this device.
  return -1;
}

DevicePage* MainWindow::PageOfRow(int row) const {
  // Rows outside 0..kRows-1, including -1, give null.
  return row >= 0 && row < kRows ? pages_[static_cast<size_t>(row)].get() : nullptr;
}

DeviceStripItem* MainWindow::ItemOfRow(int row) const {
  return row >= 0 && row < kRows ? items_[static_cast<size_t>(row)].get() : nullptr;
}

CBrenvikUSBDevice* MainWindow::SelectedDevice() const {
  DeviceStripItem* item = ItemOfRow(selectedRow_);
  return item != nullptr ? &item->Device() : nullptr;
}

CBrenvikMouseDevice* MainWindow::SelectedMouse() const { return dynamic_cast<CBrenvikMouseDevice*>(SelectedDevice()); }

void MainWindow::DeviceSelectChanger(CBrenvikUSBDevice& device) {
  const int row = RowOf(device);
  if (row < 0) return;
  // The device is selected only when nothing is connected or nothing is selected, so a later
  // device does not take the selection from the one shown.
  DeviceSelectChanger(row, true, ConnectedCount() == 0 || selectedRow_ < 0);
}

// The stack index is row + 1, and 0 for an unknown device, since RowOf gives -1.
int MainWindow::GetPageIndex(CBrenvikUSBDevice& device) { return RowOf(device) + 1; }

void MainWindow::DeviceLost(int pageIndex) { DeviceLostAt(pageIndex - 1); }

void MainWindow::StartDeviceRead(CBrenvikUSBDevice& device) {
  const int row = RowOf(device);
  if (row < 0) return;
  // Marked unread so devicesRead cannot fire until this device's deviceRead arrives.
  read_[static_cast<size_t>(row)] = false;
  items_[static_cast<size_t>(row)]->Timers().StartDeviceRead();
  items_[static_cast<size_t>(row)]->ShowLink();
}

void MainWindow::RestartKeepAlive(CBrenvikUSBDevice& device) {
  if (DeviceStripItem* item = ItemOfRow(RowOf(device))) item->Timers().RestartKeepAlive();
}

void MainWindow::StartLinkWatch(CBrenvikUSBDevice& device, int milliseconds) {
  if (DeviceStripItem* item = ItemOfRow(RowOf(device))) item->Timers().StartLinkWatch(milliseconds);
}

void MainWindow::FirstScanDone() { Open(true); }

int MainWindow::ConnectedCount() const {
  int connected = 0;
  for (const auto& item : items_) connected += item != nullptr && item->IsShown() ? 1 : 0;
  return connected;
}

bool MainWindow::AllShownDevicesRead() const {
  for (size_t row = 0; row < items_.size(); ++row) {
    // Hidden items and empty rows never hold up the result.
    if (items_[row] != nullptr && items_[row]->IsShown() && !read_[row]) return false;
  }
  return true;
}

// ---------------------------------------------------------------- layouts and selection

void MainWindow::ShowControl(const char* name, bool visible) {
  if (QWidget* control = controls_.Find(QString::fromLatin1(name))) {
    control->setVisible(visible);
    // Raised so the overlay covers its siblings.
    if (visible) control->raise();
  }
}

bool MainWindow::NoDeviceLayoutShown() const {
  QWidget* overlay = controls_.Find(QStringLiteral("No_device_Link"));
  // isHidden, not isVisible, so it reports the overlay's own state even while the window is
  // hidden.
  return overlay != nullptr && !overlay->isHidden();
}

void MainWindow::Open(bool) { Open(); }

void MainWindow::Open() {
  if (shutDown_) return;
  if (ConnectedCount() > 0) {
    if (showNoDeviceLayout_) {
      ShowControl("No_device_Link", false);
      LogLine("Open>pNoDeviceLinkLyout    false");
    }
    // After a firmware update the device comes back with a new notification interface.
    if (firmwareUpdateMark_) {
      // The mark is cleared even when nothing is selected, so the reopen is tried at most once per
      // firmware offer.
      if (CBrenvikUSBDevice* device = SelectedDevice(); device != nullptr && manager_ != nullptr) {
        manager_->ReopenNotifyLinks(*device);
      }
      firmwareUpdateMark_ = false;
    }
  } else if (showNoDeviceLayout_) {
    ShowControl("No_device_Link", true);
    LogLine("Open>pNoDeviceLinkLyout    true");
  }
  // Battery reads resume whenever the window opens; HideToTray pauses them.
  PauseBatteryReads(false);
  if (!placed_) {
    // The first time the window shows, it stands in the middle of the
    // primary screen; after that it stays where the user put it.
    placed_ = true;
    if (const QScreen* primary = QGuiApplication::primaryScreen()) {
      // The window is centred on the primary screen's available area, minus half its own size.
      move(primary->availableGeometry().center() - QPoint(width() / 2, height() / 2));
    }
  }
  showNormal();
  raise();
  activateWindow();
  // Shows the selected row's preview now that the window is visible.
  UpdatePreviewVisibility();
}

void MainWindow::DeviceSelectChanger(int row, bool visible, bool select) {
  DeviceStripItem* item = ItemOfRow(row);
  if (item != nullptr) {
    item->SetVisible(visible);
    if (select) {
      // Selecting switches the page stack and the power indicator to this row and starts its
      // battery reads.
      selectedRow_ = row;
      if (auto* pages = controls_.Find<QStackedWidget>(QStringLiteral("device_switch"))) {
        if (DevicePage* page = PageOfRow(row)) pages->setCurrentWidget(page->Widget());
      }
      if (auto* power = controls_.Find<QStackedWidget>(QStringLiteral("device_power_switch"))) {
        // A device without a battery shows an empty indicator, so the strip keeps its layout.
        power->setCurrentWidget(item->PowerWidget());
      }
      for (auto& other : items_) {
        // Only the chosen item is marked selected; all others are cleared.
        if (other != nullptr) other->SetSelected(other.get() == item);
      }
      item->Timers().StartBatteryReads();
    }
  }
  // With nothing connected, the empty page 0 and power index 0 are shown and the selection is
  // cleared, even when select was asked for.
  if (ConnectedCount() == 0) {
    if (showNoDeviceLayout_) {
      ShowControl("No_device_Link", true);
      LogLine("DeviceSelectChanger>pNoDeviceLinkLyout    true");
    }
    if (auto* pages = controls_.Find<QStackedWidget>(QStringLiteral("device_switch"))) pages->setCurrentIndex(0);
    if (auto* power = controls_.Find<QStackedWidget>(QStringLiteral("device_power_switch"))) power->setCurrentIndex(0);
    selectedRow_ = -1;
  } else if (showNoDeviceLayout_) {
    ShowControl("No_device_Link", false);
    LogLine("DeviceSelectChanger>pNoDeviceLinkLyout    false");
  }
  // Synchronised lighting needs two devices or more.
  for (auto& page : pages_) {
    if (page != nullptr) page->LightEditor().Editor().SetSameModeFlag(ConnectedCount() > 1);
  }
  if (ConnectedCount() <= 1 && manager_ != nullptr) {
    // SameMode is reset on every device once at most one is connected.
    for (CBrenvikUSBDevice* device : manager_->Devices()) device->ConfigLink.SameMode = 0;
  }
  UpdatePreviewVisibility();
}

void MainWindow::SelectPreviousDevice() {
  // Hidden items are skipped; at the first shown row nothing changes.
  for (int row = selectedRow_ - 1; row >= 0; --row) {
    if (DeviceStripItem* item = ItemOfRow(row); item != nullptr && item->IsShown()) {
      return DeviceSelectChanger(row, true, true);
    }
  }
}

void MainWindow::SelectNextDevice() {
  for (int row = selectedRow_ + 1; row < kRows; ++row) {
    if (DeviceStripItem* item = ItemOfRow(row); item != nullptr && item->IsShown()) {
      return DeviceSelectChanger(row, true, true);
    }
  }
}

void MainWindow::DeviceLostAt(int row) {
  DeviceStripItem* item = ItemOfRow(row);
  if (item == nullptr) return;
  read_[static_cast<size_t>(row)] = false;
  // wasSelected also requires the item to be shown; a hidden selected row gets only the plain hide
  // below.
  const bool wasSelected = item->IsShown() && row == selectedRow_;
  item->SetVisible(false);
  item->SetSelected(false);
  if (wasSelected) {
    // Nothing chosen in a child window may go to a device that is gone, and
    // a grab must not outlive the page it was for.
    CloseChildWindows();
    EndGrab();
    selectedRow_ = -1;
    ShowControl("Data_Transmission", false);
    // A page left disabled is enabled again, whole, so the next device's page is usable.
    if (!pageEnabled_) SetPageEnabled(true, true);
    // The first shown row is selected and the function ends there. With none, the call below finds
    // nothing connected and clears the selection.
    for (int other = 0; other < kRows; ++other) {
      if (DeviceStripItem* candidate = ItemOfRow(other); candidate != nullptr && candidate->IsShown()) {
        return DeviceSelectChanger(other, true, true);
      }
    }
  }
  DeviceSelectChanger(row, false, false);
}

void MainWindow::SetPageEnabled(bool whole, bool enabled) {
  if (whole) {
    if (QWidget* strip = controls_.Find(QStringLiteral("device_select_layout"))) strip->setEnabled(enabled);
    SetRestOfPageEnabled(enabled);
  }
  // The key editor's Save, Cancel and Write buttons are usable exactly while
  // the page holds an edit not yet written.
  if (DevicePage* page = SelectedPage(); page != nullptr && SelectedDevice() != nullptr &&
                                         (SelectedDevice()->Kind == 1 || SelectedDevice()->Kind == 2)) {
    // Only for kinds 1 and 2. The buttons get the opposite of enabled.
    page->KeyEditor().SetActionButtonsEnabled(!enabled);
  }
  pageEnabled_ = enabled;
}

void MainWindow::SetRestOfPageEnabled(bool enabled) {
  DevicePage* page = SelectedPage();
  if (page == nullptr) return;
  QWidget* keep = page->View().Controls().Find(QStringLiteral("macro_control_panel"));
  if (keep == nullptr || !page->Widget()->isAncestorOf(keep)) {
    // Without the macro panel on this page, the whole page is switched at once.
    page->Widget()->setEnabled(enabled);
    return;
  }
  // Everything beside the path from the page down to the macro editor.
  for (QWidget* inner = keep; inner != page->Widget(); inner = inner->parentWidget()) {
    QWidget* parent = inner->parentWidget();
    for (QObject* child : parent->children()) {
      auto* sibling = qobject_cast<QWidget*>(child);
      if (sibling != nullptr && sibling != inner && !sibling->isWindow()) sibling->setEnabled(enabled);
    }
  }
}

void MainWindow::EndGrab() {
  if (editors_ != nullptr) editors_->StopRecording();
  (void)hook_->Uninstall();
  // The key field gives the keyboard to the control after it, as Tab would,
  // so a keyboard user goes on from there (Save comes next).
  QWidget* focus = QApplication::focusWidget();
  // Only the key capture field passes focus on; any other focus stays where it is.
  if (focus == nullptr || focus->objectName() != QLatin1String("keyset_keyboard_text_edit")) return;
  // Walks the focus chain until it comes back to the field.
  for (QWidget* next = focus->nextInFocusChain(); next != focus; next = next->nextInFocusChain()) {
    if (next->isVisible() && next->isEnabled() && (next->focusPolicy() & Qt::TabFocus) != 0) {
      next->setFocus(Qt::TabFocusReason);
      return;
    }
  }
  // With no other control to take focus, the field only loses it.
  focus->clearFocus();
}

void MainWindow::StartSameMode() {
  CBrenvikUSBDevice* selected = SelectedDevice();
  if (selected == nullptr || manager_ == nullptr) return;
  // The selected device's light state is the one the sync thread spreads to the others.
  if (lightSync_ != nullptr) lightSync_->SetSettings(selected->LightState());
  for (CBrenvikUSBDevice* device : manager_->Devices()) device->ConfigLink.SameMode = 1;
  if (lightSync_ != nullptr) lightSync_->Wake();
}

void MainWindow::ShowTransfer(bool shown) {
  ShowControl("Data_Transmission", shown);
  // Painted at once, so the overlay shows before any blocking work that follows.
  if (shown) repaint();
}

void MainWindow::OnHookMessage(int slot, uint32_t message, const KeyboardEventRecord* key,
                               const MouseEventRecord* mouse) {
  // The editors of the page shown, whichever device class it belongs to.
  DevicePage* page = SelectedPage();
  // Input is ignored while asleep and while no device page is selected.
  if (!awake_ || page == nullptr || SelectedDevice() == nullptr) return;
  if (slot == hook_message::kKeySingleKey) {
    if (key != nullptr && page->KeyEditor().Present() &&
        page->KeyEditor().CaptureKey(static_cast<uint8_t>(key->scanCode), key->flags)) {
      editors_->ApplyKeyFunction();
    }
    return;
  }
  struct Route {
    int slot;
    StepPlacement placement;
    bool keyboard;
  };
  // Maps each recording slot to where the step goes and which record it uses.
  static constexpr Route kRoutes[] = {
      {hook_message::kKeyMacro, StepPlacement::kAppend, true},
      {hook_message::kKeyMacroPrevious, StepPlacement::kInsertBefore, true},
      {hook_message::kKeyMacroLater, StepPlacement::kInsertAfter, true},
      {hook_message::kKeyMacroSingle, StepPlacement::kReplaceSelected, true},
      {hook_message::kMouseMacro, StepPlacement::kAppend, false},
      {hook_message::kMouseMacroPrevious, StepPlacement::kInsertBefore, false},
      {hook_message::kMouseMacroLater, StepPlacement::kInsertAfter, false},
      {hook_message::kMouseMacroSingle, StepPlacement::kReplaceSelected, false},
  };
  MacroEditorView& macro = page->MacroEditor();
  if (!macro.Present() || !macro.Recording()) return;
  for (const Route& route : kRoutes) {
    if (route.slot != slot) continue;
    // Keyboard routes use only key and mouse routes only mouse. A route whose record is null
    // records nothing but still checks Full.
    if (route.keyboard && key != nullptr) (void)macro.OnKey(route.placement, message, *key, key->time);
    if (!route.keyboard && mouse != nullptr) (void)macro.OnMouse(route.placement, message, *mouse, mouse->time);
    // A full macro takes nothing more: the grab ends with the recording.
    if (macro.Full()) editors_->StopRecording();
    // The first matching route ends the search.
    return;
  }
}

void MainWindow::UpdatePreviewVisibility() {
  // A preview runs only for the selected row, and only while the window is shown and not
  // minimised.
  const bool windowShown = isVisible() && !isMinimized();
  for (size_t row = 0; row < items_.size(); ++row) {
    if (items_[row] != nullptr) {
      items_[row]->SetPreviewVisible(windowShown && static_cast<int>(row) == selectedRow_);
    }
  }
}

// ---------------------------------------------------------------- messages of the devices

void MainWindow::SendMessage(uint32_t message, intptr_t wParam, intptr_t lParam) {
  switch (message) {
    case device_message::kLinkState: {
      // wParam carries the strip row.
      const int row = static_cast<int>(wParam);
      if (lParam == 0) {
        DeviceLostAt(row);
        DebugLine("2.4gcesvdfherhue 1");
      } else if (lParam == 1) {
        DeviceStripItem* item = ItemOfRow(row);
        // An item already shown is left alone; a newly shown one is selected only when it is the
        // first connected.
        if (item != nullptr && !item->IsShown()) DeviceSelectChanger(row, true, ConnectedCount() == 0);
      }
      break;
    }
    case device_message::kDeviceIsInitUi:
      // A nonzero wParam turns on the no-device overlay, hides the error overlay and clears
      // errorRow_; zero shows the error overlay.
      showNoDeviceLayout_ = wParam != 0;
      ShowControl("Error_device_Link", wParam == 0);
      if (wParam != 0) errorRow_ = -1;
      break;
    case device_message::kOldFirmware:
      OfferFirmwareUpdate(static_cast<int>(wParam), static_cast<int>(lParam));
      break;
    default:
      break;
  }
}

void MainWindow::DeviceMessage(int row, uint32_t message, intptr_t wParam, intptr_t lParam) {
  // Remembers which row reported the error before the shared handling runs.
  if (message == device_message::kDeviceIsInitUi && wParam == 0) errorRow_ = row;
  SendMessage(message, wParam, lParam);
}

// ---------------------------------------------------------------- light control, tray, window

void MainWindow::SetLightControl(bool on) {
  lightControl_ = on;
  if (auto* button = controls_.Find<QAbstractButton>(QStringLiteral("control_light_status"))) {
    // The button's text follows the state and is set again on every call.
    UiLanguage::Current().SetTextKey(button,
                                     on ? QStringLiteral("control_light_on") : QStringLiteral("control_light_off"));
  }
  if (manager_ == nullptr) return;
  for (CBrenvikUSBDevice* device : manager_->Devices()) {
    // Devices of kind 7 keep their own setting.
    if (device->Kind != 7) device->SetLightControl(on);
  }
}

void MainWindow::ToggleLightControl() {
  SetLightControl(!lightControl_);
  // Only the toggle emits the change; SetLightControl alone does not.
  emit lightControlChanged(lightControl_);
}

void MainWindow::PauseBatteryReads(bool paused) {
  if (manager_ == nullptr) return;
  for (CBrenvikUSBDevice* device : manager_->Devices()) device->SetBatteryReadPaused(paused ? 1 : 0);
}

void MainWindow::CloseChildWindows() {
  // Only direct children, and only those that close with their owner.
  for (SkinDialog* child : findChildren<SkinDialog*>(Qt::FindDirectChildrenOnly)) {
    if (child->ClosesWithOwner() && child->isVisible()) child->close();
  }
}

void MainWindow::HideToTray() {
  CloseChildWindows();
  // Without a tray a hidden window could not be found again.
  if (tray_ == nullptr) {
    showMinimized();
  } else {
    hide();
  }
  // Battery reads pause while the window is out of sight.
  PauseBatteryReads(true);
  UpdatePreviewVisibility();
}

void MainWindow::ToggleShown() {
  // A shown window hides; a hidden or minimised one opens.
  if (isVisible() && !isMinimized()) return HideToTray();
  CloseChildWindows();
  Open();
}

void MainWindow::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  if (event->type() == QEvent::WindowStateChange || event->type() == QEvent::ActivationChange) {
    if (manager_ != nullptr) {
      // Every device is told whether the window is active or visible.
      for (CBrenvikUSBDevice* device : manager_->Devices()) device->SetWindowActive(isActiveWindow() || isVisible());
    }
    UpdatePreviewVisibility();
  }
}

void MainWindow::closeEvent(QCloseEvent* event) {
  // The window's close only hides it; the tray's exit ends the program.
  event->ignore();
  HideToTray();
}

// 0 when the window has no screen.
int MainWindow::ScreenWidth() const { return screen() != nullptr ? screen()->geometry().width() : 0; }
int MainWindow::ScreenHeight() const { return screen() != nullptr ? screen()->geometry().height() : 0; }

// messages_ exists only after a good skin load.
MessageSink& MainWindow::Messages() { return *messages_; }

void MainWindow::Retranslate() {
  if (root_ != nullptr) UiLanguage::Current().Apply(root_);
  for (auto& page : pages_) {
    if (page != nullptr) page->Retranslate();
  }
  for (auto& item : items_) {
    if (item != nullptr) item->Retranslate();
  }
  // Reapplies the light-control button's text in the new language.
  SetLightControl(lightControl_);
  if (audio_ != nullptr) audio_->Retranslate();
  // The pages' texts that the devices made (key names, tool tips).
  if (manager_ == nullptr) return;
  for (CBrenvikUSBDevice* device : manager_->Devices()) {
    // Only devices with an open configuration link refresh their page.
    if (device->ConfigLink.IsOpen != 0) device->RefreshPage();
  }
}

// ---------------------------------------------------------------- downloads

void MainWindow::StartProfileActivation() {
  // The row is recorded now, because the selection may change before the timer fires.
  pendingProfileRow_ = selectedRow_;
  profileTimer_.start(kProfileActivationMs);
}

// The delayed work is for the device that was selected when it was asked
// for, whatever is selected when it runs.
void MainWindow::ActivateProfile() {
  DeviceStripItem* item = ItemOfRow(pendingProfileRow_);
  DevicePage* page = PageOfRow(pendingProfileRow_);
  pendingProfileRow_ = -1;
  // A row that became hidden in the meantime drops the activation.
  CBrenvikUSBDevice* device = item != nullptr && item->IsShown() ? &item->Device() : nullptr;
  if (device == nullptr || page == nullptr) return;
  const int index = page->Profiles().SelectedIndex();
  // No profile chosen in the list means nothing to activate.
  if (index < 0) return;
  (void)tr40::ActivateProfile(*device, index, Messages());
  page->Profiles().Show(device->Profiles());
  // The page and the audio lighting are refreshed after the activation.
  audio_->Refresh();
}

void MainWindow::StartDeviceWrite() {
  pendingWriteRow_ = selectedRow_;
  ShowControl("Data_Transmission", true);
  repaint();
  // The write runs after the delay, once the overlay has been painted.
  deviceWriteTimer_.start(kDeviceWriteMs);
}

void MainWindow::DeviceWrite() {
  DeviceStripItem* item = ItemOfRow(pendingWriteRow_);
  pendingWriteRow_ = -1;
  CBrenvikUSBDevice* device = item != nullptr && item->IsShown() ? &item->Device() : nullptr;
  if (device == nullptr) {
    ShowControl("Data_Transmission", false);
    // With whole false, only the key-editor buttons and pageEnabled_ change: enabled true turns
    // Save, Cancel and Write off.
    SetPageEnabled(false, true);
    return;
  }
  // Cleared first, so FirstFailure reflects this write only.
  device->ClearFirstFailure();
  const int macros = tr40::DeviceWrite(*device, Messages());
  // A count of 0 with no failure recorded is full success. A count of 0 with a failure recorded
  // means the keys failed, and any nonzero count also goes to the retry path below.
  const bool keysFailed = macros == 0 && device->FirstFailure() != result::kSuccess;
  if (keysFailed) Messages().Show("message_text_7");
  ShowControl("Data_Transmission", false);
  if (macros == 0 && !keysFailed) {
    SetPageEnabled(false, true);
    return;
  }
  // Not everything reached the device: the key editor shows the chosen key's
  // edit again and keeps Save, Cancel and Write usable, so the user can retry.
  if (DevicePage* page = PageOfRow(RowOf(*device)); page != nullptr && page->KeyEditor().Present()) {
    // SelectedKey is used only when it lies inside the key list.
    if (const int key = device->SelectedKey; key >= 0 && static_cast<size_t>(key) < device->Keys().size()) {
      page->KeyEditor().SetKey(device->Keys()[static_cast<size_t>(key)]);
    }
  }
  // enabled false keeps Save, Cancel and Write usable for the retry.
  SetPageEnabled(false, false);
}

// ---------------------------------------------------------------- service

void MainWindow::Activate(bool) { Open(); }

void MainWindow::RequestLightControl(int wparam, int lparam) {
  // Only wparam 1 with lparam 0 or 1 acts: (1,1) turns light control on, (1,0) turns it off, and
  // (2,1) or (1,5) are ignored.
  if (wparam != 1 || (lparam != 0 && lparam != 1)) return;
  SetLightControl(lparam == 1);
}

void MainWindow::UpdateStatus(int wparam, int lparam) { emit updateStatusReceived(wparam, lparam); }

// ---------------------------------------------------------------- firmware update

void MainWindow::OfferFirmwareUpdate(int productId, int version) {
  (void)productId;
  // A version at or above the current firmware hides the no-device overlay and asks nothing.
  if (version >= CBrenvikMouseDevice::kCurrentFirmwareVersion) {
    ShowControl("No_device_Link", false);
    return;
  }
  firmwareUpdateMark_ = true;
  // The no-device overlay is forced on for the firmware notice, whatever the device reported.
  showNoDeviceLayout_ = true;
  ShowControl("Error_device_Link", false);
  ShowControl("No_device_Link", true);
  LogLine("UpdateMacroKbDevice>pNoDeviceLinkLyout    true");
  // The mouse says so from within its read: the question waits until the
  // read is over, so that no other work of the window runs in the middle of it.
  QTimer::singleShot(0, this, [this] {
    if (shutDown_) return;
    // Declining the offer asks the program to exit.
    if (!updater_.Offer(this)) emit exitRequested();
  });
}

std::vector<SoftwareIdentityRow> MainWindow::UpdateListRows() const {
  std::vector<StripDeviceVersion> devices;
  for (int row = 0; row < kRows; ++row) {
    DeviceStripItem* item = ItemOfRow(row);
    if (item == nullptr) continue;
    CBrenvikUSBDevice& device = item->Device();
    const InterfaceSlot identity = device.GetIdentity();
    // Each device's strip row, link state, shown state and both version numbers go to
    // tr40::UpdateListRows, with the installed software version.
    devices.push_back({FindStripRow(identity.VendorId, identity.ProductId, identity.Kind, device.SubKind),
                       device.ConfigLink.IsOpen.load() != 0, device.ConfigLink.OnReceiver(), item->IsShown(),
                       device.ConfigLink.Cable.Attributes.VersionNumber,
                       device.ConfigLink.Receiver.Attributes.VersionNumber});
  }
  return tr40::UpdateListRows(devices, InstalledSoftwareVersion());
}

void MainWindow::GameMessage(GameEvent, int wparam, int lparam) {
  if (!awake_) return;
  CBrenvikUSBDevice* device = SelectedDevice();
  // wparam must be 0..2, and lparam 0..255 so that it fits the 8-bit mode.
  if (device != nullptr && wparam >= 0 && wparam <= 2 && lparam >= 0 && lparam <= 255) {
    // The game's effect is shown for a moment; it never becomes the
    // profile's light, so the base's light state is set, not the device's.
    if (!gameSaved_ || gameRow_ != selectedRow_) {
      // The first message, or one for another row, first restores the previous row and then saves
      // this device's light state.
      GameLightReturn();
      gameSaved_ = device->LightState();
      gameRow_ = selectedRow_;
    }
    LightInfo light = *gameSaved_;
    // Only the mode changes: lparam 12 shows mode 12 with every other field of the saved state.
    light.mode = static_cast<uint8_t>(lparam);
    // The qualified call skips any override in the device's class.
    device->CBrenvikUSBDevice::SetLightState(light);
  }
  // Five seconds after the last game message the device shows its own light again.
  gameTimer_.start(kGameLightMs);
}

void MainWindow::SpectrumFrame(const std::vector<int32_t>& values) {
  if (!awake_ || values.empty()) return;
  spectrum_.Process(values);
  // The same frame also feeds the audio lighting.
  if (audio_ != nullptr) audio_->Frame(values);
}

void MainWindow::AudioLightParams(const std::vector<int32_t>& values) {
  if (!awake_ || values.empty()) return;
  std::vector<int32_t> params(values.begin(),
                              values.begin() + static_cast<std::ptrdiff_t>(std::min<size_t>(values.size(), 6)));
  if (CBrenvikUSBDevice* keyboard = FirstKeyboard())
    keyboard->SetAudioLightParams(params.data(), static_cast<int>(params.size()));
}

void MainWindow::PrepareForSleep(bool sleeping) {
  awake_ = !sleeping;
  if (manager_ == nullptr) return;
  for (CBrenvikUSBDevice* device : manager_->Devices()) {
    // Lights go off while asleep and return to the chosen setting on wake.
    if (device->Kind != 7) device->SetLightControl(sleeping ? false : lightControl_);
  }
  // On wake, the discovery work held back while asleep is drained.
  if (!sleeping) DrainWork();
}

CBrenvikUSBDevice* MainWindow::FirstKeyboard() const {
  if (manager_ == nullptr) return nullptr;
  for (CBrenvikUSBDevice* device : manager_->Devices()) {
    // The first device of kind 1 or 9 in the manager's order.
    if (device->Kind == 1 || device->Kind == 9) return device;
  }
  return nullptr;
}

void MainWindow::GameLightReturn() {
  // Restores the saved state only while the saved row still has an item; it can be called when
  // nothing is saved.
  if (DeviceStripItem* item = ItemOfRow(gameRow_); item != nullptr && gameSaved_) {
    item->Device().CBrenvikUSBDevice::SetLightState(*gameSaved_);
  }
  gameSaved_.reset();
  gameRow_ = -1;
}

}  // namespace tr40::ui
