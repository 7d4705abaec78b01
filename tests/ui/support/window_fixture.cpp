/*
 * Gives each window test a fixture whose data home is a temporary folder and whose confirmations
 * and file dialogs are answered from its own fields. StartOn builds the simulated device bus, then
 * the window on that bus's backend and monitor, and waits until the devices are read. TearDown
 * undoes this in reverse.
 */
#include "ui/support/window_fixture.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>

#include "core/app/folders.h"
#include "core/hook/linux_key_codes.h"
#include "ui/devices/device_page.h"
#include "ui/shell/file_dialogs.h"
#include "ui/shell/message_box.h"

namespace tr40::test {

void WindowFixture::SetUp() {
  SetDataHomeOverride(home_.path());
  ui::SetMessageBoxResponder([this](const QString& text, int) {
    asked_ << text;
    return answer_;
  });
  ui::SetFileDialogResponder([this](bool, const QString&) { return chosenFile_; });
}

void WindowFixture::TearDown() {
  // The window goes before the bus, since it was built on the bus's backend and monitor.
  window_.reset();
  bus_.reset();
  ui::SetMessageBoxResponder(nullptr);
  ui::SetFileDialogResponder(nullptr);
  SetDataHomeOverride({});
}

void WindowFixture::StartOn(const std::string& spec) {
  std::string error;
  bus_ = ui::DeviceBus::Simulated(spec, std::nullopt, error);
  ASSERT_NE(bus_, nullptr) << error;
  window_ = std::make_unique<ui::MainWindow>(bus_->Backend(), bus_->Monitor());
  ASSERT_TRUE(window_->SkinLoaded()) << window_->SkinError().toStdString();
  // The spy exists before Start, so a devicesRead emitted during Start is still counted.
  QSignalSpy read(window_.get(), &ui::MainWindow::devicesRead);
  window_->Start();
  ASSERT_TRUE(read.wait(10'000)) << "no device was read";
}

QWidget* WindowFixture::Control(const QString& name) {
  // The selected page is searched first, so a name found on both the page and the window resolves
  // to the page's control.
  if (ui::DevicePage* page = window_->SelectedPage()) {
    if (QWidget* control = page->View().Controls().Find(name)) return control;
  }
  return window_->Controls().Find(name);
}

std::vector<uint8_t> WindowFixture::Bank() {
  std::vector<uint8_t> memory = Sim().ReadRegion(0, sim::Region::Memory);
  // The bank is always 87 bytes: a longer region is cut, and a shorter one is padded with zeros.
  memory.resize(87);
  return memory;
}

void WindowFixture::Key(uint16_t evdevCode, bool press, unsigned long timeMs, bool autoRepeat) {
  QWidget* sink = window_->findChild<QWidget*>(QStringLiteral("input_grab_sink"));
  ASSERT_NE(sink, nullptr);
  QKeyEvent event(press ? QEvent::KeyPress : QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier,
                  evdevCode + kX11KeycodeOffset, 0, 0, QString(), autoRepeat);
  event.setTimestamp(timeMs);
  QApplication::sendEvent(sink, &event);
}

QLineEdit* WindowFixture::FocusKeyField() {
  auto* field = qobject_cast<QLineEdit*>(Control(QStringLiteral("keyset_keyboard_text_edit")));
  if (field == nullptr) return nullptr;
  window_->show();
  window_->activateWindow();
  field->setFocus(Qt::MouseFocusReason);
  Pump(20);
  return field;
}

void WindowFixture::Pump(int milliseconds) {
  QElapsedTimer clock;
  clock.start();
  // Zero or negative milliseconds return at once; otherwise events run in slices of up to 10 ms,
  // each followed by a 5 ms wait.
  while (clock.elapsed() < milliseconds) {
    QApplication::processEvents(QEventLoop::AllEvents, 10);
    QTest::qWait(5);
  }
}

}  // namespace tr40::test
