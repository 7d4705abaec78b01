#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <map>

class QWidget;

namespace tr40::ui {

// The skin's own control classes: a class name in a layout file → a creator.
// Layouts name them as custom widgets ("DeviceKeyButton", "CircleProgress",
// "DeviceProfileUI", ...); the loader asks here before it falls back to Qt's
// own classes.
class ControlFactory {
 public:
  using Creator = std::function<QWidget*(QWidget* parent)>;

  // The factory with every class of the skin registered.
  static ControlFactory& Standard();

  void Register(const QString& className, Creator creator);
  bool Knows(const QString& className) const { return creators_.count(className) != 0; }
  // Null for a class that is not registered.
  QWidget* Create(const QString& className, QWidget* parent) const;
  // In the order they were registered.
  const QStringList& RegisteredNames() const { return order_; }

 private:
  std::map<QString, Creator> creators_;
  QStringList order_;
};

}  // namespace tr40::ui
