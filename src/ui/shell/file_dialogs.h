#pragma once

#include <QString>
#include <functional>

class QWidget;

namespace tr40::ui {

// The desktop's file dialogs, with a seam for tests: while a responder is
// set it answers instead of a dialog (an empty path means cancelled).
QString ChooseFileToOpen(QWidget* owner, const QString& filter);
QString ChooseFileToSave(QWidget* owner, const QString& filter);

using FileDialogResponder = std::function<QString(bool save, const QString& filter)>;
void SetFileDialogResponder(FileDialogResponder responder);

}  // namespace tr40::ui
