/*
 * Builds one device's settings page from a skin layout file and connects the editor views to its
 * controls. The constructor loads the layout. If that fails, it builds a small widget that shows
 * the load error instead. It then builds every DeviceIllustration, applies the current language,
 * and only after that creates the QtPageView and the five views over the page's controls. Last, it
 * hands the page to the view as its PageEditors. The PageEditors overrides each pass the call on
 * to the matching editor view. Light calls are dropped when the page has no light editor.
 */
#include "ui/devices/device_page.h"

#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

#include "core/profiles/profile_list.h"
#include "ui/controls/device_illustration.h"
#include "ui/editors/key_editor_view.h"
#include "ui/editors/light_editor_view.h"
#include "ui/editors/macro_editor_view.h"
#include "ui/editors/recoil_editor_view.h"
#include "ui/lib/skin_loader.h"
#include "ui/lib/ui_language.h"

namespace tr40::ui {

DevicePage::DevicePage(const std::string& layoutFile) {
  widget_ = LoadSkinLayout(QString::fromStdString(layoutFile), nullptr, &error_);
  // loaded_ only records whether the layout loaded; widget_ is never null after this constructor,
  // because a failed load gets the widget built below.
  loaded_ = widget_ != nullptr;
  if (!loaded_) {
    // The rest of the window still works; this page says what is missing.
    widget_ = new QWidget;
    auto* box = new QVBoxLayout(widget_);
    auto* label = new QLabel(error_, widget_);
    label->setWordWrap(true);
    // The role property is what the style sheet keys on to show the error as one.
    label->setProperty("role", "danger");
    box->addWidget(label);
  }
  // The drawing makes its buttons and LEDs before the controls are indexed.
  for (DeviceIllustration* drawing : widget_->findChildren<DeviceIllustration*>()) {
    drawing->Build();
    // Every illustration is built, but only the first one found is kept for Illustration().
    if (illustration_ == nullptr) illustration_ = drawing;
  }
  UiLanguage::Current().Apply(widget_);
  view_ = std::make_unique<QtPageView>(widget_);
  profiles_ = std::make_unique<ProfilePanelView>(view_->Controls());
  keyEditor_ = std::make_unique<KeyEditorView>(view_->Controls());
  // The light editor takes the whole view, the others only its control tree.
  lightEditor_ = std::make_unique<LightEditorView>(*view_);
  macroEditor_ = std::make_unique<MacroEditorView>(view_->Controls());
  recoilEditor_ = std::make_unique<RecoilEditorView>(view_->Controls());
  // Done after all five views exist, so calls that come back through this page find every editor
  // built.
  view_->SetEditors(this);
}

DevicePage::~DevicePage() {
  // The window's page stack owns the widget once it took it.
  if (widget_ != nullptr && widget_->parent() == nullptr) delete widget_;
}

void DevicePage::Retranslate() {
  UiLanguage::Current().Apply(widget_);
  for (DeviceIllustration* drawing : widget_->findChildren<DeviceIllustration*>()) drawing->Retranslate();
  keyEditor_->Retranslate();
  recoilEditor_->UpdateDirectionTexts();
}

void DevicePage::SetDeviceKind(int kind) {
  // The write button names the device it writes to.
  constexpr int kKeyboardKind = 1;
  // Only a keyboard page with this button is relabelled; other kinds keep the layout's own text
  // keys, but both editors still get the kind below.
  if (auto* write = view_->Controls().Find(QStringLiteral("key_butt_prosave")); write != nullptr && kind == kKeyboardKind) {
    write->setProperty("_key_tooltip", QStringLiteral("key_butt_prosave_keyboard_tip"));
    // A screen reader names it as the text does.
    write->setProperty("_key_accessibleName", QStringLiteral("key_butt_prosave_keyboard"));
    UiLanguage::Current().SetTextKey(write, QStringLiteral("key_butt_prosave_keyboard"));
    // Applies the language to this one button so the new key shows at once.
    UiLanguage::Current().Apply(write);
  }
  keyEditor_->SetDeviceType(kind);
  lightEditor_->SetDeviceKind(kind);
}

void DevicePage::SetFolders(const std::filesystem::path& userFolder, const std::filesystem::path& defaultFolder) {
  macroEditor_->SetMacroFolder(userFolder);
  macroEditor_->LoadMacroList();
  // The recoil editor is set up only on a page that has one; the macro calls run either way and do
  // nothing on a page without a macro editor.
  if (recoilEditor_->Present()) recoilEditor_->SetUp(userFolder, defaultFolder);
}

void DevicePage::SetLightModes(const std::vector<std::string>& names, const std::vector<bool>& visible,
                               int brightnessMax, int speedMax) {
  lightEditor_->SetLightModes(names, visible, brightnessMax, speedMax);
}

void DevicePage::SetMacroNames(const std::vector<std::string>& names) { keyEditor_->SetMacroNames(names); }

void DevicePage::EditKey(const KeyAssignment& key) { keyEditor_->SetKey(key); }

void DevicePage::ShowLightInfo(const LightInfo& light) {
  if (lightEditor_->Present()) lightEditor_->Editor().ShowLightInfo(light);
}

void DevicePage::ShowAudioLightInfo(const AudioLightInfo& audio) {
  if (lightEditor_->Present()) lightEditor_->Audio().SetAudioLightInfo(audio);
}

}  // namespace tr40::ui

namespace tr40::ui {

void DevicePage::SelectPageTab(int page) {
  // A page number SelectPage does not know gives no tab name, and then every tab ends up
  // unselected below.
  const std::optional<std::string_view> chosen = SelectPage(page);
  // Nothing changes unless the page has all nine tabs.
  for (std::string_view tab : kPageTabs) {
    // A single missing tab returns before any tab has been changed.
    if (!view_->HasControl(tab)) return;
  }
  for (std::string_view tab : kPageTabs) view_->SetSelected(tab, chosen && tab == *chosen);
}

}  // namespace tr40::ui
