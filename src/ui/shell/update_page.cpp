/*
 * Runs the settings window's update page. Start reads the last-update date and starts a worker
 * that makes an UpdateEntry from each SoftwareIdentityRow and queues it to the UI thread. There
 * AddRow builds an UpdateInfoRow and appends the entry and the row to entries_ and rows_, which
 * stay aligned by index. SetStatus picks the ring, image and text for a page status; check boxes
 * show or hide the start button; OnNotify handles the hint, start and confirm buttons.
 * ApplyStatusReport moves the row under way; after a success with no row still checked, it
 * re-enables the rows that are not current and sets the page status.
 */
#include "ui/shell/update_page.h"

#include <QAbstractButton>
#include <QLabel>
#include <QListWidget>
#include <QStackedWidget>
#include <algorithm>
#include <ctime>

#include "core/app/folders.h"
#include "core/app/log.h"
#include "core/update/update_time_file.h"
#include "ui/lib/control_tree.h"
#include "ui/lib/ui_language.h"
#include "ui/shell/update_row.h"

namespace tr40::ui {
namespace {

// The updater's reports: wParam 1 success, 2 or 3 failure, 4 progress (lParam %).
constexpr int kReportSuccess = 1;
// Both 2 and 3 are treated alike by ApplyStatusReport.
constexpr int kReportFailed = 2;
constexpr int kReportFailedToo = 3;
constexpr int kReportProgress = 4;

std::tm Today() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  // localtime_r fills a caller-owned tm instead of the shared static buffer that localtime uses.
  localtime_r(&now, &local);
  return local;
}

}  // namespace

// The list and tabs are looked up once here; every later use of them checks for null.
UpdatePage::UpdatePage(QWidget& window, ControlTree& controls) : QObject(&window), window_(window), controls_(controls) {
  list_ = controls_.Require<QListWidget>(QStringLiteral("device_update_list_info"));
  tabs_ = controls_.Require<QStackedWidget>(QStringLiteral("get_update_tab_layout"));
  for (const char* name : {"update_status_ring", "update_status_image", "Update_Status_text", "update_tishi_layout"}) {
    controls_.Require(QString::fromLatin1(name));
  }
  if (list_ != nullptr) list_->setEnabled(true);
  if (QWidget* hint = controls_.Require(QStringLiteral("set_in_update_wnd_btn"))) hint->setEnabled(true);
  if (QWidget* confirm = controls_.Require(QStringLiteral("update_OK_btn"))) confirm->setEnabled(true);
  // The start button stays hidden until OnRowCheckChanged sees a checked row.
  ShowUpdateButton(false);
}

// Stops the worker before the members it reads go away, since its task holds this and the rows.
UpdatePage::~UpdatePage() { StopWork(); }

std::filesystem::path UpdatePage::DefaultDateFile() { return UserDataFolder() / kUpdateTimeFileName; }

void UpdatePage::Start(std::vector<SoftwareIdentityRow> rows, const std::filesystem::path& dateFile) {
  // Read on the calling thread before the worker starts, so lastDate_ is set before any status
  // that shows it.
  lastDate_ = QString::fromStdString(tr40::LastUpdateDate(dateFile, Today()));
  // The rows are moved into the task, and FillUpdateList works on that copy by reference for as
  // long as the task runs.
  filler_.Start([this, rows = std::move(rows)](StopEvent& stop) { FillUpdateList(stop, rows); });
}

void UpdatePage::StopWork() {
  filler_.Stop(std::chrono::milliseconds(kStopBoundMs), "所有对象处于激发状态\n", "所有对象处于非激发状态，超时\n");
}

