#include "ui/devices/device_page.h"

#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

#include "core/profiles/profile_list.h"
#include "ui/controls/device_illustration.h"
#include "ui/lib/skin_loader.h"
#include "ui/lib/ui_language.h"

namespace tr40::ui {

DevicePage::DevicePage(const std::string& layoutFile) {
  widget_ = LoadSkinLayout(QString::fromStdString(layoutFile), nullptr, &error_);
  loaded_ = widget_ != nullptr;
  if (!loaded_) {
    // The rest of the window still works; this page says what is missing.
    widget_ = new QWidget;
    auto* box = new QVBoxLayout(widget_);
    auto* label = new QLabel(error_, widget_);
    label->setWordWrap(true);
    label->setProperty("role", "danger");
    box->addWidget(label);
  }
  // The drawing makes its buttons and LEDs before the controls are indexed.
  for (DeviceIllustration* drawing : widget_->findChildren<DeviceIllustration*>()) {
    drawing->Build();
    if (illustration_ == nullptr) illustration_ = drawing;
  }
  UiLanguage::Current().Apply(widget_);
  view_ = std::make_unique<QtPageView>(widget_);
  profiles_ = std::make_unique<ProfilePanelView>(view_->Controls());
}

DevicePage::~DevicePage() {
  // The window's page stack owns the widget once it took it.
  if (widget_ != nullptr && widget_->parent() == nullptr) delete widget_;
}

void DevicePage::Retranslate() {
  UiLanguage::Current().Apply(widget_);
  for (DeviceIllustration* drawing : widget_->findChildren<DeviceIllustration*>()) drawing->Retranslate();
}

}  // namespace tr40::ui

namespace tr40::ui {

void DevicePage::SelectPageTab(int page) {
  const std::optional<std::string_view> chosen = SelectPage(page);
  // Nothing changes unless the page has all nine tabs.
  for (std::string_view tab : kPageTabs) {
    if (!view_->HasControl(tab)) return;
  }
  for (std::string_view tab : kPageTabs) view_->SetSelected(tab, chosen && tab == *chosen);
}

}  // namespace tr40::ui
