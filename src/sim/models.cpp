#include "sim/models.h"

#include <algorithm>
#include <array>

#include "core/link/command_frame.h"

namespace tr40::sim {
namespace {

template <size_t... N>
constexpr auto Concat(const std::array<uint8_t, N>&... parts) {
  std::array<uint8_t, (N + ...)> out{};
  size_t pos = 0;
  ((std::copy(parts.begin(), parts.end(), out.begin() + static_cast<std::ptrdiff_t>(pos)), pos += N), ...);
  return out;
}

// Descriptors are laid out one item group per line.
// clang-format off

// Ordinary collections that sit beside the two the program uses, so that
// collection numbering and report-id filtering have something to skip.

// Five buttons, 16-bit X and Y, 8-bit wheel: 7-byte input report.
constexpr auto MouseCollection(uint8_t reportId) {
  return std::to_array<uint8_t>({
      0x05, 0x01, 0x09, 0x02, 0xA1, 0x01, 0x85, reportId,  // Generic Desktop / Mouse, application
      0x09, 0x01, 0xA1, 0x00,                              // Pointer, physical
      0x05, 0x09, 0x19, 0x01, 0x29, 0x05,                  // Buttons 1..5
      0x15, 0x00, 0x25, 0x01, 0x75, 0x01, 0x95, 0x05, 0x81, 0x02,
      0x75, 0x03, 0x95, 0x01, 0x81, 0x01,                  // padding
      0x05, 0x01, 0x09, 0x30, 0x09, 0x31,                  // X, Y
      0x16, 0x01, 0x80, 0x26, 0xFF, 0x7F, 0x75, 0x10, 0x95, 0x02, 0x81, 0x06,
      0x09, 0x38,                                          // wheel
      0x15, 0x81, 0x25, 0x7F, 0x75, 0x08, 0x95, 0x01, 0x81, 0x06,
      0xC0, 0xC0,
  });
}

// Boot-style keyboard: 9-byte input (modifiers, reserved, six keys), 2-byte LED output.
constexpr auto KeyboardCollection(uint8_t reportId) {
  return std::to_array<uint8_t>({
      0x05, 0x01, 0x09, 0x06, 0xA1, 0x01, 0x85, reportId,  // Generic Desktop / Keyboard, application
      0x05, 0x07, 0x19, 0xE0, 0x29, 0xE7,                  // modifier keys
      0x15, 0x00, 0x25, 0x01, 0x75, 0x01, 0x95, 0x08, 0x81, 0x02,
      0x75, 0x08, 0x95, 0x01, 0x81, 0x01,                  // reserved byte
      0x05, 0x08, 0x19, 0x01, 0x29, 0x05,                  // LEDs
      0x75, 0x01, 0x95, 0x05, 0x91, 0x02,
      0x75, 0x03, 0x95, 0x01, 0x91, 0x01,                  // padding
      0x05, 0x07, 0x19, 0x00, 0x2A, 0xFF, 0x00,            // key array
      0x15, 0x00, 0x26, 0xFF, 0x00, 0x75, 0x08, 0x95, 0x06, 0x81, 0x00,
      0xC0,
  });
}

// Power, sleep, wake: 2-byte input report.
constexpr auto SystemControlCollection(uint8_t reportId) {
  return std::to_array<uint8_t>({
      0x05, 0x01, 0x09, 0x80, 0xA1, 0x01, 0x85, reportId,  // Generic Desktop / System Control, application
      0x19, 0x81, 0x29, 0x83,
      0x15, 0x00, 0x25, 0x01, 0x75, 0x01, 0x95, 0x03, 0x81, 0x02,
      0x95, 0x05, 0x81, 0x01,                              // padding
      0xC0,
  });
}

// The device's notifications: one 16-bit code, 3-byte input report with its id.
constexpr auto NotificationCollection() {
  return std::to_array<uint8_t>({
      0x05, 0x0C, 0x09, 0x01, 0xA1, 0x01, 0x85, kNotificationReportId,  // Consumer / Consumer Control
      0x19, 0x00, 0x2A, 0xFF, 0xFF,
      0x15, 0x00, 0x27, 0xFF, 0xFF, 0x00, 0x00, 0x75, 0x10, 0x95, 0x01, 0x81, 0x00,
      0xC0,
  });
}

// 63 data bytes each way after the report id: the command frames.
constexpr auto CommandReports() {
  return std::to_array<uint8_t>({
      0x85, kCommandReportId,
      0x06, 0x1C, 0xFF, 0x09, 0x01,  // vendor usages for the data bytes
      0x15, 0x00, 0x26, 0xFF, 0x00, 0x75, 0x08, 0x95, 0x3F, 0x81, 0x02,
      0x09, 0x02, 0x91, 0x02,
      0xC0,
  });
}

// clang-format on

constexpr auto ConfigurationCollection() {
  return Concat(std::to_array<uint8_t>({0x06, 0x1C, 0xFF, 0x09, 0x92, 0xA1, 0x01}), CommandReports());
}

// The headset speaks the command frames through a consumer-control collection.
constexpr auto HeadsetCollection() {
  return Concat(std::to_array<uint8_t>({0x05, 0x0C, 0x09, 0x01, 0xA1, 0x01}), CommandReports());
}

constexpr auto kMouseInterface0 =
    Concat(MouseCollection(0x01), KeyboardCollection(0x02), NotificationCollection(), SystemControlCollection(0x05));
constexpr auto kMouseInterface1 = Concat(KeyboardCollection(0x02), ConfigurationCollection());
constexpr auto kBoardInterface0 =
    Concat(KeyboardCollection(0x02), MouseCollection(0x01), NotificationCollection(), SystemControlCollection(0x05));
constexpr auto kBoardInterface1 =
    Concat(KeyboardCollection(0x06), MouseCollection(0x01), SystemControlCollection(0x05), ConfigurationCollection());
constexpr auto kHeadsetInterface3 = HeadsetCollection();

// interface, descriptor, collections, configuration collection, notification collection
const std::array<SimInterface, 2> kMouseInterfaces = {{
    {0, kMouseInterface0, 4, 0, 3},
    {1, kMouseInterface1, 2, 2, 0},
}};
// The keyboard and the mouse pad share one interface layout.
const std::array<SimInterface, 2> kBoardInterfaces = {{
    {0, kBoardInterface0, 4, 0, 3},
    {1, kBoardInterface1, 4, 4, 0},
}};
const std::array<SimInterface, 1> kHeadsetInterfaces = {{
    {3, kHeadsetInterface3, 1, 1, 0},
}};

struct ModelRow {
  Model model;
  std::string_view name;
  bool receiver;
  UsbIdentity cable;
  UsbIdentity wireless;
};

constexpr std::array<ModelRow, 4> kModels = {{
    {Model::Mouse, "mouse", true, {0x320F, 0x22A4}, {0x320F, 0x226F}},
    {Model::Keyboard, "keyboard", true, {0x320F, 0x0000}, {0x320F, 0x0000}},
    {Model::Pad, "pad", false, {0x320F, 0x1004}, {}},
    {Model::Headset, "headset", false, {0x0C76, 0x1630}, {}},
}};

const ModelRow& RowOf(Model model) {
  return *std::find_if(kModels.begin(), kModels.end(), [model](const ModelRow& row) { return row.model == model; });
}

}  // namespace

std::string_view ModelName(Model model) { return RowOf(model).name; }

std::optional<Model> ParseModelName(std::string_view name) {
  for (const ModelRow& row : kModels) {
    if (row.name == name) return row.model;
  }
  return std::nullopt;
}

std::string_view PathName(PathKind path) { return path == PathKind::Cable ? "cable" : "receiver"; }

std::optional<PathKind> ParsePathName(std::string_view name) {
  if (name == "cable") return PathKind::Cable;
  if (name == "receiver") return PathKind::Receiver;
  return std::nullopt;
}

bool SupportsReceiver(Model model) { return RowOf(model).receiver; }

UsbIdentity IdentityOf(Model model, PathKind path) {
  const ModelRow& row = RowOf(model);
  return path == PathKind::Receiver && row.receiver ? row.wireless : row.cable;
}

std::span<const SimInterface> InterfacesOf(Model model) {
  switch (model) {
    case Model::Mouse:
      return kMouseInterfaces;
    case Model::Keyboard:
    case Model::Pad:
      return kBoardInterfaces;
    case Model::Headset:
      break;
  }
  return kHeadsetInterfaces;
}

const SimInterface* FindInterface(Model model, uint8_t number) {
  for (const SimInterface& iface : InterfacesOf(model)) {
    if (iface.number == number) return &iface;
  }
  return nullptr;
}

const SimInterface& ConfigurationInterface(Model model) {
  const auto interfaces = InterfacesOf(model);
  return *std::find_if(interfaces.begin(), interfaces.end(),
                       [](const SimInterface& iface) { return iface.configurationCollection != 0; });
}

const SimInterface* NotificationInterface(Model model) {
  for (const SimInterface& iface : InterfacesOf(model)) {
    if (iface.notificationCollection != 0) return &iface;
  }
  return nullptr;
}

}  // namespace tr40::sim
