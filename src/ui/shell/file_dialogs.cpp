/*
 * Wraps the desktop's open and save dialogs. While a responder is installed, both functions hand
 * it the save flag and the filter and return its answer instead of showing a dialog.
 */
#include "ui/shell/file_dialogs.h"

#include <QFileDialog>
#include <QFileInfo>

namespace tr40::ui {
namespace {

// A function-local static, so one responder is shared by all three functions and exists from first
// use.
FileDialogResponder& Responder() {
  static FileDialogResponder responder;
  return responder;
}

}  // namespace

QString ChooseFileToOpen(QWidget* owner, const QString& filter) {
  if (Responder()) return Responder()(false, filter);
  const QString path =
      QFileDialog::getOpenFileName(owner, QString(), QString(), filter, nullptr, QFileDialog::ReadOnly);
  // An empty path (cancelled) passes through unchanged; any other path comes back canonical, with
  // symlinks and dot segments resolved.
  return path.isEmpty() ? path : QFileInfo(path).canonicalFilePath();
}

QString ChooseFileToSave(QWidget* owner, const QString& filter) {
  if (Responder()) return Responder()(true, filter);
  return QFileDialog::getSaveFileName(owner, QString(), QString(), filter);
}

void SetFileDialogResponder(FileDialogResponder responder) { Responder() = std::move(responder); }

}  // namespace tr40::ui
