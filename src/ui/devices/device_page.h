#pragma once

#include <QString>
#include <memory>
#include <string>

#include "ui/lib/qt_page_view.h"
#include "ui/profiles/profile_panel_view.h"

class QWidget;

namespace tr40::ui {

class DeviceIllustration;
class KeyEditorView;
class LightEditorView;
class MacroEditorView;
class RecoilEditorView;

// The settings page of one device, built from the device's page layout: the
// widgets, the model's view of them (QtPageView) and the profile panel. The
// device model drives it through the view; the window routes the user's
// actions on it.
class DevicePage : public PageEditors {
 public:
  // layoutFile as the device tables name it ("XML\DeviceXml\mousedevice.xml").
  // A layout that cannot be loaded gives a page that says so.
  explicit DevicePage(const std::string& layoutFile);
  ~DevicePage() override;
  DevicePage(const DevicePage&) = delete;
  DevicePage& operator=(const DevicePage&) = delete;

  bool Loaded() const { return loaded_; }
  const QString& LoadError() const { return error_; }
  // Owned by the page until the window takes it into its page stack.
  QWidget* Widget() const { return widget_; }
  QtPageView& View() { return *view_; }
  ProfilePanelView& Profiles() { return *profiles_; }
  DeviceIllustration* Illustration() const { return illustration_; }
  // The editors' views; each reports Present() false on a page without it.
  KeyEditorView& KeyEditor() { return *keyEditor_; }
  LightEditorView& LightEditor() { return *lightEditor_; }
  MacroEditorView& MacroEditor() { return *macroEditor_; }
  RecoilEditorView& RecoilEditor() { return *recoilEditor_; }

  // --- PageEditors ---
  void SetDeviceKind(int kind) override;
  void SetFolders(const std::filesystem::path& userFolder, const std::filesystem::path& defaultFolder) override;
  void SetLightModes(const std::vector<std::string>& names, const std::vector<bool>& visible, int brightnessMax,
                     int speedMax) override;
  void SetMacroNames(const std::vector<std::string>& names) override;
  void EditKey(const KeyAssignment& key) override;
  void ShowLightInfo(const LightInfo& light) override;
  void ShowAudioLightInfo(const AudioLightInfo& audio) override;
  // The texts of the page in the current language.
  void Retranslate();
  // Marks the page tab of editor page n (1 to 9) as the chosen one.
  void SelectPageTab(int page);

 private:
  QWidget* widget_ = nullptr;
  bool loaded_ = false;
  QString error_;
  DeviceIllustration* illustration_ = nullptr;
  std::unique_ptr<QtPageView> view_;
  std::unique_ptr<ProfilePanelView> profiles_;
  std::unique_ptr<KeyEditorView> keyEditor_;
  std::unique_ptr<LightEditorView> lightEditor_;
  std::unique_ptr<MacroEditorView> macroEditor_;
  std::unique_ptr<RecoilEditorView> recoilEditor_;
};

}  // namespace tr40::ui
