/*
 * Tests the colour picker dialog against a fresh temporary home. The fixture pairs a user file
 * under that home with the shipped default, opens a picker with a starting colour, and drives its
 * controls by object name the way a user would. The tests check that the fields, palette, show
 * button and chosen colour stay in step. They also check that user choices reach the user file and
 * come back on reopening, that colours set by the program write nothing, and how each way of
 * closing ends.
 */
#include "ui/shell/colour_picker.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <fstream>

#include "core/app/folders.h"
#include "core/profiles/json_file.h"
#include "dialog_test_support.h"
#include "ui/controls/colour_palette.h"
#include "ui/controls/colour_swatch.h"

namespace tr40::ui::test {
namespace {

class ColourPickerTest : public testing::Test {
 protected:
  // The user copy sits under the per-test temporary home, so each test begins with no user file;
  // FirstOpeningWritesTheDefaultCopy asserts exactly that.
  std::filesystem::path UserFile() const { return home_.path() / "TR40-MAXI" / "color_option_info.config"; }
  ColourOptionFile File() const {
    // The second path is the shipped default; a first opening copies it verbatim to the user path,
    // as the test at FirstOpeningWritesTheDefaultCopy compares.
    return ColourOptionFile(UserFile(), DefaultDataFolder() / "color_option_info.config");
  }
  // A picker as the window opens it, shown (which loads the file).
  std::unique_ptr<ColourPicker> Open(uint32_t colour = 0xFF102030) {
    auto picker = std::make_unique<ColourPicker>(nullptr, File());
    picker->SetCurrentColour(colour);
    // The rainbow option starts off, as RainbowIsOfferedOnlyWhenTheOpenerSaysSo expects, so each
    // test that wants it must enable it explicitly.
    picker->EnableRainbowOption(false);
    picker->show();
    return picker;
  }
  // Reads what the picker wrote to disk, not its in-memory state, so a passing check proves the
  // change was saved.
  ColourOptions Stored() const { return ColourOptions::FromDocument(JsonFile().ReadJson(UserFile())); }
  void WriteUserFile(const std::string& text) const {
    // The TR40-MAXI folder does not exist in a fresh home, and the ofstream temporary is flushed
    // and closed at the end of the statement, so the file is complete before Open reads it.
    std::filesystem::create_directories(UserFile().parent_path());
    std::ofstream(UserFile()) << text;
  }

  template <class Widget = QWidget>
  static Widget* Control(ColourPicker& picker, const QString& name) {
    return picker.Controls().Find<Widget>(name);
  }
  static ColourSwatch* Preset(ColourPicker& picker, int i) {
    return Control<ColourSwatch>(picker, QStringLiteral("color_option_%1").arg(i));
  }
  static ColourSwatch* Collected(ColourPicker& picker, int i) {
    return Control<ColourSwatch>(picker, QStringLiteral("collect_color_option_%1").arg(i));
  }
  static QLineEdit* Field(ColourPicker& picker, char component) {
    return Control<QLineEdit>(picker, QStringLiteral("color_edit_%1").arg(QLatin1Char(component)));
  }
  // Types into a field as a user does: replaces its text and leaves it with Return.
  static void Type(QLineEdit* field, const QString& text) {
    // Select-all then Backspace empties the field even when the new text is empty, and the final
    // Return ends editing, which is when the picker brings the value into range.
    field->selectAll();
    QTest::keyClick(field, Qt::Key_Backspace);
    QTest::keyClicks(field, text);
    QTest::keyClick(field, Qt::Key_Return);
  }
  static void Click(QWidget* widget) {
    // A failed ASSERT in a helper ends only this helper; the calling test goes on and reports its
    // later expectations as well.
    ASSERT_NE(widget, nullptr);
    QTest::mouseClick(widget, Qt::LeftButton);
  }

