#pragma once

#include <QString>

namespace tr40::ui {
class AppShell;
}

namespace tr40::app {

// Writes a PNG of the window for every device page and each of its tabs,
// of the dialogs and of the no-device layout into `folder`. Returns how many
// pictures failed (0 when all were written).
int WriteScreenshots(ui::AppShell& shell, const QString& folder);

}  // namespace tr40::app
