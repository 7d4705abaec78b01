/*
 * Builds the about dialog from its skin file, hides the home page button and the probe label, and
 * fills the two version labels. ShowVersion runs at construction and again after every language
 * switch, because the software version text is fetched from the current language through the
 * hidden probe label. Run is the one place that creates the window, shows it modally and deletes
 * it.
 */
#include "ui/shell/about_window.h"

#include <QLabel>
#include <QPointer>

#include "ui/lib/ui_language.h"

namespace tr40::ui {

AboutWindow::AboutWindow(QWidget* owner)
    : SkinDialog(QStringLiteral("AboutWnd.xml"), QStringLiteral("AboutWnd"), QStringLiteral("about_title"), owner) {
  // All five names the code below looks up are passed to Require first.
  for (const char* name : {"software_ver_label", "text_test", "program_version_label", "closebtn", "homepage_btn"}) {
    Controls().Require(QString::fromLatin1(name));
  }
  // There is no home page to open.
  if (QWidget* homepage = Controls().Find(QStringLiteral("homepage_btn"))) homepage->hide();
  if (QWidget* probe = Controls().Find(QStringLiteral("text_test"))) probe->hide();
  ShowVersion();
}

void AboutWindow::ApplyLanguage() {
  SkinDialog::ApplyLanguage();
  ShowVersion();
}

void AboutWindow::ShowVersion() {
  // The version text lives in the language files: it is looked up through
  // the hidden label, as the skin reads any text of the current language.
  auto* probe = Controls().Find<QLabel>(QStringLiteral("text_test"));
  if (probe == nullptr) return;
  UiLanguage::Current().SetTextKey(probe, QStringLiteral("software_rev_text"));
  if (QWidget* version = Controls().Find(QStringLiteral("software_ver_label"))) {
    UiLanguage::SetLiteralText(version, probe->text());
  }
  if (QWidget* program = Controls().Find(QStringLiteral("program_version_label"))) {
    UiLanguage::SetLiteralText(program, UiLanguage::Current().Text(QStringLiteral("about_program_version")) +
                                            QLatin1Char(' ') + QStringLiteral(TR40_VERSION));
  }
}

void AboutWindow::OnNotify(const Notification& notification) {
  if (notification.event == QLatin1String("click") && notification.name == QLatin1String("closebtn")) done(0);
}

void AboutWindow::Run(QWidget* owner) {
  // Stays set while a window exists: QPointer turns null when the window is deleted at the end, so
  // a nested call made during exec returns at once.
  static QPointer<AboutWindow> open;
  if (open != nullptr) return;
  QPointer<AboutWindow> window = new AboutWindow(owner);
  open = window;
  if (window->Loaded()) window->exec();
  delete window;
}

}  // namespace tr40::ui
