/*
 * Launches the outside updater program after asking the user. Offer shows a confirm box and, on
 * OK, calls Start. Start checks that Program() is an executable file and launches it detached,
 * with kArgument as its one argument and folder_ as its working directory. When the outcome is not
 * Started, a second box tells the user and names folder_.
 */
#include "ui/shell/firmware_updater.h"

#include <QFileInfo>
#include <QProcess>

#include "core/app/folders.h"
#include "core/app/log.h"
#include "ui/lib/ui_language.h"
#include "ui/shell/message_box.h"

namespace tr40::ui {

FirmwareUpdater::FirmwareUpdater(std::filesystem::path folder) : folder_(std::move(folder)) {}

std::filesystem::path FirmwareUpdater::DefaultFolder() { return ProgramDataFolder() / "Update"; }

FirmwareUpdater::Outcome FirmwareUpdater::Start() const {
  const QString program = QString::fromStdString(Program().string());
  const QFileInfo file(program);
  // A missing file and one without execute permission both count as Missing, so startDetached is
  // only tried on something that can run.
  if (!file.isFile() || !file.isExecutable()) return Outcome::Missing;
  if (!QProcess::startDetached(program, {QString::fromLatin1(kArgument)}, QString::fromStdString(folder_.string()))) {
    DebugLine("firmware updater " + Program().string() + " could not be started");
    return Outcome::NotStarted;
  }
  return Outcome::Started;
}

bool FirmwareUpdater::Offer(QWidget* owner) const {
  if (ShowMessageBox(owner, QStringLiteral("UpdateTiShi"), QStringLiteral("UpdateTiShiText"), 96, true,
                     kMessageConfirmCancel) != 1) {
    return false;
  }
  const Outcome outcome = Start();
  if (outcome != Outcome::Started) {
    // Nothing was started: say so, and where the firmware comes from.
    const QString key = outcome == Outcome::Missing ? QStringLiteral("UpdaterMissingText")
                                                    : QStringLiteral("UpdaterNotStartedText");
    const QString folder = QString::fromStdString(folder_.string());
    QString text = UiLanguage::Current().Text(key);
    // A translation with a %1 placeholder gets the folder put in its place; any other has the
    // folder appended after a space, so the folder is shown either way.
    text = text.contains(QLatin1String("%1")) ? text.arg(folder) : text + QLatin1Char(' ') + folder;
    ShowMessageBox(owner, QStringLiteral("UpdateTiShi"), text, 96, false, kMessageConfirmOnly);
  }
  // True even when nothing could be started: only an answer other than 1 in the first box gives
  // false.
  return true;
}

}  // namespace tr40::ui