// The worker thread: it makes the entries and hands each to the UI thread,
// which builds its row (widgets live on the UI thread).
void UpdatePage::FillUpdateList(StopEvent& stop, const std::vector<SoftwareIdentityRow>& rows) {
  (void)stop;  // filling is short: the stop's bound is what limits it
  // Queued to the page's thread so that the worker never touches a widget itself.
  QMetaObject::invokeMethod(this, [this] { SetStatus(kPageReading); }, Qt::QueuedConnection);
  const std::filesystem::path downloads = DownloadFolder();
  for (const SoftwareIdentityRow& row : rows) {
    // The entry is made on the worker and moved into the queued call, so the UI thread only builds
    // widgets.
    UpdateEntry entry = MakeUpdateEntry(row, downloads);
    QMetaObject::invokeMethod(this, [this, entry = std::move(entry)] { AddRow(entry); }, Qt::QueuedConnection);
  }
  // Nothing looks for newer versions: a ring that turned on would say
  // otherwise.
  QMetaObject::invokeMethod(
      this,
      [this] {
        // Queued calls from one thread run in order, so this runs after every AddRow; a status set
        // in the meantime (not Reading) is kept.
        if (status_ == kPageReading) SetStatus(kPageNoUpdateInfo);
        emit listFilled();
      },
      Qt::QueuedConnection);
}

void UpdatePage::AddRow(const UpdateEntry& entry) {
  if (list_ == nullptr) return;
  UpdateInfoRow* row = UpdateInfoRow::Create();
  // Neither vector grows for a skipped entry, so indices in entries_ and rows_ still match.
  if (row == nullptr) return;  // the row's layout is missing: the entry is left out
  row->SetName(QString::fromStdString(entry.RowName));
  row->SetNewRevision(QString::fromStdString(entry.NewRev));
  row->SetCurrentRevision(QString::fromStdString(entry.CurrentRev));
  row->SetState(entry.RowState);
  row->SetUserData(QString::fromStdString(entry.RowUserData));
  // Check boxes start disabled; only the row state or a later success enables them.
  row->EnableCheck(false);
  connect(row->CheckBox(), &QAbstractButton::toggled, this, [this] { OnRowCheckChanged(); });
  auto* item = new QListWidgetItem(list_);
  item->setSizeHint(QSize(0, UpdateInfoRow::kHeight));
  // Enabled but not selectable, so the list draws no selection over the row widget.
  item->setFlags(Qt::ItemIsEnabled);
  list_->setItemWidget(item, row);
  entries_.push_back(entry);
  rows_.push_back(row);
}

void UpdatePage::SetStatus(int status) {
  const UpdatePageLook* look = LookOfPageStatus(status);
  // An unknown status changes nothing, not even status_.
  if (look == nullptr) return;
  status_ = status;
  if (QWidget* ring = controls_.Find(QStringLiteral("update_status_ring"))) ring->setVisible(look->ring);
  if (QWidget* image = controls_.Find(QStringLiteral("update_status_image"))) image->setVisible(look->image);
  auto* text = controls_.Find<QLabel>(QStringLiteral("Update_Status_text"));
  if (text == nullptr) return;
  const QString key = QString::fromLatin1(look->textKey);
  if (status == kPageAllCurrent) {
    // The text and the date as one literal text; a language switch applies it again.
    UiLanguage::SetLiteralText(text, UiLanguage::Current().Text(key) + lastDate_);
    emit allCurrent();
  } else {
    UiLanguage::Current().SetTextKey(text, key);
  }
}

void UpdatePage::Retranslate() {
  // Only the all-current status uses a literal text; the other statuses were set by key.
  if (status_ == kPageAllCurrent) SetStatus(kPageAllCurrent);
}

void UpdatePage::SetRowState(size_t index, int state) {
  // An index out of range or an unknown state is ignored; otherwise the entry and the row change
  // together, so AllowsClose and ApplyStatusReport see the state that is shown.
  if (index >= rows_.size() || LookOfRowState(state) == nullptr) return;
  entries_[index].RowState = state;
  rows_[index]->SetState(state);
}

void UpdatePage::StartChosenRows() {
  for (size_t i = 0; i < rows_.size(); ++i) {
    // Rows in states that cannot be chosen are left as they are.
    if (!RowStateIsChoosable(entries_[i].RowState)) continue;
    if (rows_[i]->IsChecked()) {
      SetRowState(i, kRowDownloadWaiting);
    } else {
      rows_[i]->EnableCheck(false);
    }
  }
}