  tr40::test::TempDir home_;
};

TEST_F(ColourPickerTest, LayoutHasEveryControlAndThePresetColours) {
  // Constructed without show(), so the collected swatches still hold the layout's white rather
  // than anything from the user file.
  ColourPicker picker(nullptr, File());
  ASSERT_TRUE(picker.Loaded()) << picker.LoadError().toStdString();
  EXPECT_TRUE(picker.Controls().Missing().isEmpty()) << picker.Controls().Missing().join(", ").toStdString();
  // The presets come from the layout, and the shipped file agrees with it.
  const ColourOptions shipped = ColourOptions::FromDocument(JsonFile().ReadJson(File().DefaultFile()));
  for (int i = 0; i < kColourSwatchCount; ++i) {
    EXPECT_EQ(Preset(picker, i)->Colour(), shipped.presets[static_cast<size_t>(i)]) << i;
    EXPECT_EQ(Collected(picker, i)->Colour(), 0xFFFFFFFFu) << i;
  }
}

TEST_F(ColourPickerTest, OpenerColourShowsEverywhere) {
  auto picker = Open(0xFF112233);
  // 0xFF112233 splits into red 0x11 = 17, green 0x22 = 34, blue 0x33 = 51; the show button's
  // property keeps the alpha byte first, "#FF112233".
  EXPECT_EQ(Field(*picker, 'r')->text(), QStringLiteral("17"));
  EXPECT_EQ(Field(*picker, 'g')->text(), QStringLiteral("34"));
  EXPECT_EQ(Field(*picker, 'b')->text(), QStringLiteral("51"));
  EXPECT_EQ(Control<ColourPalette>(*picker, QStringLiteral("Pallet"))->Colour(), 0xFF112233u);
  EXPECT_EQ(Control(*picker, QStringLiteral("color_show_btn"))->property("colour").toString(),
            QStringLiteral("#FF112233"));
  EXPECT_EQ(picker->GetChosenColour(), 0xFF112233u);
}

TEST_F(ColourPickerTest, FieldsAreBroughtIntoRangeWhenLeft) {
  auto picker = Open(0xFF102030);
  // Green 300 is clamped to 255 when left, giving 0xFF10FF30; an emptied blue field then becomes
  // 0, giving 0xFF10FF00.
  Type(Field(*picker, 'g'), QStringLiteral("300"));
  EXPECT_EQ(Field(*picker, 'g')->text(), QStringLiteral("255"));
  EXPECT_EQ(picker->GetChosenColour(), 0xFF10FF30u);
  Type(Field(*picker, 'b'), QString());
  EXPECT_EQ(Field(*picker, 'b')->text(), QStringLiteral("0"));
  EXPECT_EQ(picker->GetChosenColour(), 0xFF10FF00u);
  // Letters and a fourth digit never get in: this types "712".
  Type(Field(*picker, 'r'), QStringLiteral("7x12345"));
  // The field accepts only digits and at most three of them, so "7x12345" arrives as "712", which
  // is clamped to 255 and turns the colour into 0xFFFFFF00.
  EXPECT_EQ(Field(*picker, 'r')->text(), QStringLiteral("255"));
  EXPECT_EQ(picker->GetChosenColour(), 0xFFFFFF00u);
  EXPECT_EQ(Control<ColourPalette>(*picker, QStringLiteral("Pallet"))->Colour(), picker->GetChosenColour());
}

TEST_F(ColourPickerTest, FirstOpeningWritesTheDefaultCopy) {
  ASSERT_FALSE(std::filesystem::exists(UserFile()));
  auto picker = Open();
  ASSERT_TRUE(std::filesystem::exists(UserFile()));
  EXPECT_EQ(JsonFile().ReadJson(UserFile()), JsonFile().ReadJson(File().DefaultFile()));
  // The shipped file names a collected swatch; none is current after loading.
  EXPECT_EQ(picker->CurrentCollectedIndex(), -1);
  EXPECT_EQ(picker->CurrentPresetIndex(), 4);
}

TEST_F(ColourPickerTest, PickedEmptySwatchKeepsTheNextColourAcrossOpenings) {
  {
    auto picker = Open();
    Click(Collected(*picker, 3));
    EXPECT_EQ(picker->CurrentCollectedIndex(), 3);
    EXPECT_FALSE(picker->CollectedFilled(3)) << "an empty swatch only becomes current";
    // Preset 0 is red, 0xFFFF0000; it fills the current empty swatch 3, which is then saved as
    // filled with its index and the preset index.
    Click(Preset(*picker, 0));
    EXPECT_EQ(Collected(*picker, 3)->Colour(), 0xFFFF0000u);
    EXPECT_TRUE(picker->CollectedFilled(3));
    EXPECT_EQ(picker->GetChosenColour(), 0xFFFF0000u);
    EXPECT_EQ(picker->CurrentPresetIndex(), 0);
  }
  const ColourOptions stored = Stored();
  EXPECT_EQ(stored.collected[3], (CollectedColour{0xFFFF0000, true}));
  EXPECT_EQ(stored.collectedSelected, 3);
  EXPECT_EQ(stored.presetSelected, 0);
  std::ifstream in(UserFile());
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // Colours are written as eight hex digits without a leading '#'.
  EXPECT_NE(text.find("\"FFFF0000\""), std::string::npos);

  auto reopened = Open();
  EXPECT_EQ(Collected(*reopened, 3)->Colour(), 0xFFFF0000u);
  EXPECT_TRUE(reopened->CollectedFilled(3));
  EXPECT_EQ(reopened->CurrentCollectedIndex(), -1);
  for (int i = 0; i < kColourSwatchCount; ++i) EXPECT_FALSE(Collected(*reopened, i)->isChecked()) << i;
  // With no collected swatch current, a new colour fills none.
  Click(Preset(*reopened, 8));
  EXPECT_EQ(Collected(*reopened, 3)->Colour(), 0xFFFF0000u);
  EXPECT_EQ(Stored().collected[3], (CollectedColour{0xFFFF0000, true}));
}

TEST_F(ColourPickerTest, CurrentSwatchFollowsTheFieldsAndThePalette) {
  auto picker = Open(0xFF000000);
  // Swatch 0 is empty, so clicking it only makes it current; red 200 = 0xC8 then fills it with
  // 0xFFC80000 and saves at once.
  Click(Collected(*picker, 0));
  Type(Field(*picker, 'r'), QStringLiteral("200"));
  EXPECT_EQ(Stored().collected[0], (CollectedColour{0xFFC80000, true}));

  auto* palette = Control<ColourPalette>(*picker, QStringLiteral("Pallet"));
  QTest::keyClick(palette, Qt::Key_PageDown);  // darker
  const uint32_t darker = palette->Colour();
  EXPECT_NE(darker, 0xFFC80000u);
  EXPECT_EQ(picker->GetChosenColour(), darker);
  // Shift binds tighter than &, so this takes the red byte of the darker palette colour.
  EXPECT_EQ(Field(*picker, 'r')->text(), QString::number(darker >> 16 & 0xFF));
  EXPECT_EQ(Collected(*picker, 0)->Colour(), darker);
  EXPECT_EQ(Stored().collected[0], (CollectedColour{darker, true}));
}

TEST_F(ColourPickerTest, ProgramSetColourWritesNothing) {
  // A user file is written first so its modification time exists to compare; Open's own
  // SetCurrentColour happens before this baseline is taken.
  WriteUserFile(R"({"coloroptioninfo": {"palletDialogcollectcoloroption": []}})");
  auto picker = Open();
  const auto before = std::filesystem::last_write_time(UserFile());
  picker->SetCurrentColour(0xFF445566);
  EXPECT_EQ(std::filesystem::last_write_time(UserFile()), before);
}

TEST_F(ColourPickerTest, OkReturnsTheShownColourAlsoFromACollectedSwatch) {
  WriteUserFile(R"({"coloroptioninfo": {
    "palletDialogcollectcoloroption": [{"color": "FFFFFFFF", "UserData": ""}, {"color": "FF00FF00", "UserData": "1"}],
    "palletDialogcollectcoloroption_selectitem": 1}})");
  auto picker = Open(0xFF123456);
  EXPECT_EQ(Collected(*picker, 1)->Colour(), 0xFF00FF00u);
  Click(Collected(*picker, 1));
  EXPECT_EQ(Field(*picker, 'g')->text(), QStringLiteral("255"));
  Click(Control(*picker, QStringLiteral("okbtn")));
  // OK ends with result 1 and the colour shown on the swatch, not the opener's 0xFF123456.
  EXPECT_EQ(picker->result(), 1);
  EXPECT_EQ(picker->GetChosenColour(), 0xFF00FF00u);
}

