// The colour groups of the music-reactive lighting as the user edits them:
// the dialog's own behaviour, what accepting and dismissing it do to
// "AudioFile.json" and the recorder, and the window's music group.
#include "ui/shell/music_window.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAbstractSlider>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>
#include <fstream>
#include <sstream>

#include "core/app/folders.h"
#include "core/devices/keyboard/keyboard_device.h"
#include "core/profiles/json_file.h"
#include "dialog_test_support.h"
#include "ui/controls/audio_level_graph.h"
#include "ui/controls/colour_swatch.h"
#include "ui/shell/audio_lighting.h"
#include "ui/shell/audio_recorder_link.h"
#include "ui/support/window_fixture.h"
#include "support/text_file.h"

namespace tr40::ui::test {
namespace {

using tr40::test::ReadFile;
using tr40::test::WriteFile;


// Keeps every colour sent, so the accept test can check that exactly the chosen group's colour is
// sent once and the dismiss test that none is; levels are dropped.
class FakeRecorder : public RecorderCommands {
 public:
  std::vector<AudioColour> colours;
  void SendColour(const AudioColour& colour) override { colours.push_back(colour); }
  void SendLevel(int, int) override {}
};

// Each fixture instance has its own temporary home_, so the AudioFile.json a test writes is under
// a directory of its own.
class MusicWindowTest : public testing::Test {
 protected:
  std::filesystem::path UserFile() const { return home_.path() / "TR40-MAXI" / "AudioFile.json"; }
  // Pairs the user's copy with the copy in the default data folder. After Load the user's copy
  // exists, as DismissingTheDialogChangesNothing asserts before using it as its baseline.
  AudioLightFile File() const { return AudioLightFile(UserFile(), DefaultDataFolder() / AudioLightFile::kFileName); }

  // Typed lookup through the dialog's control registry; Widget defaults to QWidget for controls
  // whose class does not matter to the test.
  template <class Widget = QWidget>
  static Widget* Control(MusicWindow& dialog, const QString& name) {
    return dialog.Controls().Find<Widget>(name);
  }
  // Control names count groups from 1 while the model counts from 0, so Name(dialog, 3) is the
  // field for names[2].
  static QLineEdit* Name(MusicWindow& dialog, int n) {
    return Control<QLineEdit>(dialog, QStringLiteral("audio_edit_name%1").arg(n));
  }
  static ColourSwatch* Tab(MusicWindow& dialog, int n) {
    return Control<ColourSwatch>(dialog, QStringLiteral("audio_select_tab%1").arg(n));
  }
  // component is 'r', 'g' or 'b', giving names such as audio_r_slider.
  static QAbstractSlider* Slider(MusicWindow& dialog, char component) {
    return Control<QAbstractSlider>(dialog, QStringLiteral("audio_%1_slider").arg(QLatin1Char(component)));
  }
  // Replaces a field's text as a user does and leaves it with Return.
  static void Type(QLineEdit* field, const QString& text) {
    ASSERT_NE(field, nullptr);
    field->setFocus();
    // Select all and Backspace empty the field through key events, so the field's edit handlers
    // run as they would for a person.
    field->selectAll();
    QTest::keyClick(field, Qt::Key_Backspace);
    // An empty text types nothing, so Return alone leaves the emptied field.
    if (!text.isEmpty()) QTest::keyClicks(field, text);
    QTest::keyClick(field, Qt::Key_Return);
  }
  static void Click(QWidget* widget) {
    ASSERT_NE(widget, nullptr);
    QTest::mouseClick(widget, Qt::LeftButton);
  }

