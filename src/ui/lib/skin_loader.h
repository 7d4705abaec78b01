#pragma once

#include <QString>
#include <QUiLoader>

namespace tr40::ui {

class ControlFactory;

// Builds widget trees from the skin's layout files. Classes of the control
// factory are created by it; Qt's own classes by QUiLoader.
class SkinLoader : public QUiLoader {
 public:
  explicit SkinLoader(const ControlFactory& factory);

  // Loads the layout named as the program names it ("XML_MAIN",
  // "XML\CustomControlXML\DeviceProfile.xml", "setwnd.xml"). Null, with
  // LastError() saying why, when the file is missing or not a layout.
  QWidget* LoadLayout(const QString& layoutName, QWidget* parent = nullptr);
  // The same for a file path.
  QWidget* LoadFile(const QString& path, QWidget* parent = nullptr);
  const QString& LastError() const { return error_; }

  QWidget* createWidget(const QString& className, QWidget* parent, const QString& name) override;

 private:
  const ControlFactory& factory_;
  QString error_;
};

// Loads a layout with the standard factory and reports a failure on stderr
// and the debug channel. Null on failure.
QWidget* LoadSkinLayout(const QString& layoutName, QWidget* parent = nullptr, QString* error = nullptr);

}  // namespace tr40::ui
