#pragma once

#include <QString>
#include <QStringList>
#include <optional>

namespace tr40::ui {

// The desktop's own settings for the mouse or the keyboard.
enum class DesktopSettings { kKeyboard = 0, kMouse = 1 };

// The program and arguments that open them on this desktop (GNOME, KDE or
// Xfce, by XDG_CURRENT_DESKTOP, then by which tool is installed); none when
// no such tool is found.
struct DesktopCommand {
  QString program;
  QStringList arguments;
};
std::optional<DesktopCommand> FindDesktopSettings(DesktopSettings which, const QString& currentDesktop);

// Starts it detached; false when there is none or it could not start.
bool OpenDesktopSettings(DesktopSettings which);

}  // namespace tr40::ui