  tr40::test::TempDir home_;
  // The default names of the groups as a language other than Chinese shows them.
  LanguageTexts texts_{{"audio_group_name_1", "Group 1"},
                       {"audio_group_name_2", "Group 2"},
                       {"audio_group_name_3", "Group 3"},
                       {"audio_group_name_4", "Group 4"}};
};

// Beyond missing names, the layout must not use a name twice. Every tab, name field and slider
// needs an accessible name, and the sliders run from 0 to 9, the levels the other tests set.
TEST_F(MusicWindowTest, LayoutHasEveryControlAndNamesThemForScreenReaders) {
  MusicWindow dialog(nullptr);
  ASSERT_TRUE(dialog.Loaded()) << dialog.LoadError().toStdString();
  EXPECT_TRUE(dialog.Controls().Missing().isEmpty()) << dialog.Controls().Missing().join(", ").toStdString();
  EXPECT_TRUE(dialog.Controls().Duplicates().isEmpty());
  EXPECT_EQ(dialog.objectName(), QStringLiteral("MusicWnd"));
  EXPECT_TRUE(dialog.windowFlags().testFlag(Qt::FramelessWindowHint));
  for (int n = 1; n <= 4; ++n) {
    EXPECT_FALSE(Tab(dialog, n)->accessibleName().isEmpty()) << n;
    EXPECT_FALSE(Name(dialog, n)->accessibleName().isEmpty()) << n;
  }
  for (char component : {'r', 'g', 'b'}) {
    QAbstractSlider* slider = Slider(dialog, component);
    EXPECT_FALSE(slider->accessibleName().isEmpty()) << component;
    EXPECT_EQ(slider->minimum(), 0);
    EXPECT_EQ(slider->maximum(), 9);
  }
}

// ShownName maps a group's own default in stored form, or an empty stored name, to that group's
// translated default. For example, group 2 with "" shows Group 3, the text of audio_group_name_3.
// StoredName does the reverse, so a blank, all-space or translated default typed for group 2 is
// stored in the stored default form. Another group's default, in either form, stays as it is.
TEST_F(MusicWindowTest, NamesShowAndStoreTheDefaultsInTheirOwnForm) {
  const struct {
    int group;
    const char* stored;
    const char* shown;
  } shown[] = {
      {0, "第一组", "Group 1"},
      {2, "第三组", "Group 3"},
      {2, "", "Group 3"},
      {1, "Bass", "Bass"},
      // Another group's default name is a name like any other.
      {3, "第一组", "第一组"},
  };
  for (const auto& c : shown) {
    EXPECT_EQ(MusicWindow::ShownName(c.group, c.stored), QString::fromUtf8(c.shown)) << c.group << c.stored;
  }
  const struct {
    int group;
    const char* typed;
    const char* stored;
  } stored[] = {
      {2, "", "第三组"}, {2, "   ", "第三组"}, {2, "Group 3", "第三组"}, {2, "Group 1", "Group 1"}, {0, "低音", "低音"},
  };
  for (const auto& c : stored) {
    EXPECT_EQ(MusicWindow::StoredName(c.group, QString::fromUtf8(c.typed)), c.stored) << c.group << c.typed;
  }
}

// names[2] starts as Drums. Emptying field 3 and pressing Return stores group 2's default in
// stored form, while the field shows Group 3 again. The Bass edit on field 1 changes names[0]
// only, and names[1] keeps b.
TEST_F(MusicWindowTest, EmptyingAGroupsNameAndLeavingTheFieldGivesItsDefaultName) {
  MusicWindow dialog(nullptr);
  AudioLightStyles styles;
  styles.names = {"a", "b", "Drums", "d"};
  dialog.SetStyles(styles);
  // The dialog is shown so that focus and key events reach its fields.
  dialog.show();
  Type(Name(dialog, 3), QString());
  EXPECT_EQ(dialog.Styles().names[2], "第三组");
  EXPECT_EQ(Name(dialog, 3)->text(), QStringLiteral("Group 3"));
  Type(Name(dialog, 1), QStringLiteral("Bass"));
  EXPECT_EQ(dialog.Styles().names[0], "Bass");
  EXPECT_EQ(dialog.Styles().names[1], "b");
}

// Clicking tab n makes group n-1 the chosen one and loads its levels into the three sliders.
// Slider moves then write only that group's levels, so group 0 keeps 1, 2 and 3.
TEST_F(MusicWindowTest, TabsChooseTheGroupAndSlidersSetItsLevels) {
  MusicWindow dialog(nullptr);
  AudioLightStyles styles;
  styles.levels[0] = {1, 2, 3};
  styles.levels[2] = {7, 8, 9};
  dialog.SetStyles(styles);
  dialog.show();
  EXPECT_TRUE(Tab(dialog, 1)->isChecked());
  EXPECT_EQ(Slider(dialog, 'r')->value(), 1);

  Click(Tab(dialog, 3));
  EXPECT_EQ(dialog.Styles().chosen, 2);
  EXPECT_EQ(Slider(dialog, 'r')->value(), 7);
  EXPECT_EQ(Slider(dialog, 'g')->value(), 8);
  EXPECT_EQ(Slider(dialog, 'b')->value(), 9);

  Slider(dialog, 'r')->setFocus();
  // Left steps the focused slider down one: 7 becomes 6.
  QTest::keyClick(Slider(dialog, 'r'), Qt::Key_Left);
  // A value set without key events still reaches the model, giving levels 6, 0 and 9.
  Slider(dialog, 'g')->setValue(0);
  EXPECT_EQ(dialog.Styles().levels[2], (std::array<int, 3>{6, 0, 9}));
  EXPECT_EQ(dialog.Styles().levels[0], (std::array<int, 3>{1, 2, 3}));
  // The value label beside the g slider follows it; its text is read through the property so the
  // label's class does not matter.
  EXPECT_EQ(Control<QWidget>(dialog, QStringLiteral("audio_g_value"))->property("text").toString(), "0");
  // The group's tab and the preview show the colour the levels make.
  const uint32_t colour = 0xFF000000u | uint32_t(AudioLevelToComponent(6)) << 16 | 255u;
  EXPECT_EQ(Tab(dialog, 3)->Colour(), colour);
  EXPECT_EQ(Control<ColourSwatch>(dialog, QStringLiteral("audio_colour_preview"))->Colour(), colour);
}

// Loading first gives the user's copy, and its bytes are the baseline. Each case picks tab 4,
// moves a slider and types a name, then leaves by a different way. Every way must leave the disk
// file, the recorder and the in-memory chosen group as they were.
TEST_F(MusicWindowTest, DismissingTheDialogChangesNothing) {
  AudioLightFile file = File();
  (void)file.Load();
  const std::string before = ReadFile(UserFile());
  ASSERT_FALSE(before.empty());
  const struct {
    const char* how;
    std::function<void(MusicWindow&)> dismiss;
  } cases[] = {
      {"close button", [](MusicWindow& d) { Click(d.Controls().Find(QStringLiteral("closebtn"))); }},
      {"cancel button", [](MusicWindow& d) { Click(d.Controls().Find(QStringLiteral("cancelbtn"))); }},
      {"Escape", [](MusicWindow& d) { QTest::keyClick(&d, Qt::Key_Escape); }},
      {"window closed", [](MusicWindow& d) { d.close(); }},
  };
  for (const auto& c : cases) {
    FakeRecorder recorder;
    // The script runs while Edit waits on its modal dialog, so the edits and the dismissal happen
    // inside that call.
    WhenModal([&](QDialog* open) {
      auto* dialog = qobject_cast<MusicWindow*>(open);
      ASSERT_NE(dialog, nullptr);
      Click(Tab(*dialog, 4));
      Slider(*dialog, 'b')->setValue(1);
      // Typed and not left: Return would accept the dialog.
      Name(*dialog, 2)->setFocus();
      // The field keeps focus with the typed text, so the dismissal is what ends the edit.
      QTest::keyClicks(Name(*dialog, 2), QStringLiteral("changed"));
      c.dismiss(*dialog);
    });
    // Edit returns false for every dismissal.
    EXPECT_FALSE(MusicWindow::Edit(nullptr, 96, file, recorder)) << c.how;
    EXPECT_EQ(ReadFile(UserFile()), before) << c.how;
    EXPECT_TRUE(recorder.colours.empty()) << c.how;
    // chosen staying 0 shows the loaded file object is untouched too, not only the copy on disk.
    EXPECT_EQ(file.Styles().chosen, 0) << c.how;
  }
}

TEST_F(MusicWindowTest, AcceptingWritesTheFileAndSendsTheChosenColour) {
  AudioLightFile file = File();
  (void)file.Load();
  FakeRecorder recorder;
  WhenModal([&](QDialog* open) {
    auto* dialog = qobject_cast<MusicWindow*>(open);
    ASSERT_NE(dialog, nullptr);
    // One dialog at a time: a second opening does nothing.
    FakeRecorder other;
    EXPECT_FALSE(MusicWindow::Edit(nullptr, 96, file, other));
    // While the dialog is open, OpenWindow returns it and the second Edit call returns false.
    EXPECT_EQ(MusicWindow::OpenWindow(), dialog);
    Click(Tab(*dialog, 3));
    Slider(*dialog, 'r')->setValue(5);
    Slider(*dialog, 'g')->setValue(0);
    Slider(*dialog, 'b')->setValue(9);
    // Typed and not yet left: the name counts all the same.
    Name(*dialog, 3)->setFocus();
    Name(*dialog, 3)->selectAll();
    QTest::keyClicks(Name(*dialog, 3), QStringLiteral("Party"));
    // The okbtn click is what accepts, with the typed name still in its focused field.
    Click(dialog->Controls().Find(QStringLiteral("okbtn")));
  });
  // Edit returns true only for an accept.
  ASSERT_TRUE(MusicWindow::Edit(nullptr, 96, file, recorder));
  // After Edit returns, no dialog is recorded as open, so a later Edit can open one.
  EXPECT_EQ(MusicWindow::OpenWindow(), nullptr);
  // Exactly one colour, the one for levels 5, 0 and 9 of the chosen group, in the components the
  // recorder receives.
  EXPECT_EQ(recorder.colours, (std::vector<AudioColour>{{141, 1, 255}}));

  // Read back from disk to show that accepting wrote the file, not only the in-memory styles.
  const Json::Value written = JsonFile().ReadJson(UserFile());
  const Json::Value& info = written["Device"]["AudioLightInfo"];
  // Tab 3 is group index 2: nAudioStyle is 2 and the levels go to the keys ending in 2, while the
  // name goes to nStyleName3, whose number counts from 1.
  EXPECT_EQ(info["nAudioStyle"].asInt(), 2);
  EXPECT_EQ(info["nStyleR2"].asInt(), 5);
  EXPECT_EQ(info["nStyleG2"].asInt(), 0);
  EXPECT_EQ(info["nStyleB2"].asInt(), 9);
  EXPECT_EQ(info["nStyleName3"].asString(), "Party");
  // The untouched groups keep their names, the defaults in their stored form.
  EXPECT_EQ(info["nStyleName1"].asString(), "第一组");
  EXPECT_EQ(file.Styles().chosen, 2);
}

// The window's side: the music group of the keyboard's lighting editor.
class MusicGroupTest : public tr40::test::WindowFixture {
 protected:
  // Starts the window on the keyboard, whose lighting editor carries the music group.
  void SetUp() override {
    WindowFixture::SetUp();
    StartOn("keyboard");
  }
  // setCurrentIndex alone does not emit activated in Qt, so the signal is emitted by hand; the
  // assertion checks that the device's light state took the mode.
  void ChooseEffect(int effect) {
    auto* modes = ControlAs<QComboBox>(QStringLiteral("light_combo_modeSelect"));
    ASSERT_NE(modes, nullptr);
    modes->setCurrentIndex(effect);
    emit modes->activated(effect);
    ASSERT_EQ(Window().SelectedDevice()->LightState().mode, effect);
  }
  std::filesystem::path UserFile() const { return home_.path() / "TR40-MAXI" / "AudioFile.json"; }
};

// Per these cases, effects 29 and 30 show the group and 1 and 3 hide it. isHidden is used because
// the window is not shown in this test.
TEST_F(MusicGroupTest, TheMusicGroupShowsInTheMusicEffectsOnly) {
  QWidget* group = Control(QString::fromLatin1(AudioLighting::kMusicGroup));
  ASSERT_NE(group, nullptr);
  ASSERT_NE(ControlAs<AudioLevelGraph>(QString::fromLatin1(AudioLighting::kGraph)), nullptr);
  const struct {
    int effect;
    bool shown;
  } cases[] = {{29, true}, {1, false}, {30, true}, {3, false}};
  for (const auto& c : cases) {
    ChooseEffect(c.effect);
    EXPECT_EQ(!group->isHidden(), c.shown) << c.effect;
  }
}

TEST_F(MusicGroupTest, TheGraphFollowsTheFramesAndGoesFlatWhenTheyStop) {
  ChooseEffect(29);
  auto* graph = ControlAs<AudioLevelGraph>(QString::fromLatin1(AudioLighting::kGraph));
  ASSERT_NE(graph, nullptr);
  // The window is shown and the lighting page opened so the graph is really visible before any
  // frame arrives.
  Window().show();
  // The lighting editor's page (the keyboard opens on its keys).
  for (const char* tab : {"key_Op_tab", "deng_Op_tab"}) ControlAs<QAbstractButton>(QString::fromLatin1(tab))->click();
  Pump(50);
  ASSERT_TRUE(graph->isVisible());
  // The fixed ramp until the first frame.
  EXPECT_EQ(graph->Samples()[255], 255);
  // As the comments on the writes show, a band spans five values. Band 24 starts at 120, so 123 is
  // its highest position, and index 4 is band 0's whole-band value.
  std::vector<int32_t> frame(500, 0);
  frame[0] = 1500;   // band 0, the lowest position: full height at the left
  frame[4] = 9999;   // the whole band, not shown
  frame[123] = 750;  // band 24, its highest position: half height at the right
  // 1500 gives full height and 750 half height, so the leftmost sample equals kFullScale and the
  // rightmost lies strictly between 0 and it.
  Window().SpectrumFrame(frame);
  const std::vector<int32_t> samples = graph->Samples();
  ASSERT_FALSE(samples.empty());
  EXPECT_EQ(samples.front(), AudioLevelGraph::kFullScale);
  EXPECT_GT(samples.back(), 0);
  EXPECT_LT(samples.back(), AudioLevelGraph::kFullScale);
  // A silent frame: the levels fall back, not at once.
  Window().SpectrumFrame(std::vector<int32_t>(500, 0));
  EXPECT_GT(graph->Samples().front(), 0);
  EXPECT_LT(graph->Samples().front(), AudioLevelGraph::kFullScale);
  // With no frames for kQuietAfterMs, plus 200 ms for the timer, every sample ends at zero.
  Pump(AudioLevelGraph::kQuietAfterMs + 200);
  for (int32_t sample : graph->Samples()) EXPECT_EQ(sample, 0);
}

// The user's copy exists from the window's start. Accepting with tab 2 makes index 1 the chosen
// group and rewrites the file. default_btn leaves the groups alone, while device_reset_btn returns
// the whole Device section to the default data folder's copy.
TEST_F(MusicGroupTest, TheButtonOpensTheColourGroupsAndTheProfilesResetResetsThem) {
  ChooseEffect(30);
  const std::string shipped = ReadFile(UserFile());
  ASSERT_FALSE(shipped.empty()) << "the window's start makes the user's copy";
  WhenModal([](QDialog* open) {
    auto* dialog = qobject_cast<MusicWindow*>(open);
    ASSERT_NE(dialog, nullptr);
    // Tab 2 is group index 1, which is what chosen must read afterwards.
    QTest::mouseClick(dialog->Controls().Find(QStringLiteral("audio_select_tab2")), Qt::LeftButton);
    QTest::mouseClick(dialog->Controls().Find(QStringLiteral("okbtn")), Qt::LeftButton);
  });
  auto* button = ControlAs<QAbstractButton>(QStringLiteral("music_setting_btn"));
  ASSERT_NE(button, nullptr);
  button->click();
  EXPECT_EQ(Window().Audio().File().Styles().chosen, 1);
  EXPECT_NE(ReadFile(UserFile()), shipped);

  // Restoring the device's defaults keeps them; the profile's Reset returns them.
  auto* restore = ControlAs<QAbstractButton>(QStringLiteral("default_btn"));
  ASSERT_NE(restore, nullptr);
  restore->click();
  EXPECT_EQ(Window().Audio().File().Styles().chosen, 1);
  auto* reset = ControlAs<QAbstractButton>(QStringLiteral("device_reset_btn"));
  ASSERT_NE(reset, nullptr);
  reset->click();
  EXPECT_EQ(Window().Audio().File().Styles().chosen, 0);
  // Only the Device section is compared, so other top-level content may differ from the shipped
  // file.
  EXPECT_EQ(JsonFile().ReadJson(UserFile())["Device"],
            JsonFile().ReadJson(DefaultDataFolder() / AudioLightFile::kFileName)["Device"]);
}

}  // namespace
}  // namespace tr40::ui::test
