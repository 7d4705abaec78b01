#include "ui/lib/control_factory.h"

#include <QWidget>

#include "ui/controls/skin_controls.h"

namespace tr40::ui {

ControlFactory& ControlFactory::Standard() {
  static ControlFactory factory = [] {
    ControlFactory made;
    RegisterSkinControls(made);
    return made;
  }();
  return factory;
}

void ControlFactory::Register(const QString& className, Creator creator) {
  if (!Knows(className)) order_.push_back(className);
  creators_[className] = std::move(creator);
}

QWidget* ControlFactory::Create(const QString& className, QWidget* parent) const {
  auto it = creators_.find(className);
  return it == creators_.end() ? nullptr : it->second(parent);
}

}  // namespace tr40::ui
