/*
 * Ties a profile panel's combo, name edit and menu layout to a ProfileList. Show refills the combo
 * from the list's entries, selects the list's index and then resets the name edit through
 * RestoreNameText, each change made inside a ProgramChange scope for that control. Any of the
 * three controls may be null, and every method checks before using it.
 */
#include "ui/profiles/profile_panel_view.h"

#include <QComboBox>
#include <QLineEdit>

#include "ui/lib/control_tree.h"
#include "ui/lib/notify_bridge.h"

namespace tr40::ui {

ProfilePanelView::ProfilePanelView(ControlTree& controls)
    : combo_(controls.Require<QComboBox>(QStringLiteral("device_profile_combo"))),
      nameEdit_(controls.Require<QLineEdit>(QStringLiteral("device_profile_name_edit"))),
      menu_(controls.Require(QStringLiteral("profile_menu_layout"))) {
  // Names longer than 64 characters cannot be typed into the edit.
  if (nameEdit_ != nullptr) nameEdit_->setMaxLength(64);
}

void ProfilePanelView::Show(const ProfileList& list) {
  if (combo_ != nullptr) {
    ProgramChange quiet(combo_);
    combo_->clear();
    for (const ProfileEntry& entry : list.Entries()) {
      const QString name = QString::fromStdString(entry.name);
      // The name is both the shown text and the item's user data; item texts here are set
      // directly, not through language keys.
      combo_->addItem(name, name);
      combo_->setItemData(combo_->count() - 1, name, Qt::ToolTipRole);
      // Only the height counts: each item asks for 30 pixels.
      combo_->setItemData(combo_->count() - 1, QSize(0, 30), Qt::SizeHintRole);
    }
    // An index of -1 leaves no item selected.
    combo_->setCurrentIndex(list.GetSelectedIndex());
  }
  RestoreNameText(list);
}

int ProfilePanelView::SelectedIndex() const { return combo_ != nullptr ? combo_->currentIndex() : -1; }

QString ProfilePanelView::NameText() const { return nameEdit_ != nullptr ? nameEdit_->text() : QString(); }

void ProfilePanelView::RestoreNameText(const ProfileList& list) {
  if (nameEdit_ == nullptr) return;
  const int selected = list.GetSelectedIndex();
  const auto& entries = list.Entries();
  ProgramChange quiet(nameEdit_);
  // A selection of -1 or beyond the entries clears the edit.
  nameEdit_->setText(selected >= 0 && static_cast<size_t>(selected) < entries.size()
                         ? QString::fromStdString(entries[static_cast<size_t>(selected)].name)
                         : QString());
}

void ProfilePanelView::SetMenuVisible(bool visible) {
  if (menu_ != nullptr) menu_->setVisible(visible);
}

// isHidden reports the menu's own flag, so this is true even while an ancestor is hidden.
bool ProfilePanelView::IsMenuVisible() const { return menu_ != nullptr && !menu_->isHidden(); }

}  // namespace tr40::ui
