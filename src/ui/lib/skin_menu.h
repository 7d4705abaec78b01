#pragma once

#include <QString>

class QMenu;
class QWidget;

namespace tr40::ui {

// Builds a menu from a menu file of the skin ("menu.xml", or an absolute
// path):
//
//   <Menu>
//     <MenuElement name="setwnd_menu" text="menu_settings" icon="icons/settings.svg"/>
//     <Separator/>
//     <MenuElement name="more" text="menu_more"> ...nested elements... </MenuElement>
//   </Menu>
//
// Each action carries the element's name as its object name, which is the
// command the window carries out; texts are language keys, shown in the
// current language. Null, with a line on the debug channel, when the file is
// missing or not such a menu.
QMenu* LoadSkinMenu(const QString& path, QWidget* parent = nullptr);

// Shows the menu's texts (and its submenus') in the current language again.
void ApplyMenuLanguage(QMenu* menu);

}  // namespace tr40::ui
