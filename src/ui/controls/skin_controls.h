#pragma once

namespace tr40::ui {

class ControlFactory;

// Registers every control class the skin's layouts may name: the program's
// own controls (under their skin names and their class names), the editors'
// containers built from layouts of their own, and the device pages.
void RegisterSkinControls(ControlFactory& factory);

// The skin names of the containers that are built from a layout file of
// their own, with that file: {"DeviceProfileUI", "XML\CustomControlXML\DeviceProfile.xml"}, ...
struct ContainerLayout {
  const char* className;
  const char* layout;
};
const ContainerLayout* ContainerLayouts(int* count);

}  // namespace tr40::ui
