/*
 * Keeps the window's language. The constructor reads Language.config from the language folder, and
 * StoredId reads the id kept under LANGUAGE in an INI file. ApplyLanguage loads the chosen entry's
 * file into a UiLanguage and writes its id back through StoreLanguage. When the file cannot be
 * loaded, it loads English.json instead.
 */
#include "ui/shell/language_choice.h"

#include <QSettings>
#include <QStandardPaths>

#include "core/app/folders.h"
#include "core/app/log.h"
#include "core/profiles/json_file.h"
#include "ui/lib/ui_language.h"

namespace tr40::ui {
namespace {

const QString kLanguageKey = QStringLiteral("LANGUAGE");
constexpr const char* kFallbackFile = "English.json";

}  // namespace

LanguageChoice::LanguageChoice(QString settingsFile, std::filesystem::path languageFolder, UiLanguage& language)
    : settingsFile_(std::move(settingsFile)),
      languageFolder_(std::move(languageFolder)),
      language_(language),
      config_(LanguageConfig::Read(languageFolder_ / "Language.config")) {}

QString LanguageChoice::DefaultSettingsFile() {
  return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
         QStringLiteral("/TR40-MAXI/settings.ini");
}

std::filesystem::path LanguageChoice::DefaultLanguageFolder() { return DefaultDataFolder(); }

UiLanguage& LanguageChoice::DefaultLanguage() { return UiLanguage::Current(); }

std::optional<int> LanguageChoice::StoredId() const {
  const QSettings settings(settingsFile_, QSettings::IniFormat);
  const QVariant value = settings.value(kLanguageKey);
  if (!value.isValid()) return std::nullopt;
  bool ok = false;
  const int id = value.toInt(&ok);
  // A stored value that is not a number gives no id, rather than 0.
  return ok ? std::optional<int>(id) : std::nullopt;
}

bool LanguageChoice::ApplyLanguage(int index) {
  // Choosing the current index again does nothing, so reselecting neither reloads the file nor
  // rewrites the settings.
  if (index == current_) return false;
  current_ = index;
  const LanguageEntry* entry = config_.Entry(index);
  // The file name comes from a data file: it may only name a file of the
  // language folder.
  const bool loaded = entry != nullptr && IsPlainFileStem(entry->file) && language_.Load(languageFolder_ / entry->file);
  // Set before the fallback load, so FellBack reports that the chosen file failed even when
  // English.json loads; the fallback's own result is ignored.
  fellBack_ = !loaded;
  if (!loaded) {
    DebugLine("language " + std::to_string(index) + ": no language file, English texts shown");
    (void)language_.Load(languageFolder_ / kFallbackFile);
  }
  // The id is stored even after a fallback. An entry without an id is applied but not stored, and
  // an index outside the list stores nothing.
  if (entry != nullptr && entry->id) StoreLanguage(*entry->id);
  return true;
}

void LanguageChoice::StoreLanguage(int id) {
  QSettings settings(settingsFile_, QSettings::IniFormat);
  settings.setValue(kLanguageKey, id);
  settings.sync();
  if (settings.status() == QSettings::NoError) DebugLine("写成功！");
}

}  // namespace tr40::ui
