/*
 * Tests how menu files are turned into a QMenu through LoadSkinMenu and relabelled through
 * ApplyMenuLanguage. The shipped tray menu is checked for its command names in order. A menu
 * written here checks that an unknown element is dropped, that a nested element becomes a submenu,
 * and that the texts are language keys. Those texts change only when ApplyMenuLanguage runs after
 * another table is loaded into UiLanguage::Current(). The last test checks that a missing file,
 * non-XML text, a different root element and an unclosed element all give a null menu.
 */
#include "ui/lib/skin_menu.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QMenu>
#include <fstream>
#include <memory>

#include "core/app/language.h"
#include "support/temp_dir.h"
#include "ui/lib/ui_language.h"

namespace tr40::ui {
namespace {

// Lists a menu's actions in order, with "-" for each separator and the action's objectName for
// every other action, so a whole menu can be compared in one assertion.
QStringList Names(const QMenu& menu) {
  QStringList names;
  for (QAction* action : menu.actions()) names << (action->isSeparator() ? QStringLiteral("-") : action->objectName());
  return names;
}

TEST(SkinMenuTest, TrayMenuCarriesTheWindowsCommands) {
  std::unique_ptr<QMenu> menu(LoadSkinMenu(QStringLiteral("menu.xml")));
  ASSERT_NE(menu, nullptr);
  // Order matters: the two commands, then one separator, then exit.
  EXPECT_EQ(Names(*menu), (QStringList{"setwnd_menu", "about_menu", "-", "exit"}));
}

TEST(SkinMenuTest, TextsAreKeysThatFollowTheLanguage) {
  tr40::test::TempDir dir;
  // The Unknown element must not appear in the menu, and "more" must carry a submenu holding
  // about_menu, so the top level has exactly two entries.
  std::ofstream(dir.path() / "menu.xml") << R"(<Menu>
    <MenuElement name="setwnd_menu" text="menu_settings"/>
    <Unknown name="later"/>
    <MenuElement name="more" text="menu_more">
      <MenuElement name="about_menu" text="menu_about"/>
    </MenuElement>
  </Menu>)";
  std::ofstream(dir.path() / "en.json")
      << R"({"menu_settings": "Settings", "menu_about": "About", "menu_more": "More"})";
  std::ofstream(dir.path() / "de.json")
      << R"({"menu_settings": "Einstellungen", "menu_about": "Info", "menu_more": "Mehr"})";
  // The current table is saved so that it can be put back at the end for later tests in the same
  // process.
  const LanguageTable previous = UiLanguage::Current().Table();
  ASSERT_TRUE(UiLanguage::Current().Load(dir.path() / "en.json"));

  std::unique_ptr<QMenu> menu(LoadSkinMenu(QString::fromStdString((dir.path() / "menu.xml").string())));
  ASSERT_NE(menu, nullptr);
  ASSERT_EQ(Names(*menu), (QStringList{"setwnd_menu", "more"}));
  QAction* more = menu->actions()[1];
  ASSERT_NE(more->menu(), nullptr);
  QAction* about = more->menu()->actions().value(0);
  ASSERT_NE(about, nullptr);
  EXPECT_EQ(about->objectName(), QStringLiteral("about_menu"));
  EXPECT_EQ(menu->actions()[0]->text(), QStringLiteral("Settings"));
  EXPECT_EQ(about->text(), QStringLiteral("About"));

  ASSERT_TRUE(UiLanguage::Current().Load(dir.path() / "de.json"));
  // Loading de.json alone does not touch an existing menu; the texts below show German only
  // because ApplyMenuLanguage reapplies the keys, and this includes the submenu's action.
  ApplyMenuLanguage(menu.get());
  EXPECT_EQ(menu->actions()[0]->text(), QStringLiteral("Einstellungen"));
  EXPECT_EQ(more->text(), QStringLiteral("Mehr"));
  EXPECT_EQ(about->text(), QStringLiteral("Info"));
  UiLanguage::Current().SetTable(previous);
}

TEST(SkinMenuTest, BrokenFilesGiveNoMenu) {
  tr40::test::TempDir dir;
  const struct {
    const char* name;
    const char* text;  // null: no file
  } cases[] = {
      {"missing.xml", nullptr},
      {"not-xml.xml", "menu_settings, menu_about"},
      {"other-root.xml", "<Window><MenuElement name=\"exit\" text=\"menu_exit\"/></Window>"},
      {"unclosed.xml", "<Menu><MenuElement name=\"exit\" text=\"menu_exit\">"},
  };
  // For the missing.xml case nothing is written, so LoadSkinMenu is given a path with no file
  // behind it.
  for (const auto& c : cases) {
    const auto file = dir.path() / c.name;
    if (c.text != nullptr) std::ofstream(file) << c.text;
    std::unique_ptr<QMenu> menu(LoadSkinMenu(QString::fromStdString(file.string())));
    EXPECT_EQ(menu, nullptr) << c.name;
  }
}

}  // namespace
}  // namespace tr40::ui
