#pragma once

#include <QString>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>

#include "ui/lib/skin_dialog.h"

namespace tr40::ui {

// What the skin chooser hands the main window: a background colour, or a
// background image (a skin-relative path or a file path).
struct SkinChangedParam {
  bool colourFlag = false;
  uint32_t colour = 0;  // ARGB
  QString image;
};

// The skin chooser over "skin.xml": a small popup under the main window's
// skin button with a page of pictures and a page of colours, the default
// and a picture of the user's own. Choices go to the receiver at once; a
// picture of the skin (or the default) is also written to "main.ini". It
// closes when it loses the focus, on Escape, or when the user picks a file.
class SkinChooser : public SkinDialog {
  Q_OBJECT
 public:
  using Receiver = std::function<void(const SkinChangedParam&)>;

  static constexpr const char* kDefaultImage = "common/background.png";

  SkinChooser(QWidget* owner, Receiver receiver, std::filesystem::path mainIni = DefaultMainIni());
  // "<user data>/main.ini".
  static std::filesystem::path DefaultMainIni();

  // Shows it with its top-right corner at the bottom-right corner of
  // `anchor`; it deletes itself when it closes.
  void Popup(QWidget* anchor);

 protected:
  void OnNotify(const Notification& notification) override;

 private:
  void Broadcast(const SkinChangedParam& param);
  void WriteMainIni(const char* flags, const QString& image) const;
  void ChooseOwnPicture();

  Receiver receiver_;
  std::filesystem::path mainIni_;
};

// The background picture "main.ini" keeps (a picture of the skin chosen
// before), or nothing when it keeps none or the default.
std::optional<SkinChangedParam> StoredBackground(const std::filesystem::path& mainIni = SkinChooser::DefaultMainIni());

// Gives the main window's "root" widget the background of `param`: a colour
// without picture, or the picture stretched over the whole widget. Only that
// widget changes; the skin's style sheet stays in force for everything else.
// False (and the background left as it was) for a picture that is no file.
bool ApplySkinChange(QWidget* root, const SkinChangedParam& param);

}  // namespace tr40::ui
