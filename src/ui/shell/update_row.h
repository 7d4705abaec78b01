#pragma once

#include <QString>
#include <QWidget>
#include <cstdint>

class QAbstractButton;
class QLabel;

namespace tr40::ui {

// One row of the settings window's update list: a device's (or the
// program's) name with its check box, its current and new versions, and its
// state: a status text, a busy indicator with the progress, a done mark. The
// row is built from the skin's row layout; its state decides what shows and
// in which colours (see LookOfRowState).
class UpdateInfoRow : public QWidget {
  Q_OBJECT
 public:
  static constexpr const char* kLayout = "XML\\CustomControlXML\\device_Update_list_item.xml";
  static constexpr int kHeight = 50;

  // Null when the layout cannot be built (the caller skips the row).
  static UpdateInfoRow* Create(QWidget* parent = nullptr);

  void SetName(const QString& name);
  QString Name() const;
  void SetCurrentRevision(const QString& revision);
  QString CurrentRevision() const;
  // Hidden while empty.
  void SetNewRevision(const QString& revision);
  QString NewRevision() const;
  // Setting the state the row has already does nothing.
  void SetState(int state);
  int State() const { return state_; }
  // Shown as the number and "%".
  void SetProgress(int percent);
  QString ProgressText() const;
  void SetUserData(const QString& text) { userData_ = text; }
  const QString& UserData() const { return userData_; }

  bool IsChecked() const;
  // As the user does: the change notifies.
  void SetChecked(bool checked);
  void EnableCheck(bool enabled);
  bool CheckEnabled() const;
  QAbstractButton* CheckBox() const { return check_; }

  // The check box's colours (ARGB): its text, its selected text and its
  // disabled text.
  void SetTextColour(uint32_t argb);
  void SetSelectedTextColour(uint32_t argb);
  void SetDisabledTextColour(uint32_t argb);
  uint32_t TextColour() const { return textColour_; }

 private:
  explicit UpdateInfoRow(QWidget* parent);
  void SetBusy(bool busy);
  void ApplyColours();

  QAbstractButton* check_ = nullptr;
  QLabel* current_ = nullptr;
  QLabel* next_ = nullptr;
  QLabel* status_ = nullptr;
  QWidget* busy_ = nullptr;
  QLabel* progress_ = nullptr;
  QWidget* done_ = nullptr;
  QString userData_;
  int state_ = -1;
  int percent_ = 0;
  uint32_t textColour_ = 0xFFFFFFFF;
  uint32_t selectedColour_ = 0xFFFFFFFF;
  uint32_t disabledColour_ = 0xFF666666;
};

}  // namespace tr40::ui
