#include "ui/lib/control_tree.h"

namespace tr40::ui {

void ControlTree::Index(QWidget* root) {
  const auto add = [this](QWidget* widget) {
    const QString name = widget->objectName();
    // Qt names the layouts' own helper widgets with a leading "qt_".
    if (name.isEmpty() || name.startsWith(QLatin1String("qt_"))) return;
    if (controls_.contains(name) && controls_.value(name) != widget) {
      if (!duplicates_.contains(name)) duplicates_.push_back(name);
      return;
    }
    controls_.insert(name, widget);
  };
  add(root);
  for (QWidget* child : root->findChildren<QWidget*>()) add(child);
}

QWidget* ControlTree::Find(const QString& name) const { return controls_.value(name, nullptr); }

QWidget* ControlTree::Require(const QString& name) {
  QWidget* widget = Find(name);
  if (widget == nullptr && !missing_.contains(name)) missing_.push_back(name);
  return widget;
}

std::optional<int> FamilyIndex(const QString& name, const QString& prefix) {
  if (name.size() <= prefix.size() || !name.startsWith(prefix, Qt::CaseInsensitive)) return std::nullopt;
  bool ok = false;
  const QStringView rest = QStringView(name).mid(prefix.size());
  for (QChar c : rest) {
    if (!c.isDigit()) return std::nullopt;
  }
  const int index = rest.toInt(&ok);
  return ok ? std::optional<int>(index) : std::nullopt;
}

}  // namespace tr40::ui
