/*
 * Resolves the skin folder, and layout names and relative paths to files inside it.
 */
#include "ui/lib/skin_paths.h"

#include <QDir>
#include <QFileInfo>

#include "core/app/folders.h"

namespace tr40::ui {

QString SkinFolder() {
  const QString installed = QString::fromStdString((ProgramDataFolder() / "skin").string());
  // Checked on every call, so a data folder that appears later is used from then on.
  if (QFileInfo(installed).isDir()) return installed;
  return QStringLiteral(TR40_SOURCE_SKIN_DIR);
}

QString LayoutPath(const QString& layoutName) {
  QString name = layoutName;
  if (name == QLatin1String("XML_MAIN")) name = QStringLiteral("main.xml");
  if (name == QLatin1String("XML_MSG")) name = QStringLiteral("msg.xml");
  name.replace(QLatin1Char('\\'), QLatin1Char('/'));
  // Example: "XML\DeviceXml\mousedevice.xml" becomes "XML/DeviceXml/mousedevice", then ".ui" is
  // appended.
  if (name.endsWith(QLatin1String(".xml"), Qt::CaseInsensitive)) name.chop(4);
  if (!name.endsWith(QLatin1String(".ui"))) name += QLatin1String(".ui");
  return SkinFile(name);
}

QString SkinFile(const QString& relative) {
  if (QDir::isAbsolutePath(relative)) return relative;
  return QDir(SkinFolder()).filePath(relative);
}

}  // namespace tr40::ui
