#pragma once

#include <QPointer>
#include <string>
#include <vector>

#include "core/editors/key_function_editor.h"

class QComboBox;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class QWidget;

namespace tr40::ui {

class ControlTree;

// The key editor of a device page: the function list, the twelve function
// pages and the four buttons. It shows and reads the widgets; what a
// function is, and how the controls turn into one, is KeyEditorFields'.
class KeyEditorView {
 public:
  // Finds its controls in the page's tree; without "keyset_layout" the page
  // has no key editor and every operation does nothing.
  explicit KeyEditorView(ControlTree& controls);

  bool Present() const { return layout_ != nullptr; }
  QWidget* Layout() const { return layout_; }

  // A keyboard offers neither the DPI nor the recoil page.
  void SetDeviceType(int kind);
  void SetMacroNames(const std::vector<std::string>& names);
  // Stores the key and shows its current function.
  void SetKey(const KeyAssignment& key);
  void ShowKeyFunction(KeyFunction f);
  // The function the controls describe (it becomes the edited one); a
  // corrected field (a fire interval below 10) is shown corrected.
  KeyAssignment BuildKeyFunction();
  // A key pressed while the key field has the focus; false when it names no
  // keyboard key (nothing changed).
  bool CaptureKey(uint8_t scanCode, uint32_t flags);
  const KeyEditorFields& Fields() const { return fields_; }
  void Hide();

  // The user's choices that change the page before the edit is applied.
  void OnFunctionSelected();    // shows the chosen page; the keyboard page starts empty
  void OnRepeatModeSelected();  // the repeat-count box for "a number of times"
  void OnModifierOption(int option);  // only that option stays checked

  // Save, Cancel and Write to device.
  void SetActionButtonsEnabled(bool enabled);
  bool ActionButtonsEnabled() const;

  // Language keys of the key names shown in the key field change with the language.
  void Retranslate();

 private:
  void ReadWidgets();
  void WriteWidgets();
  int FindFunctionItem(int page) const;
  void ShowPage(int page);

  KeyEditorFields fields_;
  QPointer<QWidget> layout_;
  QComboBox* function_ = nullptr;
  QStackedWidget* pages_ = nullptr;
  QComboBox* mouseButton_ = nullptr;
  QComboBox* swingDirection_ = nullptr;
  QLineEdit* swingCount_ = nullptr;
  QLineEdit* swingDelay_ = nullptr;
  QLineEdit* swingSpeed_ = nullptr;
  QComboBox* wheelDirection_ = nullptr;
  QLineEdit* wheelCount_ = nullptr;
  QLineEdit* wheelDelay_ = nullptr;
  QLineEdit* wheelSpeed_ = nullptr;
  QComboBox* dpi_ = nullptr;
  QLineEdit* fireInterval_ = nullptr;
  QLineEdit* fireShots_ = nullptr;
  QLineEdit* keyText_ = nullptr;
  std::vector<QPushButton*> modifiers_;
  QComboBox* media_ = nullptr;
  QComboBox* system_ = nullptr;
  QComboBox* macro_ = nullptr;
  QComboBox* repeatMode_ = nullptr;
  QWidget* repeatCountBox_ = nullptr;
  QLineEdit* repeatCount_ = nullptr;
  QComboBox* gunKey_ = nullptr;
  QComboBox* combination_ = nullptr;
  std::vector<QPushButton*> actionButtons_;
};

}  // namespace tr40::ui
