/*
 * Writes PNG pictures of the application's dialogs into a folder and returns how many could not be
 * written. Each dialog is built in its own block, so it is destroyed before the next one is made.
 * Each is shown without its modal loop, grabbed after a few rounds of event processing, and hidden
 * again. Settings and the skin chooser are pointed at scratch files, so the run leaves the user's
 * files untouched.
 */
#include "ui/shell/dialog_screenshots.h"

#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QPixmap>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>

#include "core/app/folders.h"
#include "core/profiles/json_file.h"
#include "core/profiles/json_read.h"
#include "core/update/update_time_file.h"
#include "ui/shell/about_window.h"
#include "ui/shell/colour_picker.h"
#include "ui/shell/language_choice.h"
#include "ui/shell/main_window.h"
#include "ui/shell/message_box.h"
#include "ui/shell/music_window.h"
#include "ui/shell/settings_window.h"
#include "ui/shell/skin_chooser.h"
#include "ui/shell/update_page.h"

namespace tr40::ui {

bool SavePicture(QWidget& widget, const QString& folder, const QString& name) {
  // Five rounds of event processing let the newly shown widget lay out and paint before it is
  // grabbed.
  for (int i = 0; i < 5; ++i) QApplication::processEvents();
  const QString path = QDir(folder).filePath(name + QStringLiteral(".png"));
  const bool saved = widget.grab().save(path);
  // Each file's outcome is printed to standard error.
  std::fprintf(stderr, "%s %s\n", saved ? "wrote" : "could not write", path.toLocal8Bit().constData());
  return saved;
}

namespace {

// Shows the dialog without its modal loop, takes its picture and closes it.
bool Picture(QWidget& dialog, const QString& folder, const QString& name) {
  dialog.show();
  const bool saved = SavePicture(dialog, folder, name);
  dialog.hide();
  return saved;
}

}  // namespace

int WriteDialogScreenshots(MainWindow& window, const LanguageChoice& languages, const QString& folder) {
  int failed = 0;
  {
    SettingsWindow settings(&window, languages.Config(), languages.CurrentIndex(), [](int) {});
    // The picture run keeps the user's date of the last update as it is.
    QTemporaryDir scratch;
    QEventLoop filled;
    QObject::connect(&settings.Updates(), &UpdatePage::listFilled, &filled, &QEventLoop::quit);
    // The wait ends when the update list is filled or after two seconds, whichever comes first, so
    // a list that never fills cannot hold up the run.
    QTimer::singleShot(2000, &filled, &QEventLoop::quit);
    settings.Updates().Start(window.UpdateListRows(),
                             scratch.filePath(QString::fromLatin1(kUpdateTimeFileName)).toStdString());
    filled.exec();
    failed += Picture(settings, folder, QStringLiteral("settings")) ? 0 : 1;
  }
  {
    // The picture run writes nothing to the user's main.ini.
    SkinChooser chooser(
        &window, [](const SkinChangedParam&) {}, QDir::temp().filePath(QStringLiteral("tr40-shot.ini")).toStdString());
    failed += Picture(chooser, folder, QStringLiteral("skin-chooser")) ? 0 : 1;
  }
  {
    AboutWindow about(&window);
    failed += Picture(about, folder, QStringLiteral("about")) ? 0 : 1;
  }
  {
    MessageWindow message(&window);
    message.SetText(QStringLiteral("message_text_30"), true);
    message.SetButtons(kMessageConfirmCancel);
    failed += Picture(message, folder, QStringLiteral("message")) ? 0 : 1;
  }
  {
    ColourPicker picker(&window);
    picker.SetCurrentColour(0xFF00A8FF);
    // Rainbow is switched off, as Run does.
    picker.EnableRainbowOption(false);
    failed += Picture(picker, folder, QStringLiteral("colour-picker")) ? 0 : 1;
  }
  {
    // The shipped colour groups, the third chosen.
    const Json::Value shipped = JsonFile().ReadJson(DefaultDataFolder() / AudioLightFile::kFileName);
    AudioLightStyles styles = AudioLightStyles::FromDevice(json::Member(shipped, "Device"));
    styles.chosen = 2;
    MusicWindow music(&window);
    music.SetStyles(styles);
    failed += Picture(music, folder, QStringLiteral("music")) ? 0 : 1;
  }
  // Zero means every picture was written.
  return failed;
}

}  // namespace tr40::ui
