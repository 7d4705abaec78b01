#include "ui/lib/skin_loader.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QIcon>
#include <QLabel>
#include <QWidget>
#include <QXmlStreamReader>
#include <cstdio>

#include "core/app/log.h"
#include "ui/lib/control_factory.h"
#include "ui/lib/layout_colours.h"
#include "ui/lib/skin_paths.h"

namespace tr40::ui {
namespace {

// What a layout file cannot say in Qt's own terms, it says in properties:
// iconFile="icons/close.svg" (a skin picture for a button or label),
// itemData="1,2,5" (the user data of a combo's items, in order) and
// colour="#FFFF0000" (a colour swatch's colour).
void ApplySkinProperties(QWidget* root) {
  ApplyLayoutColours(root);
  QList<QWidget*> widgets = root->findChildren<QWidget*>();
  widgets.prepend(root);
  for (QWidget* widget : widgets) {
    const QString icon = widget->property("iconFile").toString();
    if (!icon.isEmpty()) {
      if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
        button->setIcon(QIcon(SkinFile(icon)));
      } else if (auto* label = qobject_cast<QLabel*>(widget)) {
        const QSize size = label->minimumSize().isEmpty() ? QSize(24, 24) : label->minimumSize();
        label->setPixmap(QIcon(SkinFile(icon)).pixmap(size));
      }
    }
    const QString data = widget->property("itemData").toString();
    if (auto* combo = qobject_cast<QComboBox*>(widget); combo != nullptr && !data.isEmpty()) {
      const QStringList values = data.split(QLatin1Char(','));
      for (int i = 0; i < combo->count() && i < values.size(); ++i) combo->setItemData(i, values[i].trimmed());
    }
  }
}

// The deepest element nesting a layout file may have; the skin's own stay below 60.
constexpr int kMaxNesting = 200;

bool NestingWithin(QFile& file, int limit) {
  QXmlStreamReader xml(&file);
  int depth = 0;
  while (!xml.atEnd()) {
    const QXmlStreamReader::TokenType token = xml.readNext();
    if (token == QXmlStreamReader::StartElement && ++depth > limit) return false;
    if (token == QXmlStreamReader::EndElement) --depth;
  }
  return true;
}

}  // namespace

SkinLoader::SkinLoader(const ControlFactory& factory) : factory_(factory) { setWorkingDirectory(QDir(SkinFolder())); }

QWidget* SkinLoader::LoadLayout(const QString& layoutName, QWidget* parent) {
  return LoadFile(LayoutPath(layoutName), parent);
}

QWidget* SkinLoader::LoadFile(const QString& path, QWidget* parent) {
  error_.clear();
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    error_ = QStringLiteral("layout %1: %2").arg(path, file.errorString());
    return nullptr;
  }
  // QUiLoader accepts any XML and builds nothing from a foreign document;
  // a layout must at least say it is one.
  const QByteArray head = file.peek(512);
  if (!head.contains("<ui")) {
    error_ = QStringLiteral("layout %1: not a layout file").arg(path);
    return nullptr;
  }
  // Qt builds and later paints a widget tree by recursion: a layout nested
  // deeper than any real one could exhaust the stack.
  if (!NestingWithin(file, kMaxNesting)) {
    error_ = QStringLiteral("layout %1: nested deeper than %2 levels").arg(path).arg(kMaxNesting);
    return nullptr;
  }
  file.seek(0);
  QWidget* widget = load(&file, parent);
  if (widget == nullptr) {
    error_ = QStringLiteral("layout %1: %2").arg(path, errorString());
    return nullptr;
  }
  ApplySkinProperties(widget);
  return widget;
}

QWidget* SkinLoader::createWidget(const QString& className, QWidget* parent, const QString& name) {
  if (factory_.Knows(className)) {
    QWidget* widget = factory_.Create(className, parent);
    if (widget != nullptr) {
      widget->setObjectName(name);
      return widget;
    }
  }
  return QUiLoader::createWidget(className, parent, name);
}

QWidget* LoadSkinLayout(const QString& layoutName, QWidget* parent, QString* error) {
  SkinLoader loader(ControlFactory::Standard());
  QWidget* widget = loader.LoadLayout(layoutName, parent);
  if (widget == nullptr) {
    const QByteArray text = loader.LastError().toUtf8();
    std::fprintf(stderr, "tr40-maxi: %s\n", text.constData());
    DebugLine(text.toStdString());
    if (error != nullptr) *error = loader.LastError();
  }
  return widget;
}

}  // namespace tr40::ui
