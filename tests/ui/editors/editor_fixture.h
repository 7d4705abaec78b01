#pragma once

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>

#include "core/devices/mouse/mouse_device.h"
#include "core/hook/linux_key_codes.h"
#include "ui/devices/device_page.h"
#include "ui/lib/ui_language.h"
#include "ui/shell/main_window.h"
#include "ui/support/window_fixture.h"

namespace tr40::test {

// The window on a simulated mouse, with what a user does to the editors'
// controls: each helper raises the same signals a pointer or a key would.
class EditorFixture : public WindowFixture {
 protected:
  void SetUp() override {
    WindowFixture::SetUp();
    StartOn("mouse");
    ASSERT_NE(Window().SelectedMouse(), nullptr);
  }
  CBrenvikMouseDevice& Mouse() { return *Window().SelectedMouse(); }
  ui::DevicePage& Page() { return *Window().SelectedPage(); }

  void Click(const QString& name) {
    auto* button = ControlAs<QAbstractButton>(name);
    ASSERT_NE(button, nullptr) << name.toStdString();
    button->click();
  }
  void Choose(const QString& name, int index) {
    auto* combo = ControlAs<QComboBox>(name);
    ASSERT_NE(combo, nullptr) << name.toStdString();
    combo->setCurrentIndex(index);
    emit combo->activated(index);
  }
  // Types a text into a field and leaves it.
  void Type(const QString& name, const QString& text) {
    auto* edit = ControlAs<QLineEdit>(name);
    ASSERT_NE(edit, nullptr) << name.toStdString();
    Type(edit, text);
  }
  static void Type(QLineEdit* edit, const QString& text) {
    edit->setText(text);
    emit edit->textEdited(text);
    emit edit->editingFinished();
  }
  QString Text(const QString& name) {
    auto* edit = ControlAs<QLineEdit>(name);
    return edit != nullptr ? edit->text() : QString();
  }
  // Whether a message box showed this language key's text.
  bool Asked(const char* key) const {
    return asked_.contains(ui::UiLanguage::Current().Text(QString::fromLatin1(key)));
  }
};

}  // namespace tr40::test
