#pragma once

#include <QHash>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <optional>

namespace tr40::ui {

// The controls of a layout by name, looked up once when the layout is
// built. A name the layout lacks is answered with null, and Missing lists
// the names asked for that were not there, so a test can fail on them.
class ControlTree {
 public:
  ControlTree() = default;
  explicit ControlTree(QWidget* root) { Index(root); }

  // (Re)reads the names of a tree; later trees add to earlier ones.
  void Index(QWidget* root);

  QWidget* Find(const QString& name) const;
  template <class Widget>
  Widget* Find(const QString& name) const {
    return qobject_cast<Widget*>(Find(name));
  }
  // Like Find, but remembers a missing name.
  QWidget* Require(const QString& name);
  template <class Widget>
  Widget* Require(const QString& name) {
    return qobject_cast<Widget*>(Require(name));
  }

  const QStringList& Missing() const { return missing_; }
  // Names that more than one control of the indexed trees carries.
  const QStringList& Duplicates() const { return duplicates_; }

 private:
  QHash<QString, QWidget*> controls_;
  QStringList missing_;
  QStringList duplicates_;
};

// A control name of a family: a known prefix (matched ignoring case) and
// the decimal number after it ("DPI_slider_3" → 3). None when the name is
// not of that family or the rest is not a number.
std::optional<int> FamilyIndex(const QString& name, const QString& prefix);

}  // namespace tr40::ui
