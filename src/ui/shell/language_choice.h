#pragma once

#include <QString>
#include <filesystem>
#include <optional>

#include "core/app/language_config.h"

namespace tr40::ui {

class UiLanguage;

// The language of the window: the list of "Language.config", the chosen
// language's id kept under "LANGUAGE" in the settings file, and the switch.
// The main window owns one and applies the stored language at start.
class LanguageChoice {
 public:
  // `settingsFile` is an INI file, made when a language is first stored;
  // `languageFolder` holds "Language.config" and the language files.
  explicit LanguageChoice(QString settingsFile, std::filesystem::path languageFolder = DefaultLanguageFolder(),
                          UiLanguage& language = DefaultLanguage());

  // "<XDG config>/TR40-MAXI/settings.ini".
  static QString DefaultSettingsFile();
  static std::filesystem::path DefaultLanguageFolder();
  static UiLanguage& DefaultLanguage();

  const LanguageConfig& Config() const { return config_; }
  // The stored id; none when nothing (or no number) is stored.
  std::optional<int> StoredId() const;
  // The index of the stored language (0 when nothing matches).
  int CurrentLanguageIndex() const { return config_.CurrentLanguageIndex(StoredId()); }
  // The index applied last; -1 before the first ApplyLanguage.
  int CurrentIndex() const { return current_; }

  // Switches to the language at `index`: loads its language file and stores
  // its id. False when it is the current one already (nothing is done, nothing
  // written); true when the caller must show its texts again. A language
  // whose file cannot be read shows the English texts.
  bool ApplyLanguage(int index);
  // Whether the last language applied could not be read and the English
  // texts are shown instead.
  bool FellBack() const { return fellBack_; }
  // Stores the id of the chosen language.
  void StoreLanguage(int id);

 private:
  QString settingsFile_;
  std::filesystem::path languageFolder_;
  UiLanguage& language_;
  LanguageConfig config_;
  int current_ = -1;
  bool fellBack_ = false;
};

}  // namespace tr40::ui
