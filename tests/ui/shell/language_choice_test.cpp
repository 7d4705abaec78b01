/*
 * Tests choosing the window language from a settings file and a language folder, and the settings
 * window's language list. LanguageChoice reads a stored LANGUAGE id from an INI file and matches
 * it against the folder's Language.config to pick an index. ApplyLanguage then loads that entry's
 * texts into a UiLanguage and writes the id back. The fixture builds a folder of three languages,
 * one of them naming a file outside the folder, and leaves the settings file unwritten. The
 * SettingsWindow tests cover its layout, a combo filled from a LanguageConfig that reports only
 * user changes, and its close buttons.
 */
#include "ui/shell/language_choice.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QPushButton>
#include <QSettings>
#include <QTest>
#include <fstream>

#include "dialog_test_support.h"
#include "ui/lib/ui_language.h"
#include "ui/shell/settings_window.h"
#include "support/text_file.h"

namespace tr40::ui::test {
namespace {

using tr40::test::ReadFile;
using tr40::test::WriteFile;


// A language folder of three languages and a settings file that does not exist yet.
class LanguageChoiceTest : public testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::create_directories(Folder());
    WriteFile(Folder() / "Language.config", R"({"Language": [
      {"Language_ID": 1033, "Language_name": "English", "Language_file": "English.json", "Language_text": "English"},
      {"Language_ID": 1031, "Language_name": "German", "Language_file": "German.json", "Language_text": "Deutsch"},
      {"Language_ID": 1036, "Language_name": "French", "Language_file": "../French.json", "Language_text": "Français"}
    ]})");
    // Both texts files share the set_title key, so the text shown tells which file was loaded.
    WriteFile(Folder() / "English.json", R"({"set_title": "Settings"})");
    WriteFile(Folder() / "German.json", R"({"set_title": "Einstellungen"})");
    // Outside the language folder: a language file may not name it.
    WriteFile(dir_.path() / "French.json", R"({"set_title": "Paramètres"})");
  }

  // The settings file sits in a config folder that does not exist yet, so removing that folder
  // returns to the "nothing stored" state.
  QString SettingsFile() const { return QString::fromStdString((dir_.path() / "config" / "settings.ini").string()); }
  std::filesystem::path Folder() const { return dir_.path() / "languages"; }
  // Each call makes a new LanguageChoice that reads the settings afresh, while all of them share
  // language_.
  LanguageChoice Choice() { return LanguageChoice(SettingsFile(), Folder(), language_); }
  void Store(const QVariant& value) const {
    // The QSettings object writes its value when it is destroyed at the end of this method.
    QSettings settings(SettingsFile(), QSettings::IniFormat);
    settings.setValue(QStringLiteral("LANGUAGE"), value);
  }
  QVariant Stored() const { return QSettings(SettingsFile(), QSettings::IniFormat).value(QStringLiteral("LANGUAGE")); }
  bool SettingsExist() const { return std::filesystem::exists(SettingsFile().toStdString()); }

  tr40::test::TempDir dir_;
  UiLanguage language_;
};

TEST_F(LanguageChoiceTest, StoredIdChoosesTheLanguage) {
  const struct {
    const char* name;
    QVariant stored;  // invalid: nothing stored
    int index;
  } cases[] = {
      {"nothing stored", QVariant(), 0},
      {"English", 1033, 0},
      {"German", 1031, 1},
      {"French", 1036, 2},
      {"unknown id", 4242, 0},
      {"no number", QStringLiteral("German"), 0},
  };
  for (const auto& c : cases) {
    // Cleared before each case so one case's stored value cannot reach the next.
    std::filesystem::remove_all(dir_.path() / "config");
    if (c.stored.isValid()) Store(c.stored);
    EXPECT_EQ(Choice().CurrentLanguageIndex(), c.index) << c.name;
  }
  std::filesystem::remove_all(dir_.path() / "config");
  (void)Choice().CurrentLanguageIndex();
  EXPECT_FALSE(SettingsExist()) << "reading creates nothing";
}

TEST_F(LanguageChoiceTest, UnknownIdFallsToTheFirstLanguageAndIsWrittenBack) {
  Store(4242);
  LanguageChoice choice = Choice();
  // CurrentIndex stays -1 until a language is applied, while CurrentLanguageIndex already falls
  // back to 0.
  EXPECT_EQ(choice.CurrentIndex(), -1);
  ASSERT_TRUE(choice.ApplyLanguage(choice.CurrentLanguageIndex()));
  EXPECT_EQ(choice.CurrentIndex(), 0);
  // Applying the fallback replaces the unknown 4242 with English's 1033.
  EXPECT_EQ(Stored().toInt(), 1033);
  EXPECT_EQ(language_.Text(QStringLiteral("set_title")), QStringLiteral("Settings"));
}

