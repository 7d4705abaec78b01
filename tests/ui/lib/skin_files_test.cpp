// Every layout of the shipped skin loads, every control the program looks up
// is in it, every drawing carries its hotspots, and every text key the skin
// and the code use has a text in every shipped language.
#include <gtest/gtest.h>

#include <QDirIterator>
#include <QRegularExpression>
#include <QWidget>
#include <set>
#include <string>

#include "core/app/folders.h"
#include "core/app/language.h"
#include "core/app/language_config.h"
#include "core/devices/headless_page.h"
#include "core/devices/mouse/mouse_device.h"
#include "support/temp_dir.h"
#include "ui/controls/device_illustration.h"
#include "ui/devices/device_page.h"
#include "ui/lib/control_factory.h"
#include "ui/lib/control_tree.h"
#include "ui/lib/skin_loader.h"
#include "ui/lib/skin_paths.h"
#include "ui/lib/ui_language.h"

namespace tr40::test {
namespace {

// Finds every *.ui file under the skin folder and its subfolders, sorted so that layouts are
// loaded and reported in the same order on each run.
QStringList SkinLayouts() {
  QStringList files;
  QDirIterator it(ui::SkinFolder(), {QStringLiteral("*.ui")}, QDir::Files, QDirIterator::Subdirectories);
  while (it.hasNext()) files << it.next();
  files.sort();
  return files;
}

// Qt falls back to a base class, with a warning, for a class it cannot make.
QStringList g_warnings;
// The handler is a plain function pointer and cannot capture anything, so it records into the
// global list. Debug and info messages are ignored; every other message type is kept.
void CatchWarnings(QtMsgType type, const QMessageLogContext&, const QString& message) {
  if (type != QtDebugMsg && type != QtInfoMsg) g_warnings << message;
}

// At least 8 layouts are required, so that an empty or wrong skin folder fails. The handler is
// installed only around LoadFile and restored before any assertion runs.
TEST(SkinFiles, EveryLayoutLoadsWithItsOwnClasses) {
  const QStringList layouts = SkinLayouts();
  ASSERT_GE(layouts.size(), 8);
  for (const QString& file : layouts) {
    g_warnings.clear();
    const QtMessageHandler previous = qInstallMessageHandler(CatchWarnings);
    ui::SkinLoader loader(ui::ControlFactory::Standard());
    std::unique_ptr<QWidget> widget(loader.LoadFile(file));
    qInstallMessageHandler(previous);
    EXPECT_NE(widget, nullptr) << file.toStdString() << ": " << loader.LastError().toStdString();
    EXPECT_TRUE(g_warnings.isEmpty()) << file.toStdString() << ": " << g_warnings.join('\n').toStdString();
    if (widget) {
      // Duplicate control names are looked for only when the layout loaded, since there is no tree
      // to scan otherwise.
      EXPECT_TRUE(ui::ControlTree(widget.get()).Duplicates().isEmpty()) << file.toStdString();
    }
  }
}

// An HTML file must be refused with an error containing "not a layout". A missing path only has to
// leave some error text.
TEST(SkinFiles, MissingAndForeignLayoutsAreRefusedWithAReason) {
  TempDir dir;
  const QString foreign = QString::fromStdString((dir.path() / "foreign.ui").string());
  QFile file(foreign);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write("<html><body>no layout</body></html>");
  file.close();
  ui::SkinLoader loader(ui::ControlFactory::Standard());
  EXPECT_EQ(loader.LoadFile(foreign), nullptr);
  EXPECT_TRUE(loader.LastError().contains(QStringLiteral("not a layout")));
  EXPECT_EQ(loader.LoadFile(QStringLiteral("/nonexistent/main.ui")), nullptr);
  EXPECT_FALSE(loader.LastError().isEmpty());
}

TEST(SkinFiles, MainLayoutHasTheWindowsControls) {
  std::unique_ptr<QWidget> root(ui::LoadSkinLayout(QStringLiteral("XML_MAIN")));
  ASSERT_NE(root, nullptr);
  ui::ControlTree tree(root.get());
  for (const char* name : {"root",
                           "title_bar",
                           "title_text",
                           "closebtn",
                           "minbtn",
                           "maxbtn",
                           "restorebtn",
                           "skinbtn",
                           "setbtn",
                           "control_light_status",
                           "setting_progress",
                           "device_select_layout",
                           "device_select_prev",
                           "device_select_next",
                           "device_power_switch",
                           "device_switch",
                           "No_device_Link",
                           "Error_device_Link",
                           "Data_Transmission",
                           "nodevice_ok_btn",
                           "errordevice_ok_btn",
                           "errordevice_connect_btn"}) {
    tree.Require(QString::fromLatin1(name));
  }
  // Require records each absent name, and Missing reports them all in one failure message.
  EXPECT_TRUE(tree.Missing().isEmpty()) << tree.Missing().join(", ").toStdString();
}

// Every control the mouse model touches while it builds and refreshes its page.
TEST(SkinFiles, MousePageHasEveryControlTheMouseUses) {
  // The recorder is declared outside the block so that its log outlives the mouse. The mouse is
  // destroyed when the block ends, before the data home override is cleared.
  TempDir home;
  SetDataHomeOverride(home.path());
  HeadlessPage recorder;
  {
    CBrenvikMouseDevice mouse;
    mouse.SetPage(&recorder);
    mouse.DataName = "mouse";
    mouse.InitPage();
    mouse.LoadProfile();
    mouse.RefreshPage();
    // These calls go beyond building and refreshing the page, so the mouse's controls also read
    // the settings tab, each DPI row's colour and edit field, the pointer speed and the
    // double-click setting, which are then logged. Their results are discarded because only the
    // log matters.
    mouse.Controls().ShowSettingsTab(0, 3);
    for (int row = 0; row < kDpiRows; ++row) {
      (void)mouse.Controls().GetDpiColour(row);
      (void)mouse.Controls().ParseDpiEdit(row, mouse.Header().Sensor());
    }
    (void)mouse.Controls().GetPointerSpeed();
    (void)mouse.Controls().GetDoubleClickMax();
  }
  SetDataHomeOverride({});
  std::set<QString> used;
  // Uses the same parsing rule as the pad test: the second word of an entry is taken as a name
  // unless it is missing or is an integer.
  for (const std::string& entry : recorder.Log()) {
    const QStringList words = QString::fromStdString(entry).split(QLatin1Char(' '));
    bool number = false;
    if (words.size() >= 2) words[1].toInt(&number);
    if (words.size() >= 2 && !number) used.insert(words[1]);
  }
  ASSERT_GT(used.size(), 40u);

  ui::DevicePage page("XML\\DeviceXml\\mousedevice.xml");
  ASSERT_TRUE(page.Loaded()) << page.LoadError().toStdString();
  QStringList missing;
  for (const QString& name : used) {
    if (page.View().Controls().Find(name) == nullptr) missing << name;
  }
  // What the window's own code of the page looks up.
  for (int n = 0; n <= 10; ++n) {
    if (!page.View().HasControl("key_" + std::to_string(n))) missing << QStringLiteral("key_%1").arg(n);
  }
  for (int n = 0; n <= 14; ++n) {
    if (!page.View().HasControl("light_" + std::to_string(n))) missing << QStringLiteral("light_%1").arg(n);
  }
  for (const char* name :
       {"device_profile_combo", "device_profile_name_edit", "profile_menu_layout", "profile_fun_spread_btn",
        "device_add_btn", "device_copy_btn", "device_sub_btn", "device_import_btn", "device_export_btn",
        "device_reset_btn", "device_profile_edit_save_btn", "default_btn", "windowdeviceset_1"}) {
    if (!page.View().HasControl(name)) missing << QString::fromLatin1(name);
  }
  EXPECT_TRUE(missing.isEmpty()) << missing.join(", ").toStdString();
}

// Each drawing is built from the file named in its "drawing" property and must contain
// key_0..key_{keys-1} and light_0..light_{leds-1}. The pad and the headset have no keys, so only
// their lights are checked.
TEST(SkinFiles, DrawingsCarryTheirHotspots) {
  struct Drawing {
    const char* file;
    int keys;
    int leds;
  };
  for (const Drawing& d : {Drawing{"devices/mouse.svg", 11, 15}, Drawing{"devices/keyboard.svg", 170, 170},
                           Drawing{"devices/pad.svg", 0, 15}, Drawing{"devices/headset.svg", 0, 13}}) {
    ui::DeviceIllustration drawing;
    drawing.setProperty("drawing", QString::fromLatin1(d.file));
    ASSERT_TRUE(drawing.Build()) << d.file;
    for (int n = 0; n < d.keys; ++n) EXPECT_TRUE(drawing.HasElement(QStringLiteral("key_%1").arg(n))) << d.file << n;
    for (int n = 0; n < d.leds; ++n) EXPECT_TRUE(drawing.HasElement(QStringLiteral("light_%1").arg(n))) << d.file << n;
  }
}

// Keys the code shows by itself, beyond those of the layouts and the
// message keys found in the sources.
const char* const kCodeKeys[] = {
    "control_light_on",         "control_light_off",   "link_cable",          "link_receiver",
    "strip_name_mouse",         "strip_name_keyboard", "strip_name_MousePad", "strip_name_HD",
    "drawing_key_name",         "drawing_led_name",    "ms_device_name_text", "kb_device_name_text",
    "hard_mp_device_name_text", "hd_device_name_text", "Phone_type_iphone",   "Phone_type_samsung",
    "Phone_type_other",         "Phone_type_no_device",
    // The step rows of the macro editor, the direction texts of the
    // lighting editor and the recoil editor, the shipped light modes.
    "macro_step_down", "macro_step_up", "macro_delay_name", "unit_ms", "mouse_move_to_left_text",
    "mouse_move_to_right_text", "mouse_move_to_up_text", "mouse_move_to_down_text", "light_set_clockwise_text",
    "light_set_anticlockwise_text", "light_set_down_to_up_text", "light_set_up_to_down_text",
    "light_set_outside_to_inside_text", "light_set_inside_to_outside_text", "light_mode_static", "light_mode_off"};

// Gathers text keys from every layout that loads; layouts that do not load are skipped here and
// are reported by the load test. The values of dynamic properties whose names start with "_key_"
// are read after the language is applied. The root is added because findChildren does not return
// the widget itself, and empty values are ignored.
std::set<QString> KeysOfTheSkin() {
  std::set<QString> keys;
  for (const QString& file : SkinLayouts()) {
    ui::SkinLoader loader(ui::ControlFactory::Standard());
    std::unique_ptr<QWidget> widget(loader.LoadFile(file));
    if (!widget) continue;
    ui::UiLanguage::Current().Apply(widget.get());
    QList<QWidget*> all = widget->findChildren<QWidget*>();
    all << widget.get();
    for (QWidget* control : all) {
      for (const QByteArray& property : control->dynamicPropertyNames()) {
        if (!property.startsWith("_key_")) continue;
        const QString key = control->property(property.constData()).toString();
        if (!key.isEmpty()) keys.insert(key);
      }
    }
  }
  return keys;
}

std::set<QString> KeysNamedInTheSources() {
  std::set<QString> keys;
  // Matches quoted literals that begin with message_ or sim_ followed by lowercase letters, digits
  // or underscores. For example, "sim_device_lost" yields sim_device_lost, while "message_Save" is
  // not matched.
  const QRegularExpression pattern(QStringLiteral("\"((?:message|sim)_[a-z0-9_]+)\""));
  QDirIterator it(QStringLiteral(TR40_SOURCE_DIR "/src"), {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files,
                  QDirIterator::Subdirectories);
  while (it.hasNext()) {
    QFile file(it.next());
    // A source file that cannot be opened is skipped instead of failing the scan.
    if (!file.open(QIODevice::ReadOnly)) continue;
    const QString text = QString::fromUtf8(file.readAll());
    for (const QRegularExpressionMatch& match : pattern.globalMatch(text)) keys.insert(match.captured(1));
  }
  return keys;
}

// The keys from the skin, from the sources and from kCodeKeys are merged into one set, so a key
// found more than once is checked once. More than 100 keys are required so that a scan that found
// almost nothing fails. Each language then reports every missing key in one message.
TEST(SkinFiles, EveryKeyHasATextInEveryLanguage) {
  std::set<QString> keys = KeysOfTheSkin();
  for (const QString& key : KeysNamedInTheSources()) keys.insert(key);
  for (const char* key : kCodeKeys) keys.insert(QString::fromLatin1(key));
  ASSERT_GT(keys.size(), 100u);

  const LanguageConfig config = LanguageConfig::Read(LanguageConfig::DefaultPath());
  ASSERT_GE(config.Count(), 2);
  for (const LanguageEntry& language : config.Entries()) {
    LanguageTable table;
    ASSERT_TRUE(table.Load(DefaultDataFolder() / language.file)) << language.file;
    QStringList missing;
    for (const QString& key : keys) {
      if (!table.Has(key.toStdString())) missing << key;
    }
    EXPECT_TRUE(missing.isEmpty()) << language.file << " lacks: " << missing.join(", ").toStdString();
  }
}

}  // namespace
}  // namespace tr40::test
