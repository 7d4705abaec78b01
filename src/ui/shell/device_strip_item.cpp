/*
 * Builds the strip item for one device from two skin layouts, the item and its power indicator,
 * and finds their controls through one index over both. The device's background timers live in a
 * StripScheduler. A single-shot precise QTimer is armed for the next due time; it runs whatever is
 * due and then re-arms. The scheduler also triggers a re-arm whenever its schedule changes. Device
 * messages leave as the deviceMessage signal, while link state goes straight to the window. A
 * finished read is reported as deviceRead only while the item is shown.
 */
#include "ui/shell/device_strip_item.h"

#include <QAbstractButton>
#include <QIcon>
#include <QLabel>
#include <QProgressBar>
#include <QWidget>

#include "core/devices/strip_pictures.h"
#include "ui/lib/control_tree.h"
#include "ui/lib/notify_bridge.h"
#include "ui/lib/skin_loader.h"
#include "ui/lib/skin_paths.h"
#include "ui/lib/ui_language.h"

namespace tr40::ui {
namespace {

// A layout that fails to load becomes an empty widget, so item_ and power_ are set after
// construction and the lookups below find nothing.
QWidget* LoadOrEmpty(const char* layout) {
  QWidget* widget = LoadSkinLayout(QString::fromLatin1(layout));
  return widget != nullptr ? widget : new QWidget;
}

// Square pixmap of a skin file at the given side length.
QPixmap Picture(const std::string& file, int side) {
  return QIcon(SkinFile(QString::fromStdString(file))).pixmap(side, side);
}

}  // namespace

DeviceStripItem::DeviceStripItem(CBrenvikUSBDevice& device, DeviceHost& window, StripClock& clock)
    : device_(device), window_(window), clock_(clock), timers_(device, *this, clock) {
  item_ = LoadOrEmpty("XML\\CustomControlXML\\DeviceOption.xml");
  power_ = LoadOrEmpty("XML\\CustomControlXML\\MpDevicePower.xml");
  ControlTree controls(item_);
  // One index over both widgets lets each Find search the item and the indicator alike.
  controls.Index(power_);
  select_ = controls.Find<QAbstractButton>(QStringLiteral("device_select"));
  name_ = controls.Find<QLabel>(QStringLiteral("device_select_name"));
  link_ = controls.Find<QLabel>(QStringLiteral("device_select_link"));
  powerLayout_ = controls.Find(QStringLiteral("device_power_Layout"));
  wireless_ = controls.Find<QLabel>(QStringLiteral("device_wuxian_logo"));
  status_ = controls.Find<QLabel>(QStringLiteral("device_power_status"));
  value_ = controls.Find<QLabel>(QStringLiteral("device_power_value"));
  phone_ = controls.Find<QLabel>(QStringLiteral("device_phone_type"));
  progress_ = controls.Find<QProgressBar>(QStringLiteral("device_Power_progress"));
  // The power indicator is shown only for devices that report a battery.
  if (powerLayout_ != nullptr) powerLayout_->setVisible(device.HasBattery.load() != 0);
  // The item stays hidden until SetVisible shows it.
  item_->setVisible(false);
  Retranslate();

  wake_.setSingleShot(true);
  wake_.setTimerType(Qt::PreciseTimer);
  connect(&wake_, &QTimer::timeout, this, &DeviceStripItem::RunDue);
  // The preview starts at the hidden repaint period.
  timers_.SetPreviewPeriods(kHiddenPaintMs, StripScheduler::kReceiverPaintMs);
  timers_.SetScheduleListener([this] { Rearm(); });
  timers_.SetReadListener([this](StripScheduler::ReadOutcome outcome) {
    if (outcome == StripScheduler::ReadOutcome::kRead && shown_) emit deviceRead();
  });
}

DeviceStripItem::~DeviceStripItem() {
  // The listeners are cleared first, so nothing the scheduler reports while stopping reaches Rearm
  // or the signal during destruction.
  timers_.SetScheduleListener(nullptr);
  timers_.SetReadListener(nullptr);
  timers_.StopAll();
  // Both are QPointers, so if their layouts already deleted them they read null and these deletes
  // do nothing.
  delete item_;
  delete power_;
}

void DeviceStripItem::Stop() {
  timers_.StopAll();
  wake_.stop();
}

void DeviceStripItem::SetDeviceIcon(int32_t kind, int32_t subKind) {
  const std::optional<std::string> word = StripPictureWord(kind, subKind);
  // An unknown kind or sub-kind leaves the icon, tool tip and name key unchanged.
  if (!word || select_ == nullptr) return;
  const StripPictures pictures = PicturesFor(*word);
  QIcon icon;
  // The normal picture is the unchecked state and the selected picture the checked one, both 64
  // pixels square.
  icon.addPixmap(Picture(pictures.normal, 64), QIcon::Normal, QIcon::Off);
  icon.addPixmap(Picture(pictures.selected, 64), QIcon::Normal, QIcon::On);
  select_->setIcon(icon);
  nameKey_ = QString::fromStdString(pictures.nameKey);
  Retranslate();
}

void DeviceStripItem::ShowLink() {
  if (link_ == nullptr) return;
  const bool receiver = device_.ConfigLink.OnReceiver();
  UiLanguage::Current().SetTextKey(link_, receiver ? QStringLiteral("link_receiver") : QStringLiteral("link_cable"));
}

void DeviceStripItem::Retranslate() {
  const UiLanguage& language = UiLanguage::Current();
  // The device's name under its picture, by its folder name ("strip_name_mouse").
  const QString name = language.Text(QStringLiteral("strip_name_") + QString::fromStdString(device_.DataName));
  if (name_ != nullptr) UiLanguage::SetLiteralText(name_, name);
  if (select_ != nullptr) {
    // The translated name doubles as the button's accessible name. The tool tip is set only once
    // SetDeviceIcon has supplied a name key.
    select_->setAccessibleName(name);
    if (!nameKey_.isEmpty()) select_->setToolTip(language.Text(nameKey_));
  }
  language.Apply(item_);
  language.Apply(power_);
}

void DeviceStripItem::SetSelected(bool selected) {
  if (select_ == nullptr) return;
  ProgramChange quiet(select_);
  select_->setChecked(selected);
}

bool DeviceStripItem::IsSelected() const { return select_ != nullptr && select_->isChecked(); }

void DeviceStripItem::SetPreviewVisible(bool visible) {
  // A visible preview repaints every 33 ms and a hidden one every 60 000 ms; the receiver period
  // is the same in both cases.
  timers_.SetPreviewPeriods(visible ? kVisiblePaintMs : kHiddenPaintMs, StripScheduler::kReceiverPaintMs);
  // A preview that was waiting a minute for a hidden page paints at once.
  if (visible && timers_.IsRunning(strip_timer::kPreview)) timers_.StartTimer(strip_timer::kPreview, 0);
}

void DeviceStripItem::SetVisible(bool shown) {
  shown_ = shown;
  if (item_ != nullptr) item_->setVisible(shown);
  // The link line is read again each time the item is shown.
  if (shown) ShowLink();
}

void DeviceStripItem::SendLinkState(int32_t stripIndex, int connected) {
  window_.SendMessage(device_message::kLinkState, stripIndex, connected);
}

// The window learns which device spoke.
void DeviceStripItem::SendMessage(uint32_t message, intptr_t wParam, intptr_t lParam) {
  emit deviceMessage(message, wParam, lParam);
}

void DeviceStripItem::ShowBattery(const std::array<uint8_t, 6>& report) {
  if (wireless_ == nullptr || status_ == nullptr || value_ == nullptr || progress_ == nullptr || phone_ == nullptr) {
    return;
  }
  const int32_t kind = device_.Kind;
  // Kinds 2 and 6 share one battery display, and only they change the wireless mark.
  const int32_t powerKind = kind == 6 ? 2 : kind;
  const BatteryDisplay display = DisplayBattery(report, powerKind);
  progress_->setValue(display.percent);
  UiLanguage::SetLiteralText(value_, QStringLiteral("%1%").arg(display.percent));
  progress_->setAccessibleDescription(QStringLiteral("%1%").arg(display.percent));
  if (powerKind == 2) wireless_->setVisible(display.wirelessMark);
  // The status picture and progress bar appear once a status image is reported; nothing here hides
  // them again.
  if (display.statusImage) {
    status_->setPixmap(Picture(*display.statusImage, 16));
    progress_->setVisible(true);
  }
  if (display.phoneTip) {
    phone_->setVisible(true);
    phone_->setToolTip(UiLanguage::Current().Text(QString::fromStdString(*display.phoneTip)));
    phone_->setPixmap(Picture(*display.phoneImage, 16));
  }
}

void DeviceStripItem::RunDue() {
  timers_.RunDue();
  Rearm();
}

void DeviceStripItem::Rearm() {
  const int64_t due = timers_.NextDueMs();
  // A negative due time means no timer is pending.
  if (due < 0) {
    wake_.stop();
    return;
  }
  // For example, due at 1500 ms with the clock at 1200 ms waits 300 ms; an overdue time waits 0.
  // The cap is there because QTimer takes an int.
  const int64_t wait = std::max<int64_t>(0, due - clock_.NowMs());
  wake_.start(static_cast<int>(std::min<int64_t>(wait, INT32_MAX)));
}

}  // namespace tr40::ui