TEST_F(ColourPickerTest, DismissingEndsWithZero) {
  const struct {
    const char* how;
    std::function<void(ColourPicker&)> dismiss;
  } cases[] = {
      {"closebtn", [](ColourPicker& p) { Click(Control(p, QStringLiteral("closebtn"))); }},
      {"laterbtn", [](ColourPicker& p) { Click(Control(p, QStringLiteral("laterbtn"))); }},
      {"Escape", [](ColourPicker& p) { QTest::keyClick(&p, Qt::Key_Escape); }},
  };
  for (const auto& c : cases) {
    auto picker = Open();
    // Set to -1 first, so a result of 0 proves the dismissal set it.
    picker->setResult(-1);
    c.dismiss(*picker);
    EXPECT_FALSE(picker->isVisible()) << c.how;
    EXPECT_EQ(picker->result(), 0) << c.how;
  }
}

TEST_F(ColourPickerTest, RainbowIsOfferedOnlyWhenTheOpenerSaysSo) {
  auto picker = Open();
  auto* rainbow = Control<QCheckBox>(*picker, QStringLiteral("7color"));
  EXPECT_FALSE(rainbow->isEnabled());
  EXPECT_TRUE(Control(*picker, QStringLiteral("7color_layout"))->isHidden());

  picker->EnableRainbowOption(true);
  Click(rainbow);
  EXPECT_TRUE(picker->RainbowChosen());
  EXPECT_TRUE(Control(*picker, QStringLiteral("color_show_btn"))->property("rainbow").toBool());
  // Picking a preset clears both the rainbow choice and the checkbox, and the show button drops
  // its rainbow flag.
  Click(Preset(*picker, 2));  // a colour replaces the rainbow
  EXPECT_FALSE(picker->RainbowChosen());
  EXPECT_FALSE(rainbow->isChecked());
  EXPECT_FALSE(Control(*picker, QStringLiteral("color_show_btn"))->property("rainbow").toBool());

  Click(rainbow);
  Click(rainbow);
  EXPECT_FALSE(picker->RainbowChosen());
  Click(rainbow);
  EXPECT_TRUE(picker->RainbowChosen());
  // Withdrawing the option also clears a rainbow already chosen.
  picker->EnableRainbowOption(false);
  EXPECT_FALSE(picker->RainbowChosen());
  EXPECT_FALSE(rainbow->isChecked());
}

