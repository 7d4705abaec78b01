#include "app/screenshots.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDir>
#include <QListWidget>

#include "ui/devices/device_page.h"
#include "ui/lib/control_tree.h"
#include "ui/shell/app_shell.h"
#include "ui/shell/device_strip_item.h"
#include "ui/shell/dialog_screenshots.h"
#include "ui/shell/main_window.h"

namespace tr40::app {
namespace {

// Clicks a control the way a user would, so the page does what it does for one.
constexpr int kMusicEffect = 29;

bool IsKeyboard(int32_t kind) { return kind == 1 || kind == 9; }

void Press(ui::DevicePage& page, const char* name) {
  if (auto* button = page.View().Controls().Find<QAbstractButton>(QString::fromLatin1(name))) {
    if (button->isVisible()) button->click();
  }
}

// The music effect's colours and light levels, chosen as a user chooses an
// effect; the effect the device had is chosen again afterwards.
int MusicPicture(ui::MainWindow& window, ui::DevicePage& page, const QString& folder, const QString& device) {
  auto* effects = page.View().Controls().Find<QComboBox>(QStringLiteral("light_combo_modeSelect"));
  if (effects == nullptr || page.View().Controls().Find(QStringLiteral("light_audio_colour_page")) == nullptr) return 0;
  const auto choose = [effects](int index) {
    effects->setCurrentIndex(index);
    emit effects->activated(index);
  };
  const int before = effects->currentIndex();
  choose(kMusicEffect);
  const int failed = ui::SavePicture(window, folder, device + QStringLiteral("-lighting-music")) ? 0 : 1;
  choose(before);
  return failed;
}

}  // namespace

int WriteScreenshots(ui::AppShell& shell, const QString& folder) {
  ui::MainWindow& window = shell.Window();
  QDir().mkpath(folder);
  int failed = 0;
  window.show();
  for (int row = 0; row < 4; ++row) {
    ui::DeviceStripItem* item = window.ItemOfRow(row);
    ui::DevicePage* page = window.PageOfRow(row);
    if (item == nullptr || page == nullptr || !item->IsShown()) continue;
    window.DeviceSelectChanger(row, true, true);
    const QString device = QString::fromStdString(item->Device().DataName).toLower();
    failed += ui::SavePicture(window, folder, device) ? 0 : 1;
    const struct {
      const char* tab;
      const char* sub;
      const char* picture;
    } views[] = {{"key_Op_tab", nullptr, "buttons"},
                 {"key_Op_tab", "key_0", "buttons-key"},
                 {"deng_Op_tab", nullptr, "lighting"},
                 {"system_Op_tab", "mouse_device_seting_option_0", "performance-dpi"},
                 {"system_Op_tab", "mouse_device_seting_option_1", "performance-sensor"},
                 {"system_Op_tab", "mouse_device_seting_option_2", "performance-power"},
                 {"cursor_Op_tab", nullptr, "pointer"},
                 {"macro_Op_tab", nullptr, "macros"},
                 {"otherset_Op_tab", nullptr, "recoil"},
                 {"6533_voice_Op_tab", nullptr, "sound"},
                 {"magic_Op_tab", nullptr, "voice"},
                 {"system_Op_tab", "kb_polling_rate_group", "options"}};
    for (const auto& view : views) {
      auto* tab = page->View().Controls().Find<QAbstractButton>(QString::fromLatin1(view.tab));
      if (tab == nullptr || tab->isHidden()) continue;
      // A view of another device's page (its sub-page's control is missing here).
      if (view.sub != nullptr && page->View().Controls().Find(QString::fromLatin1(view.sub)) == nullptr) continue;
      Press(*page, view.tab);
      if (view.sub != nullptr) Press(*page, view.sub);
      // The macro page shows the first macro's steps, when there is one:
      // choosing its row loads it, as a click does.
      if (QString::fromLatin1(view.tab) == QLatin1String("macro_Op_tab")) {
        if (auto* macros = page->View().Controls().Find<QListWidget>(QStringLiteral("macro_name_list"));
            macros != nullptr && macros->count() > 0) {
          macros->setCurrentRow(0);
        }
      }
      failed += ui::SavePicture(window, folder, device + QLatin1Char('-') + QString::fromLatin1(view.picture)) ? 0 : 1;
      // The keyboard's music effect has a lighting page of its own.
      if (QString::fromLatin1(view.tab) == QLatin1String("deng_Op_tab") && IsKeyboard(item->Device().Kind)) {
        failed += MusicPicture(window, *page, folder, device);
      }
    }
    Press(*page, "key_Op_tab");
  }
  failed += ui::WriteDialogScreenshots(window, shell.Languages(), folder);
  // Last, the layout of a window without devices.
  for (int row = 0; row < 4; ++row) window.DeviceSelectChanger(row, false, false);
  failed += ui::SavePicture(window, folder, QStringLiteral("no-device")) ? 0 : 1;
  return failed;
}

}  // namespace tr40::app
