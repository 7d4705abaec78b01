/*
 * Finds the program and arguments that open the desktop's mouse or keyboard settings, using a
 * fixed table of GNOME, KDE and Xfce tools. The search makes two passes over the table. The first
 * pass keeps only tools of desktops named in XDG_CURRENT_DESKTOP, and the second takes any. In
 * both, the first candidate that fits the request and is found on PATH wins. OpenDesktopSettings
 * starts the result as a detached process.
 */
#include "ui/shell/desktop_settings.h"

#include <QProcess>
#include <QStandardPaths>

namespace tr40::ui {
namespace {

struct Candidate {
  const char* desktop;  // a word of XDG_CURRENT_DESKTOP
  const char* program;
  const char* mouseArgument;
  const char* keyboardArgument;
};

// Table order settles ties within a pass, so systemsettings is tried before systemsettings5. An
// empty argument string means the tool takes no argument.
constexpr Candidate kCandidates[] = {
    {"GNOME", "gnome-control-center", "mouse", "keyboard"},
    {"KDE", "systemsettings", "kcm_mouse", "kcm_keyboard"},
    {"KDE", "systemsettings5", "kcm_mouse", "kcm_keyboard"},
    {"XFCE", "xfce4-mouse-settings", "", ""},
    {"XFCE", "xfce4-keyboard-settings", "", ""},
};

// Only the two Xfce tools are tied to one kind of settings; every other tool serves both.
bool Fits(const Candidate& candidate, DesktopSettings which) {
  const QString program = QString::fromLatin1(candidate.program);
  // Xfce has one tool for each.
  if (program == QLatin1String("xfce4-mouse-settings")) return which == DesktopSettings::kMouse;
  if (program == QLatin1String("xfce4-keyboard-settings")) return which == DesktopSettings::kKeyboard;
  return true;
}

DesktopCommand CommandOf(const Candidate& candidate, DesktopSettings which) {
  DesktopCommand command{QString::fromLatin1(candidate.program), {}};
  const char* argument = which == DesktopSettings::kMouse ? candidate.mouseArgument : candidate.keyboardArgument;
  if (argument[0] != '\0') command.arguments << QString::fromLatin1(argument);
  return command;
}

}  // namespace

std::optional<DesktopCommand> FindDesktopSettings(DesktopSettings which, const QString& currentDesktop) {
  // The names are upper-cased before matching, so "ubuntu:GNOME" gives UBUNTU and GNOME, and the
  // first pass picks gnome-control-center if it is installed. An empty variable gives no names, so
  // only the second pass can match.
  const QStringList desktops = currentDesktop.toUpper().split(QLatin1Char(':'), Qt::SkipEmptyParts);
  // The running desktop's own tool first, then any that is installed.
  for (int pass = 0; pass < 2; ++pass) {
    for (const Candidate& candidate : kCandidates) {
      if (!Fits(candidate, which)) continue;
      if (pass == 0 && !desktops.contains(QString::fromLatin1(candidate.desktop))) continue;
      if (QStandardPaths::findExecutable(QString::fromLatin1(candidate.program)).isEmpty()) continue;
      return CommandOf(candidate, which);
    }
  }
  return std::nullopt;
}

bool OpenDesktopSettings(DesktopSettings which) {
  const auto command = FindDesktopSettings(which, qEnvironmentVariable("XDG_CURRENT_DESKTOP"));
  return command && QProcess::startDetached(command->program, command->arguments);
}

}  // namespace tr40::ui
