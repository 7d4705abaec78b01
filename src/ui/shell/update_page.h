#pragma once

#include <QObject>
#include <QString>
#include <filesystem>
#include <vector>

#include "core/app/software_identity.h"
#include "core/app/worker_thread.h"
#include "core/update/update_entry.h"
#include "ui/lib/notify_bridge.h"

class QListWidget;
class QStackedWidget;
class QWidget;

namespace tr40::ui {

class ControlTree;
class UpdateInfoRow;

// The update page of the settings window: one row per device the window
// reaches and one for the program, each with its current version, under an
// overall status line; rows chosen with their check boxes are started with
// "update_OK_btn".
//
// Nothing here downloads or installs anything: the program opens no network
// connection. The rows are listed by a worker thread (FillUpdateList) that
// hands each to the UI thread; once they are all there the status says that
// no update information is available. Updates are the business of the
// vendor's updater, whose progress reports (UpdateStatus) reach the row
// being downloaded or updated, when there is one.
class UpdatePage : public QObject {
  Q_OBJECT
 public:
  static constexpr int kStopBoundMs = 500;
  static constexpr int kWidth = 630;
  static constexpr int kHeight = 500;

  // `window` is the settings window; `controls` its controls.
  UpdatePage(QWidget& window, ControlTree& controls);
  ~UpdatePage() override;

  // On the window's start: the date of the last update (from `dateFile`,
  // written with today's date the first time) and the list-filling thread
  // over `rows`.
  void Start(std::vector<SoftwareIdentityRow> rows, const std::filesystem::path& dateFile = DefaultDateFile());
  // "<user data>/updatetime.config".
  static std::filesystem::path DefaultDateFile();
  // StopUpdateWork: stops the worker thread (at most kStopBoundMs).
  void StopWork();

  // A user action on the page; false when it is not the page's.
  bool OnNotify(const Notification& note);
  // The status texts in the language now chosen.
  void Retranslate();
  // An updater's report, applied to the row under way (see the class note).
  void ApplyStatusReport(int wparam, int lparam);

  void SetStatus(int status);
  int Status() const { return status_; }
  // StartChosenRows: a checked row waiting for an update waits for its
  // download; an unchecked one can no longer be chosen.
  void StartChosenRows();
  // Whether the window may close: no row has work under way.
  bool AllowsClose() const;
  // A row's state, as the updater's work moves it.
  void SetRowState(size_t index, int state);

  const std::vector<UpdateEntry>& Entries() const { return entries_; }
  const std::vector<UpdateInfoRow*>& Rows() const { return rows_; }
  const QString& LastUpdateDate() const { return lastDate_; }

 signals:
  // Every row of the list is there.
  void listFilled();
  // Everything is up to date (status 4): the owner may clear its update mark.
  void allCurrent();

 private:
  void FillUpdateList(StopEvent& stop, const std::vector<SoftwareIdentityRow>& rows);
  void AddRow(const UpdateEntry& entry);
  void OnRowCheckChanged();
  void ShowUpdateButton(bool shown);

  QWidget& window_;
  ControlTree& controls_;
  QListWidget* list_ = nullptr;
  QStackedWidget* tabs_ = nullptr;
  WorkerThread filler_;
  std::vector<UpdateEntry> entries_;
  std::vector<UpdateInfoRow*> rows_;
  QString lastDate_;
  int status_ = -1;
};

}  // namespace tr40::ui