bool UpdatePage::AllowsClose() const {
  // An empty list allows closing, since all_of over no entries is true.
  return std::all_of(entries_.begin(), entries_.end(),
                     [](const UpdateEntry& entry) { return RowStateAllowsClose(entry.RowState); });
}

void UpdatePage::ShowUpdateButton(bool shown) {
  if (QWidget* start = controls_.Require(QStringLiteral("update_fw_and_ap"))) {
    start->setEnabled(shown);
    start->setVisible(shown);
  }
}

void UpdatePage::OnRowCheckChanged() {
  // Runs on each toggle, whether by the user or by SetChecked in ApplyStatusReport.
  ShowUpdateButton(std::any_of(rows_.begin(), rows_.end(), [](const UpdateInfoRow* row) { return row->IsChecked(); }));
}

bool UpdatePage::OnNotify(const Notification& note) {
  if (note.event != QLatin1String("click")) return false;
  // Names are lowered first, so "update_OK_btn" from the layout matches "update_ok_btn".
  const QString name = note.name.toLower();
  if (name == QLatin1String("set_in_update_wnd_btn")) {
    if (QWidget* hint = controls_.Find(QStringLiteral("update_tishi_layout"))) hint->hide();
    // With the hint gone the window takes its fixed 630×500 size.
    window_.resize(kWidth, kHeight);
    return true;
  }
  if (name == QLatin1String("update_fw_and_ap")) {
    // The start button only switches to the second tab; the rows start with the confirm button.
    if (tabs_ != nullptr) tabs_->setCurrentIndex(1);
    return true;
  }
  if (name == QLatin1String("update_ok_btn")) {
    StartChosenRows();
    // Disabled at once so that the same choice cannot be confirmed twice.
    if (QWidget* start = controls_.Find(QStringLiteral("update_fw_and_ap"))) start->setEnabled(false);
    if (tabs_ != nullptr) tabs_->setCurrentIndex(0);
    return true;
  }
  return false;
}

void UpdatePage::ApplyStatusReport(int wparam, int lparam) {
  // The row under way: the one downloading or updating.
  const auto busy = std::find_if(entries_.begin(), entries_.end(), [](const UpdateEntry& entry) {
    return entry.RowState == kRowDownloading || entry.RowState == kRowUpdating;
  });
  if (busy == entries_.end()) {
    // A report with no row under way is logged and dropped.
    DebugLine("update status " + std::to_string(wparam) + " " + std::to_string(lparam) + ": no row is under way");
    return;
  }
  const auto index = static_cast<size_t>(busy - entries_.begin());
  UpdateInfoRow* row = rows_[index];
  if (wparam == kReportProgress) {
    row->SetProgress(lparam);
    return;
  }
  if (wparam == kReportSuccess) {
    // For example, current 1.0 with new 1.2 becomes current 1.2 with the new version cleared and
    // hidden.
    busy->CurrentRev = busy->NewRev;
    busy->NewRev.clear();
    row->SetCurrentRevision(QString::fromStdString(busy->CurrentRev));
    row->SetNewRevision({});
    SetRowState(index, kRowCurrent);
    // The change notifies, so OnRowCheckChanged hides the start button once no row is checked.
    row->SetChecked(false);
    const bool waiting = std::any_of(rows_.begin(), rows_.end(), [](const UpdateInfoRow* r) { return r->IsChecked(); });
    // While other rows are still checked, the page status stays as it is.
    if (!waiting) {
      bool outdated = false;
      // With three rows of which one failed, that row is re-enabled and the page reports updates
      // found; only with every row current does it report all current.
      for (size_t i = 0; i < rows_.size(); ++i) {
        if (entries_[i].RowState == kRowCurrent) continue;
        rows_[i]->EnableCheck(true);
        outdated = true;
      }
      SetStatus(outdated ? kPageUpdatesFound : kPageAllCurrent);
    }
  } else if (wparam == kReportFailed || wparam == kReportFailedToo) {
    // Unlike a success, a failure neither re-enables check boxes nor changes the page status.
    SetRowState(index, kRowFailed);
  }
}

}  // namespace tr40::ui
