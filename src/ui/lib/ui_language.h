#pragma once

#include <QString>
#include <filesystem>

#include "core/app/language.h"

class QComboBox;
class QWidget;

namespace tr40::ui {

// The texts of the window. Every text a layout carries (labels, buttons,
// tool tips, accessible names, combo items, window titles) is a language
// key: the first Apply remembers the keys and shows their texts, every later
// Apply shows the texts of the current language again. A key without a text
// shows as itself. A control marked with the property literal="true" keeps
// its text (a number, a name).
class UiLanguage {
 public:
  // The language of the whole window (the resource manager of the skin).
  static UiLanguage& Current();

  // Loads a language file; false, and nothing changed, when it cannot be read.
  bool Load(const std::filesystem::path& file);
  void SetTable(LanguageTable table) { table_ = std::move(table); }
  const LanguageTable& Table() const { return table_; }

  QString Text(const QString& key) const;
  QString Format(const QString& key, long number) const;

  // Resolves the texts of a widget tree.
  void Apply(QWidget* root) const;

  // A control's text from now on comes from this key (and follows switches).
  void SetTextKey(QWidget* control, const QString& key) const;
  // Item `index` of a combo shows this key's text from now on; a name that
  // is no key shows as it is.
  void SetItemKey(QComboBox* combo, int index, const QString& key) const;
  // A control's text from now on is this text, not a key.
  static void SetLiteralText(QWidget* control, const QString& text);
  // The key a control's text comes from; empty for a literal text.
  static QString TextKey(const QWidget* control);

 private:
  void ApplyOne(QWidget* widget) const;

  LanguageTable table_;
};

}  // namespace tr40::ui
