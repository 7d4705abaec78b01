/*
 * The skin chooser popup takes clicks and selection changes from its skin layout. It switches
 * between its picture and colour pages, or turns a choice into a SkinChangedParam that goes
 * straight to the receiver. A skin picture or the reset is also kept in the SKINIMAGE group of
 * main.ini, with FLAGS "1" for a skin picture and "0" for the default; a colour or a file the user
 * picks is only broadcast. StoredBackground reads that group back and yields a picture only for
 * FLAGS "1". ApplySkinChange turns a parameter into one rule on the named root widget, kept
 * between two marks so that the next change replaces it.
 */
#include "ui/shell/skin_chooser.h"

#include <QAbstractButton>
#include <QApplication>
#include <QColor>
#include <QFileInfo>
#include <QIcon>
#include <QSettings>
#include <QStackedWidget>
#include <system_error>

#include "core/app/folders.h"
#include "ui/controls/colour_swatch.h"
#include "ui/lib/skin_paths.h"
#include "ui/shell/file_dialogs.h"

namespace tr40::ui {
namespace {

// A style sheet block of ApplySkinChange, between these marks, so that a
// later change replaces it and leaves the rest of the widget's sheet alone.
constexpr const char* kSheetBegin = "/* skin background */";
constexpr const char* kSheetEnd = "/* end skin background */";

// Backslashes are doubled before quotes are escaped, because escaping quotes first would let the
// backslashes added for them be doubled again; for example C:\a"b becomes url("C:\\a\"b").
QString QuotedUrl(QString path) {
  path.replace(QLatin1Char('\\'), QLatin1String("\\\\")).replace(QLatin1Char('"'), QLatin1String("\\\""));
  return QStringLiteral("url(\"%1\")").arg(path);
}

// Case-insensitive, so a control named "SKIN_IMAGE_BTN3" still counts as a picture button.
bool HasPrefix(const QString& name, const char* prefix) {
  return name.startsWith(QLatin1String(prefix), Qt::CaseInsensitive);
}

}  // namespace

SkinChooser::SkinChooser(QWidget* owner, Receiver receiver, std::filesystem::path mainIni)
    : SkinDialog(QStringLiteral("skin.xml"), QStringLiteral("UISkinFrame"), QStringLiteral("skin_title"), owner),
      receiver_(std::move(receiver)),
      mainIni_(std::move(mainIni)) {
  // A popup closes as soon as the user clicks elsewhere; switching to
  // another program takes the focus as well.
  setWindowFlags(Qt::Popup | Qt::FramelessWindowHint);
  // Leaving the application, for example by switching to another program, ends a visible chooser
  // with result 0, the same way a click outside ends the popup.
  connect(qApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
    if (state != Qt::ApplicationActive && isVisible()) done(0);
  });
  // These are the controls OnNotify compares notification names against.
  for (const char* name : {"skin_image", "skin_color", "skin_tab", "skin_reset", "skin_Custom"}) {
    Controls().Require(QString::fromLatin1(name));
  }
  // The picture buttons show their picture.
  for (QWidget* button : Content() != nullptr ? Content()->findChildren<QWidget*>() : QList<QWidget*>()) {
    if (!HasPrefix(button->objectName(), "skin_image_btn")) continue;
    if (auto* push = qobject_cast<QAbstractButton*>(button)) {
      // The icon is the skin file named by the button's own "image" property, the same property a
      // click later broadcasts.
      push->setIcon(QIcon(SkinFile(push->property("image").toString())));
    }
  }
}

std::filesystem::path SkinChooser::DefaultMainIni() { return UserDataFolder() / "main.ini"; }

void SkinChooser::Popup(QWidget* anchor) {
  setAttribute(Qt::WA_DeleteOnClose);
  // For example, a 100×30 anchor and an 80-wide chooser give the anchor-local point (20, 30),
  // which is mapped to screen coordinates.
  if (anchor != nullptr) move(anchor->mapToGlobal(QPoint(anchor->width() - width(), anchor->height())));
  show();
}

void SkinChooser::OnNotify(const Notification& notification) {
  const QString& event = notification.event;
  // Clicks and selection changes run through the same name checks, so a page control works
  // whichever event it reports.
  if (event != QLatin1String("click") && event != QLatin1String("selectchanged")) return;
  const QString& name = notification.name;
  auto* tabs = Controls().Find<QStackedWidget>(QStringLiteral("skin_tab"));
  if (name.compare(QLatin1String("skin_image"), Qt::CaseInsensitive) == 0) {
    if (tabs != nullptr) tabs->setCurrentIndex(0);
  } else if (name.compare(QLatin1String("skin_color"), Qt::CaseInsensitive) == 0) {
    if (tabs != nullptr) tabs->setCurrentIndex(1);
  } else if (HasPrefix(name, "skin_image_btn")) {
    // Without a sender the image is empty; ApplySkinChange refuses an empty image, and
    // StoredBackground ignores one that is stored.
    const QString image =
        notification.sender != nullptr ? notification.sender->property("image").toString() : QString();
    Broadcast({false, 0, image});
    WriteMainIni("1", image);
  } else if (HasPrefix(name, "skin_color_btn")) {
    // Only a ColourSwatch sender carries a colour, and no colour is written to main.ini.
    if (auto* swatch = qobject_cast<ColourSwatch*>(notification.sender.data())) Broadcast({true, swatch->Colour(), {}});
  } else if (name.compare(QLatin1String("skin_reset"), Qt::CaseInsensitive) == 0) {
    const QString image = QString::fromLatin1(kDefaultImage);
    Broadcast({false, 0, image});
    // FLAGS "0" still records the default image, but StoredBackground then returns nothing, so the
    // next start keeps the skin's own background.
    WriteMainIni("0", image);
  } else if (name.compare(QLatin1String("skin_Custom"), Qt::CaseInsensitive) == 0) {
    ChooseOwnPicture();
  }
}

