#pragma once

#include <QString>

#include "core/profiles/profile_list.h"

class QComboBox;
class QLineEdit;
class QWidget;

namespace tr40::ui {

class ControlTree;

// The profile panel of a device page: a combo with one entry per profile,
// the name editor and the folding menu of profile commands. It shows what
// the device's profile list holds; the list's logic is the core's.
class ProfilePanelView {
 public:
  explicit ProfilePanelView(ControlTree& controls);

  // Fills the combo from the list (text, tool tip and user data = the
  // name) and shows the selected entry and its name, raising no event.
  void Show(const ProfileList& list);
  // The entry the user chose in the combo; -1 when none.
  int SelectedIndex() const;
  QString NameText() const;
  // After a refused rename: the editor shows the selected entry's name again.
  void RestoreNameText(const ProfileList& list);
  void SetMenuVisible(bool visible);
  bool IsMenuVisible() const;

 private:
  QComboBox* combo_;
  QLineEdit* nameEdit_;
  QWidget* menu_;
};

}  // namespace tr40::ui
