/*
 * Builds a QMenu from a skin menu file and translates its texts. LoadSkinMenu opens the file,
 * requires a root Menu element and hands it to ReadElements, which walks the children recursively,
 * adding separators, plain actions and submenus. Each action keeps its language key in a property,
 * which ApplyMenuLanguage reads back after a language switch, descending into submenus. Any
 * failure writes a line to the debug channel and returns null.
 */
#include "ui/lib/skin_menu.h"

#include <QAction>
#include <QFile>
#include <QIcon>
#include <QMenu>
#include <QXmlStreamReader>
#include <memory>

#include "core/app/log.h"
#include "ui/lib/skin_paths.h"
#include "ui/lib/ui_language.h"

namespace tr40::ui {
namespace {

// The same property name that UiLanguage uses for a control's text key.
constexpr const char* kTextKey = "_key_text";

// Reads the elements inside the current one into `menu`, up to its end tag.
void ReadElements(QXmlStreamReader& xml, QMenu* menu) {
  // readNextStartElement returns false at the current element's end tag or on a parse error, so
  // each level of recursion stops at its own end tag.
  while (xml.readNextStartElement()) {
    if (xml.name() == QLatin1String("Separator")) {
      menu->addSeparator();
      // Without the skip, the next read would meet the Separator's own end tag and end the
      // parent's loop early.
      xml.skipCurrentElement();
      continue;
    }
    if (xml.name() != QLatin1String("MenuElement")) {
      xml.skipCurrentElement();  // an element of a later skin: left out, not an error
      continue;
    }
    // Copied before the recursion below moves the reader past this element.
    const QXmlStreamAttributes attributes = xml.attributes();
    const QString key = attributes.value(QLatin1String("text")).toString();
    const QString icon = attributes.value(QLatin1String("icon")).toString();
    // An element with elements inside opens a submenu; the menu is built
    // first and dropped again when it stays empty.
    auto* submenu = new QMenu(menu);
    // The recursion consumes everything up to this element's end tag, including the end tag of an
    // element that has no children.
    ReadElements(xml, submenu);
    QAction* action = nullptr;
    if (submenu->actions().isEmpty()) {
      delete submenu;
      action = menu->addAction(QString());
    } else {
      action = menu->addMenu(submenu);
    }
    action->setObjectName(attributes.value(QLatin1String("name")).toString());
    // The key is stored even when empty, so ApplyMenuLanguage treats every element's action alike.
    action->setProperty(kTextKey, key);
    action->setText(UiLanguage::Current().Text(key));
    if (!icon.isEmpty()) action->setIcon(QIcon(SkinFile(icon)));
  }
}

}  // namespace

QMenu* LoadSkinMenu(const QString& path, QWidget* parent) {
  const QString file = SkinFile(path);
  QFile input(file);
  if (!input.open(QIODevice::ReadOnly)) {
    DebugLine(QStringLiteral("menu %1: %2").arg(file, input.errorString()).toStdString());
    return nullptr;
  }
  QXmlStreamReader xml(&input);
  if (!xml.readNextStartElement() || xml.name() != QLatin1String("Menu")) {
    DebugLine(QStringLiteral("menu %1: not a menu file").arg(file).toStdString());
    return nullptr;
  }
  auto menu = std::make_unique<QMenu>(parent);
  ReadElements(xml, menu.get());
  // Returning here lets the unique_ptr delete the partly built menu along with its actions and
  // submenus.
  if (xml.hasError()) {
    DebugLine(QStringLiteral("menu %1: %2 (line %3)").arg(file, xml.errorString()).arg(xml.lineNumber()).toStdString());
    return nullptr;
  }
  // The caller takes ownership; the menu is also a child of `parent` when one was given.
  return menu.release();
}

void ApplyMenuLanguage(QMenu* menu) {
  for (QAction* action : menu->actions()) {
    const QVariant key = action->property(kTextKey);
    if (key.isValid()) action->setText(UiLanguage::Current().Text(key.toString()));
    // Separators and actions added elsewhere have no key property and keep their text; submenus
    // are handled recursively.
    if (QMenu* submenu = action->menu()) ApplyMenuLanguage(submenu);
  }
}

}  // namespace tr40::ui
