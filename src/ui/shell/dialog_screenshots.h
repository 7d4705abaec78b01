#pragma once

#include <QString>

namespace tr40::ui {

class MainWindow;
class LanguageChoice;

// Pictures of the secondary windows (settings, background chooser, about,
// a message, the colour picker) into `folder`; how many failed.
int WriteDialogScreenshots(MainWindow& window, const LanguageChoice& languages, const QString& folder);

}  // namespace tr40::ui
