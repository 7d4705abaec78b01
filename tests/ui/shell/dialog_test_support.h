#pragma once

// Shared by the dialog tests: a capture of the debug channel, the window
// language set for one test, and answering a modal dialog from inside its
// own event loop.

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QTimer>
#include <QWidget>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <memory>
#include <sstream>
#include <string>
#include <utility>

#include "core/app/language.h"
#include "core/app/log.h"
#include "support/debug_capture.h"
#include "support/temp_dir.h"
#include "ui/lib/ui_language.h"

namespace tr40::ui::test {

using tr40::test::DebugCapture;

// The window's language holds these texts until the object goes.
class LanguageTexts {
 public:
  explicit LanguageTexts(std::initializer_list<std::pair<const char*, const char*>> texts)
      : previous_(UiLanguage::Current().Table()) {
    std::string json = "{";
    for (const auto& [key, text] : texts) {
      json += (json.size() > 1 ? ",\"" : "\"") + std::string(key) + "\":\"" + text + '"';
    }
    json += "}";
    const auto file = dir_.path() / "texts.json";
    std::ofstream(file) << json;
    LanguageTable table;
    EXPECT_TRUE(table.Load(file));
    UiLanguage::Current().SetTable(table);
  }
  ~LanguageTexts() { UiLanguage::Current().SetTable(previous_); }
  LanguageTexts(const LanguageTexts&) = delete;
  LanguageTexts& operator=(const LanguageTexts&) = delete;

 private:
  tr40::test::TempDir dir_;
  LanguageTable previous_;
};

// Runs `act` on the modal dialog as soon as its event loop runs. A dialog
// that never turns up fails the test; one that `act` leaves open is closed,
// so a broken test cannot hang in exec().
inline void WhenModal(std::function<void(QDialog*)> act) {
  auto* poll = new QTimer;
  auto tries = std::make_shared<int>(0);
  QObject::connect(poll, &QTimer::timeout, [poll, tries, act] {
    auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    if (dialog == nullptr) {
      if (++*tries > 200) {
        ADD_FAILURE() << "no modal dialog came up";
        poll->deleteLater();
      }
      return;
    }
    poll->deleteLater();
    act(dialog);
    if (dialog->isVisible()) {
      ADD_FAILURE() << "the dialog stayed open";
      dialog->reject();
    }
  });
  poll->start(10);
}

}  // namespace tr40::ui::test