void SkinChooser::ChooseOwnPicture() {
  // The file dialog takes the focus, which closes a popup; hide first so the
  // dialog stands on its own, and close once the user has answered.
  QWidget* owner = parentWidget();
  hide();
  const QString path = ChooseFileToOpen(owner, QStringLiteral("PNG (*.png);;* (*)"));
  // A cancelled dialog leaves the background as it is.
  if (!path.isEmpty()) Broadcast({false, 0, path});
  // Called whether or not a file was chosen, so the hidden chooser never stays open.
  done(0);
}

void SkinChooser::Broadcast(const SkinChangedParam& param) {
  // With no receiver the choice is dropped, though a skin picture is still written to main.ini.
  if (receiver_) receiver_(param);
}

void SkinChooser::WriteMainIni(const char* flags, const QString& image) const {
  std::error_code error;
  // The error_code overload does not throw; if the folder cannot be made, QSettings simply fails
  // to write.
  std::filesystem::create_directories(mainIni_.parent_path(), error);
  QSettings ini(QString::fromStdString(mainIni_.string()), QSettings::IniFormat);
  ini.beginGroup(QStringLiteral("SKINIMAGE"));
  ini.setValue(QStringLiteral("FLAGS"), QString::fromLatin1(flags));
  ini.setValue(QStringLiteral("IMAGE"), image);
  ini.endGroup();
  // Flushes the group to disk now rather than leaving it to a later write.
  ini.sync();
}

std::optional<SkinChangedParam> StoredBackground(const std::filesystem::path& mainIni) {
  std::error_code error;
  // A missing file, or one that cannot be checked, yields nothing without QSettings touching the
  // path.
  if (!std::filesystem::is_regular_file(mainIni, error)) return std::nullopt;
  QSettings ini(QString::fromStdString(mainIni.string()), QSettings::IniFormat);
  ini.beginGroup(QStringLiteral("SKINIMAGE"));
  const QString flags = ini.value(QStringLiteral("FLAGS")).toString();
  const QString image = ini.value(QStringLiteral("IMAGE")).toString();
  if (flags != QLatin1String("1") || image.isEmpty()) return std::nullopt;
  return SkinChangedParam{false, 0, image};
}

bool ApplySkinChange(QWidget* root, const SkinChangedParam& param) {
  // The rule names the widget, so it needs a name (the main layout's is "root").
  if (root == nullptr || root->objectName().isEmpty()) return false;
  QString rule;
  if (param.colourFlag) {
    // For example, ARGB 0x80FF0000 becomes rgba(255, 0, 0, 128); border-image none removes any
    // picture set before.
    const QColor colour = QColor::fromRgba(param.colour);
    rule = QStringLiteral("background-color: rgba(%1, %2, %3, %4); border-image: none;")
               .arg(colour.red())
               .arg(colour.green())
               .arg(colour.blue())
               .arg(colour.alpha());
  } else {
    const QString path = SkinFile(param.image);
    // A name that SkinFile does not resolve to an existing file returns false before the sheet is
    // touched.
    if (param.image.isEmpty() || !QFileInfo(path).isFile()) return false;
    rule =
        QStringLiteral("background-color: transparent; border-image: %1 0 0 0 0 stretch stretch;").arg(QuotedUrl(path));
  }
  // An id selector: the widget's sheet reaches its children too, and they
  // must keep the skin's own backgrounds.
  const QString block = QStringLiteral("%1\n#%2 { %3 }\n%4")
                            .arg(QLatin1String(kSheetBegin), root->objectName(), rule, QLatin1String(kSheetEnd));
  QString sheet = root->styleSheet();
  const qsizetype begin = sheet.indexOf(QLatin1String(kSheetBegin));
  const qsizetype end = sheet.indexOf(QLatin1String(kSheetEnd));
  // Both marks must be present in order; otherwise a new block is appended and any stray mark
  // stays.
  if (begin >= 0 && end > begin) {
    // The length covers the end mark too, so the old block is replaced whole: with the begin mark
    // at 10 and the end mark (25 characters) at 60, 75 characters starting at 10 are replaced.
    sheet.replace(begin, end + qsizetype(std::char_traits<char>::length(kSheetEnd)) - begin, block);
  } else {
    // A newline separates the block only when the sheet already has text.
    sheet += (sheet.isEmpty() ? QString() : QStringLiteral("\n")) + block;
  }
  root->setStyleSheet(sheet);
  return true;
}

}  // namespace tr40::ui
