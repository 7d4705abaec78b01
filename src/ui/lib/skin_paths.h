#pragma once

#include <QString>

namespace tr40::ui {

// The skin folder: "<program data>/skin" when the data folder carries one
// (installed, or TR40_DATA_DIR), else the source tree's skin of a build tree.
QString SkinFolder();

// The file of a layout named as the device tables and the windows name it:
// "XML\DeviceXml\mousedevice.xml" is "<skin>/XML/DeviceXml/mousedevice.ui";
// the resource ids "XML_MAIN" and "XML_MSG" are "main.ui" and "msg.ui"; a
// plain "setwnd.xml" is "setwnd.ui".
QString LayoutPath(const QString& layoutName);

// A path inside the skin folder ("common/background.png" → absolute); an
// absolute path is returned as it is.
QString SkinFile(const QString& relative);

}  // namespace tr40::ui
