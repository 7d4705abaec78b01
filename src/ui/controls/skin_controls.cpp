/*
 * Fills a ControlFactory with the names the skin's layouts use. Most names are registered twice,
 * under a skin name and a class name, with the same creator. The kContainers entries get creators
 * that build a widget whose content comes from its own layout file, read by a fresh SkinLoader
 * each time one is created. ContainerLayouts hands out the same table along with its length.
 */
#include "ui/controls/skin_controls.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>
#include <QWidget>

#include "core/app/log.h"
#include "ui/controls/audio_level_graph.h"
#include "ui/controls/circle_progress.h"
#include "ui/controls/colour_palette.h"
#include "ui/controls/colour_swatch.h"
#include "ui/controls/device_illustration.h"
#include "ui/controls/device_key_button.h"
#include "ui/controls/recoil_graph.h"
#include "ui/controls/select_panel.h"
#include "ui/lib/control_factory.h"
#include "ui/lib/skin_loader.h"

namespace tr40::ui {
namespace {

// Each entry pairs the name a layout uses with the path of the layout that fills it. The table is
// registered last in RegisterSkinControls and is also returned by ContainerLayouts.
constexpr ContainerLayout kContainers[] = {
    {"DeviceProfileUI", "XML\\CustomControlXML\\DeviceProfile.xml"},
    {"LightSetControlUI", "XML\\CustomControlXML\\LightControl.xml"},
    {"Voice6533SetControlUI", "XML\\CustomControlXML\\Voice6533Control.xml"},
    {"MagicSetControlUI", "XML\\CustomControlXML\\MagicControl.xml"},
    {"KeySetControlUI", "XML\\CustomControlXML\\KeySetControl.xml"},
    {"MacroSetControlUI", "XML\\CustomControlXML\\MacroControl.xml"},
    {"ShootKeySetControlUI", "XML\\CustomControlXML\\ShootControl.xml"},
    {"VirtualSetControlUI", "XML\\CustomControlXML\\VirtualSet.xml"},
};

// A container whose content is its own layout file. A missing file leaves
// it empty: the skin does without that editor, and the loader's error says
// which file it looked for.
QWidget* BuildContainer(const char* layout, QWidget* parent) {
  auto* container = new QWidget(parent);
  auto* box = new QVBoxLayout(container);
  // No margins, so the loaded content fills the container edge to edge.
  box->setContentsMargins(0, 0, 0, 0);
  // Each container gets its own loader, so LastError below is this layout's error.
  SkinLoader loader(ControlFactory::Standard());
  if (QWidget* content = loader.LoadLayout(QString::fromLatin1(layout), container)) {
    box->addWidget(content);
  } else {
    DebugLine(loader.LastError().toStdString());
  }
  return container;
}

template <class Widget>
ControlFactory::Creator Make() {
  return [](QWidget* parent) -> QWidget* { return new Widget(parent); };
}

}  // namespace

const ContainerLayout* ContainerLayouts(int* count) {
  *count = static_cast<int>(std::size(kContainers));
  return kContainers;
}

void RegisterSkinControls(ControlFactory& factory) {
  // The program's own controls, by skin name and by class name.
  const auto both = [&](const char* skinName, const char* className, ControlFactory::Creator creator) {
    factory.Register(QString::fromLatin1(skinName), creator);
    factory.Register(QString::fromLatin1(className), std::move(creator));
  };
  both("CircleProgress", "CCircleProgressUI", Make<CircleProgress>());
  // Several names map to a plain QWidget or QPushButton: a layout naming them still loads and gets
  // an ordinary widget of that type.
  both("ChartView", "CChartViewUI", Make<QWidget>());
  both("Wnd", "CWndUI", Make<QWidget>());
  both("SelectPanel", "CSelectPanelUI", Make<SelectPanel>());
  both("DeviceKeyButton", "CDeviceKeyButtonUI", Make<DeviceKeyButton>());
  both("CloudShareListItemUI", "CCloudShareListItemUI", Make<QWidget>());
  both("UpdateInfoListItem", "CUpdateInfoListItemUI", Make<QWidget>());
  both("DeviceOption", "CDeviceOptionUI", Make<QWidget>());
  both("MpDevicePower", "CMpDevicePowerUI", Make<QWidget>());
  both("ComboEditContainerElement", "CComboEditContainerElementUI", Make<QWidget>());
  both("HandImgButton", "CHandImgButtonUI", Make<QPushButton>());
  both("HandImgSelectButton", "CHandImgSelectButtonUI", Make<QPushButton>());
  both("RedioMacroButton", "CRedioMacroButtonUI", Make<QPushButton>());
  both("AudioRecord", "CAudioRecordUI", Make<AudioLevelGraph>());
  // The editors: their views come with their own layouts.
  both("LightControl", "CLightControlUI", Make<QWidget>());
  both("MacroControl", "CMacroControlUI", Make<QWidget>());
  both("KeySetControl", "CKeySetControlUI", Make<QWidget>());
  both("DeviceProfile", "CDeviceProfileUI", Make<QWidget>());
  both("ShootControl", "CShootControlUI", Make<QWidget>());
  both("MagicControl", "CMagicControlUI", Make<QWidget>());
  both("Voice6533Control", "CVoice6533ControlUI", Make<QWidget>());
  // Device pages: the window fills them from the device's page layout.
  both("BrenvikUSBDevice", "CBrenvikUSBDevice", Make<QWidget>());
  both("BrenvikMouseDevice", "CBrenvikMouseDevice", Make<QWidget>());
  both("BrenvikKeyboardDevice", "CBrenvikKeyboardDevice", Make<QWidget>());
  both("BrenvikMousePadDevice", "CBrenvikMousePadDevice", Make<QWidget>());
  both("BrenvikRA6533Device", "CBrenvikRA6533Device", Make<QWidget>());
  // Controls of this skin.
  factory.Register(QStringLiteral("ColourSwatch"), Make<ColourSwatch>());
  factory.Register(QStringLiteral("ColourPalette"), Make<ColourPalette>());
  factory.Register(QStringLiteral("DeviceIllustration"), Make<DeviceIllustration>());
  factory.Register(QStringLiteral("RecoilGraph"), Make<RecoilGraph>());
  for (const ContainerLayout& container : kContainers) {
    const char* layout = container.layout;
    factory.Register(QString::fromLatin1(container.className),
                     [layout](QWidget* parent) { return BuildContainer(layout, parent); });
  }
}

}  // namespace tr40::ui
