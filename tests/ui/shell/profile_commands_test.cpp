// The profile commands of the mouse page with their confirmations answered
// OK or Cancel, their refusals, and imports of files that are no profile.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QComboBox>
#include <QLineEdit>
#include <fstream>

#include "core/devices/mouse/mouse_device.h"
#include "ui/support/window_fixture.h"

namespace tr40::test {
namespace {

// Each test starts on the mouse page with one profile. answer_ is what each confirmation returns,
// asked_ collects the message keys shown, and chosenFile_ is what the next file dialog returns,
// empty for a cancelled one.
class ProfileCommandsTest : public WindowFixture {
 protected:
  void SetUp() override {
    WindowFixture::SetUp();
    StartOn("mouse");
  }
  void Click(const char* name) {
    auto* button = ControlAs<QAbstractButton>(QString::fromLatin1(name));
    ASSERT_NE(button, nullptr) << name;
    button->click();
  }
  // The combo must follow the profile list after every add and delete.
  int ComboCount() { return ControlAs<QComboBox>(QStringLiteral("device_profile_combo"))->count(); }
  size_t ListSize() { return Window().SelectedMouse()->Profiles().Entries().size(); }
  // Sets the text directly and saves with the button, so the name check here is the save
  // handler's.
  void Rename(const QString& name) {
    ControlAs<QLineEdit>(QStringLiteral("device_profile_name_edit"))->setText(name);
    Click("device_profile_edit_save_btn");
  }
  std::string SelectedName() {
    const auto& list = Window().SelectedMouse()->Profiles();
    return list.Entries()[static_cast<size_t>(list.GetSelectedIndex())].name;
  }
  // Writes under the temporary home and returns the path for chosenFile_.
  std::string WriteFile(const std::string& name, const std::string& text) {
    const auto path = home_.path() / name;
    std::ofstream(path) << text;
    return path.string();
  }
};

// With answer 0, add and copy each ask once, message_text_28 then message_text_27, and change
// nothing. With 1 they take the list from 1 to 3 profiles. Delete asks first too: declined it
// keeps 3, accepted it leaves 2, and the combo follows each time.
TEST_F(ProfileCommandsTest, ConfirmationsDecide) {
  answer_ = 0;
  Click("device_add_btn");
  Click("device_copy_btn");
  EXPECT_EQ(asked_, (QStringList{"message_text_28", "message_text_27"}));
  EXPECT_EQ(ListSize(), 1u);

  answer_ = 1;
  Click("device_add_btn");
  Click("device_copy_btn");
  EXPECT_EQ(ListSize(), 3u);
  EXPECT_EQ(ComboCount(), 3);

  answer_ = 0;
  Click("device_sub_btn");
  EXPECT_EQ(ListSize(), 3u);
  answer_ = 1;
  Click("device_sub_btn");
  EXPECT_EQ(ListSize(), 2u);
  EXPECT_EQ(ComboCount(), 2);
}

// Each refusal asks exactly one message and leaves both the stored name and the edit field
// unchanged. Empty gives message_text_5_1, a space or a '<' gives message_text_35, and nine CJK
// characters give message_text_34; eight pass, so the limit lies between them.
TEST_F(ProfileCommandsTest, RenameChecksTheName) {
  const std::string before = SelectedName();
  struct Case {
    const char* name;
    const char* refusal;  // null: accepted
  };
  const Case cases[] = {
      {"", "message_text_5_1"},
      {"My Profile", "message_text_35"},
      {"a<b", "message_text_35"},
      {"\xe4\xb8\x80\xe4\xba\x8c\xe4\xb8\x89\xe5\x9b\x9b\xe4\xba\x94\xe5\x85\xad\xe4\xb8\x83\xe5\x85\xab\xe4\xb9\x9d",
       "message_text_34"},  // nine CJK characters
  };
  for (const Case& c : cases) {
    asked_.clear();
    Rename(QString::fromUtf8(c.name));
    EXPECT_EQ(asked_, QStringList{QString::fromLatin1(c.refusal)}) << c.name;
    EXPECT_EQ(SelectedName(), before);
    // The editor shows the name the profile kept.
    EXPECT_EQ(ControlAs<QLineEdit>(QStringLiteral("device_profile_name_edit"))->text().toStdString(), before);
  }
  asked_.clear();
  // The underscore version passes where the one with a space was refused.
  Rename(QStringLiteral("My_Profile"));
  EXPECT_TRUE(asked_.isEmpty());
  EXPECT_EQ(SelectedName(), "My_Profile");
  // Eight CJK characters fit.
  Rename(QString::fromUtf8(
      "\xe4\xb8\x80\xe4\xba\x8c\xe4\xb8\x89\xe5\x9b\x9b\xe4\xba\x94\xe5\x85\xad\xe4\xb8\x83\xe5\x85\xab"));
  EXPECT_TRUE(asked_.isEmpty());
}

// Broken JSON and a profile without profileUUID are refused without a message. A file name of 17
// characters before .json is refused with message_text_34. Game.json imports, and its entry is
// named Game, after the file, not after profilename.
TEST_F(ProfileCommandsTest, ImportRefusesWhatIsNoProfile) {
  struct Case {
    const char* file;
    const char* text;
    QStringList messages;
  };
  const Case cases[] = {
      {"broken.json", "{ not json", {}},
      {"nouuid.json", R"({"profilename": "x"})", {}},
      {"a_name_of_17_char.json", R"({"profilename": "x", "profileUUID": "1"})", {"message_text_34"}},
  };
  for (const Case& c : cases) {
    asked_.clear();
    chosenFile_ = QString::fromStdString(WriteFile(c.file, c.text));
    Click("device_import_btn");
    EXPECT_EQ(asked_, c.messages) << c.file;
    EXPECT_EQ(ListSize(), 1u) << c.file;
  }
  chosenFile_ = QString::fromStdString(WriteFile("Game.json", R"({"profilename": "x", "profileUUID": "1"})"));
  Click("device_import_btn");
  EXPECT_EQ(ListSize(), 2u);
  EXPECT_EQ(Window().SelectedMouse()->Profiles().Entries().back().name, "Game");
  // Cancelled dialogs change nothing.
  chosenFile_.clear();
  Click("device_import_btn");
  Click("device_export_btn");
  EXPECT_EQ(ListSize(), 2u);
}

// Only the profileUUID key is searched for; an empty or missing file leaves text empty and fails.
TEST_F(ProfileCommandsTest, ExportWritesTheSelectedProfile) {
  chosenFile_ = QString::fromStdString((home_.path() / "out.json").string());
  Click("device_export_btn");
  std::ifstream exported(chosenFile_.toStdString());
  std::string text((std::istreambuf_iterator<char>(exported)), std::istreambuf_iterator<char>());
  EXPECT_NE(text.find("\"profileUUID\""), std::string::npos);
}

// Each click flips the menu's hidden state, whatever it starts as.
TEST_F(ProfileCommandsTest, MenuFoldsAndOpens) {
  QWidget* menu = Control(QStringLiteral("profile_menu_layout"));
  ASSERT_NE(menu, nullptr);
  const bool before = !menu->isHidden();
  Click("profile_fun_spread_btn");
  EXPECT_EQ(!menu->isHidden(), !before);
  Click("profile_fun_spread_btn");
  EXPECT_EQ(!menu->isHidden(), before);
}

}  // namespace
}  // namespace tr40::test