TEST_F(LanguageChoiceTest, SwitchLoadsTheTextsAndStoresTheId) {
  LanguageChoice choice = Choice();
  ASSERT_TRUE(choice.ApplyLanguage(0));
  ASSERT_TRUE(choice.ApplyLanguage(1));
  EXPECT_EQ(language_.Text(QStringLiteral("set_title")), QStringLiteral("Einstellungen"));
  EXPECT_EQ(Stored().toInt(), 1031);
  EXPECT_EQ(Choice().CurrentLanguageIndex(), 1) << "the next start takes it";
}

TEST_F(LanguageChoiceTest, SameLanguageChangesAndWritesNothing) {
  LanguageChoice choice = Choice();
  ASSERT_TRUE(choice.ApplyLanguage(1));
  // With the settings file gone and the table emptied, any reload or store would show up below.
  std::filesystem::remove(SettingsFile().toStdString());
  language_.SetTable({});
  EXPECT_FALSE(choice.ApplyLanguage(1));
  EXPECT_FALSE(SettingsExist());
  // With no table, a text lookup returns its own key, which proves nothing was reloaded.
  EXPECT_EQ(language_.Text(QStringLiteral("set_title")), QStringLiteral("set_title"));
}

TEST_F(LanguageChoiceTest, UnreadableLanguageShowsEnglish) {
  LanguageChoice choice = Choice();
  ASSERT_TRUE(choice.ApplyLanguage(1));
  // "../French.json" lies outside the language folder.
  ASSERT_TRUE(choice.ApplyLanguage(2));
  EXPECT_EQ(language_.Text(QStringLiteral("set_title")), QStringLiteral("Settings"));
  EXPECT_EQ(Stored().toInt(), 1036) << "the choice itself is kept";
}

TEST_F(LanguageChoiceTest, MissingListStillStartsInEnglish) {
  std::filesystem::remove(Folder() / "Language.config");
  LanguageChoice choice = Choice();
  EXPECT_EQ(choice.CurrentLanguageIndex(), 0);
  EXPECT_TRUE(choice.ApplyLanguage(0));
  EXPECT_EQ(language_.Text(QStringLiteral("set_title")), QStringLiteral("Settings"));
  // With no list, there is no entry and so no id, and the settings file is never created.
  EXPECT_FALSE(SettingsExist()) << "no entry, no id to store";
}

TEST(SettingsWindowTest, LayoutHasEveryControlAndTheUpdateButtonWaitsForAChoice) {
  SettingsWindow window(nullptr, LanguageConfig(), 0, nullptr);
  ASSERT_TRUE(window.Loaded()) << window.LoadError().toStdString();
  EXPECT_TRUE(window.Controls().Missing().isEmpty()) << window.Controls().Missing().join(", ").toStdString();
  EXPECT_EQ(window.size(), QSize(630, 500));
  const struct {
    const char* name;
    bool enabled;
  } controls[] = {{"set_in_update_wnd_btn", true}, {"update_fw_and_ap", false}, {"update_OK_btn", true}};
  for (const auto& c : controls) {
    EXPECT_EQ(window.Controls().Find(QString::fromLatin1(c.name))->isEnabled(), c.enabled) << c.name;
  }
  EXPECT_TRUE(window.Controls().Find(QStringLiteral("update_fw_and_ap"))->isHidden());
}

TEST(SettingsWindowTest, ComboListsTheLanguagesAndReportsOnlyTheUsersChoice) {
  const LanguageConfig languages({{1033, "English", "English.json", "English"},
                                  {2052, "Chinese", "Chinese.json", "简体中文"},
                                  {1031, "German", "German.json", "Deutsch"}});
  std::vector<int> chosen;
  SettingsWindow window(nullptr, languages, 1, [&](int index) { chosen.push_back(index); });
  window.show();
  auto* combo = window.Controls().Find<QComboBox>(QStringLiteral("Language_combox_info"));
  ASSERT_EQ(combo->count(), 3);
  // Items show each entry's own-language text, in list order.
  EXPECT_EQ(combo->itemText(1), QStringLiteral("简体中文"));
  EXPECT_EQ(combo->currentIndex(), 1);
  window.SelectLanguage(0);
  // SelectLanguage is the program's move, so the callback stays silent.
  EXPECT_TRUE(chosen.empty()) << "the program's selection raises no event";

  QTest::keyClick(combo, Qt::Key_Down);
  // Down moves the combo from index 0, set just above, to 1, and only this user step reaches the
  // callback.
  EXPECT_EQ(chosen, std::vector<int>{1});
  // Texts of a switch do not touch the language names.
  window.ApplyLanguage();
  EXPECT_EQ(combo->itemText(2), QStringLiteral("Deutsch"));
}

TEST(SettingsWindowTest, CloseButtonsEndTheWindow) {
  for (const char* name : {"closebtn", "laterbtn"}) {
    SettingsWindow window(nullptr, LanguageConfig(), 0, nullptr);
    window.show();
    // Set to -1 first, so a result of 0 proves the button set it.
    window.setResult(-1);
    QTest::mouseClick(window.Controls().Find(QString::fromLatin1(name)), Qt::LeftButton);
    EXPECT_FALSE(window.isVisible()) << name;
    EXPECT_EQ(window.result(), 0) << name;
  }
}

}  // namespace
}  // namespace tr40::ui::test