TEST_F(ColourPickerTest, DpiOutsideTheSetBecomes96WithTheSettingsLine) {
  DebugCapture debug;
  ColourPicker picker(nullptr, File());
  // 97 is not an accepted DPI, so it is replaced by 96 and exactly one debug line is written.
  picker.SetDialogDpi(97);
  EXPECT_EQ(picker.DialogDpi(), 96);
  EXPECT_EQ(debug.Text(), "SET_WND DPI SET ERROR\n");
}

// The main window's path: the colour of a DPI stage.
TEST_F(ColourPickerTest, RunGivesAColourOnlyWhenAccepted) {
  // Points Run's colour file at the temporary home, so UserFile names the file Run writes, as the
  // last check confirms.
  SetDataHomeOverride(home_.path());
  // Queued before Run because Run blocks in the dialog's own event loop; preset 8 is expected to
  // yield 0xFF0000FF.
  WhenModal([](QDialog* dialog) {
    QTest::mouseClick(dialog->findChild<QWidget*>(QStringLiteral("color_option_8")), Qt::LeftButton);
    QTest::mouseClick(dialog->findChild<QWidget*>(QStringLiteral("okbtn")), Qt::LeftButton);
  });
  EXPECT_EQ(ColourPicker::Run(nullptr, 96, 0xFF102030), 0xFF0000FFu);

  WhenModal([](QDialog* dialog) {
    QTest::mouseClick(dialog->findChild<QWidget*>(QStringLiteral("color_option_8")), Qt::LeftButton);
    QTest::mouseClick(dialog->findChild<QWidget*>(QStringLiteral("closebtn")), Qt::LeftButton);
  });
  // Closing gives no colour even after a preset was clicked.
  EXPECT_EQ(ColourPicker::Run(nullptr, 96, 0xFF102030), std::nullopt);
  EXPECT_TRUE(std::filesystem::exists(UserFile()));
  // Cleared so later tests do not inherit this home.
  SetDataHomeOverride({});
}

}  // namespace
}  // namespace tr40::ui::test
