#pragma once

#include <QString>

class QWidget;

namespace tr40::ui {

class MainWindow;
class LanguageChoice;

// Lets the widget settle, then writes it as "<folder>/<name>.png" and says
// so on standard error. False when it could not be written.
bool SavePicture(QWidget& widget, const QString& folder, const QString& name);

// Pictures of the secondary windows (settings, background chooser, about,
// a message, the colour picker) into `folder`; how many failed.
int WriteDialogScreenshots(MainWindow& window, const LanguageChoice& languages, const QString& folder);

}  // namespace tr40::ui
