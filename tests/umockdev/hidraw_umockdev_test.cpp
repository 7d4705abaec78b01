// The hidraw backend under HidDevice, against a sysfs tree and device nodes
// played by umockdev. Run under umockdev-wrapper (ctest does).
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <umockdev.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "core/link/command_frame.h"
#include "core/link/device_link.h"
#include "core/link/hid_device.h"
#include "core/link/hidraw_backend.h"
#include "sim/firmware.h"

namespace tr40 {
namespace {

using Bytes = std::vector<uint8_t>;
using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

// Interface 0 of the simulated peripherals: mouse (id 1), system control
// (id 2) and the consumer collection that carries notifications (id 3).
const Bytes kNotificationInterface = {
    0x05, 0x01, 0x09, 0x02, 0xA1, 0x01,  // Generic Desktop / Mouse
    0x85, 0x01, 0x05, 0x09, 0x19, 0x01, 0x29, 0x05, 0x15, 0x00, 0x25, 0x01,
    0x75, 0x01, 0x95, 0x05, 0x81, 0x02, 0x75, 0x03, 0x95, 0x01, 0x81, 0x01,
    0x05, 0x01, 0x09, 0x30, 0x09, 0x31, 0x15, 0x81, 0x25, 0x7F, 0x75, 0x08, 0x95, 0x02, 0x81, 0x06,
    0xC0,
    0x05, 0x01, 0x09, 0x80, 0xA1, 0x01,  // Generic Desktop / System Control
    0x85, 0x02, 0x19, 0x81, 0x29, 0x83, 0x15, 0x00, 0x25, 0x01, 0x75, 0x01, 0x95, 0x03, 0x81, 0x02,
    0x95, 0x05, 0x81, 0x01,
    0xC0,
    0x05, 0x0C, 0x09, 0x01, 0xA1, 0x01,  // Consumer / Consumer Control
    0x85, 0x03, 0x19, 0x00, 0x2A, 0xFF, 0xFF, 0x15, 0x00, 0x27, 0xFF, 0xFF, 0x00, 0x00,
    0x75, 0x10, 0x95, 0x01, 0x81, 0x00,
    0xC0,
};

// Interface 1: a keyboard (id 1) and the vendor collection of the command
// protocol (usage page 0xFF1C, usage 0x92, id 4, 63 bytes each way).
const Bytes kConfigurationInterface = {
    0x05, 0x01, 0x09, 0x06, 0xA1, 0x01,  // Generic Desktop / Keyboard
    0x85, 0x01, 0x05, 0x07, 0x19, 0xE0, 0x29, 0xE7, 0x15, 0x00, 0x25, 0x01,
    0x75, 0x01, 0x95, 0x08, 0x81, 0x02, 0x75, 0x08, 0x95, 0x01, 0x81, 0x01,
    0x19, 0x00, 0x29, 0xFF, 0x26, 0xFF, 0x00, 0x75, 0x08, 0x95, 0x06, 0x81, 0x00,
    0xC0,
    0x06, 0x1C, 0xFF, 0x09, 0x92, 0xA1, 0x01,  // vendor collection
    0x85, 0x04, 0x15, 0x00, 0x26, 0xFF, 0x00, 0x75, 0x08, 0x95, 0x3F,
    0x09, 0x01, 0x81, 0x02, 0x09, 0x01, 0x91, 0x02,
    0xC0,
};

// The headset speaks the command protocol on its one consumer collection.
const Bytes kHeadsetInterface = {
    0x05, 0x0C, 0x09, 0x01, 0xA1, 0x01, 0x85, 0x04, 0x15, 0x00, 0x26, 0xFF, 0x00,
    0x75, 0x08, 0x95, 0x3F, 0x09, 0x01, 0x81, 0x02, 0x09, 0x01, 0x91, 0x02, 0xC0,
};

// Report ids spread over collections and kinds: a keyboard (input 1, LED
// output 2), a vendor collection with output report 3 alone, and a consumer
// collection whose input report is 2.
const Bytes kMixedKindsInterface = {
    0x05, 0x01, 0x09, 0x06, 0xA1, 0x01, 0x85, 0x01,  // Generic Desktop / Keyboard
    0x05, 0x07, 0x19, 0xE0, 0x29, 0xE7, 0x15, 0x00, 0x25, 0x01, 0x75, 0x01, 0x95, 0x08, 0x81, 0x02,
    0x85, 0x02, 0x05, 0x08, 0x19, 0x01, 0x29, 0x05, 0x75, 0x01, 0x95, 0x05, 0x91, 0x02,
    0x75, 0x03, 0x95, 0x01, 0x91, 0x01,
    0xC0,
    0x06, 0x00, 0xFF, 0x09, 0x01, 0xA1, 0x01, 0x85, 0x03,  // vendor, output only
    0x15, 0x00, 0x26, 0xFF, 0x00, 0x75, 0x08, 0x95, 0x07, 0x09, 0x01, 0x91, 0x02,
    0xC0,
    0x05, 0x0C, 0x09, 0x01, 0xA1, 0x01, 0x85, 0x02,  // Consumer / Consumer Control
    0x19, 0x00, 0x2A, 0xFF, 0x00, 0x15, 0x00, 0x26, 0xFF, 0x00, 0x75, 0x08, 0x95, 0x01, 0x81, 0x00,
    0xC0,
};

// A Bluetooth keyboard-like device: one collection, no report ids.
const Bytes kBluetoothInterface = {
    0x05, 0x01, 0x09, 0x06, 0xA1, 0x01, 0x05, 0x07, 0x19, 0xE0, 0x29, 0xE7,
    0x15, 0x00, 0x25, 0x01, 0x75, 0x01, 0x95, 0x08, 0x81, 0x02, 0xC0,
};

std::string Hex(const Bytes& bytes) {
  std::string text;
  char digits[3];
  for (uint8_t b : bytes) {
    std::snprintf(digits, sizeof digits, "%02x", b);
    text += digits;
  }
  return text;
}

std::string Hex4(unsigned value) {
  char text[16];
  std::snprintf(text, sizeof text, "%04x", value);
  return text;
}

struct FakeInterface {
  uint8_t number;
  Bytes descriptor;
};

struct FakeUsbDevice {
  uint16_t vendorId, productId, bcdDevice;
  std::vector<FakeInterface> interfaces;
};

// Builds the sysfs records of umockdev (device first, then its parents):
// usb device → usb interface → hid device → hidraw node.
class SysfsBuilder {
 public:
  // Returns the devnode of each interface.
  std::vector<std::string> AddUsb(const FakeUsbDevice& usb) {
    const std::string usbPath = "/devices/pci0000:00/0000:00:14.0/usb1/1-" + std::to_string(++port_);
    text_ += "P: " + usbPath + "\nE: SUBSYSTEM=usb\nE: DEVTYPE=usb_device\nA: idVendor=" + Hex4(usb.vendorId) +
             "\nA: idProduct=" + Hex4(usb.productId) + "\nA: bcdDevice=" + Hex4(usb.bcdDevice) + "\n\n";
    std::vector<std::string> devnodes;
    for (const FakeInterface& intf : usb.interfaces) {
      const std::string intfPath = usbPath + "/1-" + std::to_string(port_) + ":1." + std::to_string(intf.number);
      text_ += "P: " + intfPath + "\nE: SUBSYSTEM=usb\nE: DEVTYPE=usb_interface\nA: bInterfaceNumber=0" +
               std::to_string(intf.number) + "\n\n";
      devnodes.push_back(AddHid(intfPath, 0x0003, usb.vendorId, usb.productId, intf.descriptor));
    }
    return devnodes;
  }

  // A HID device below parent; returns its devnode.
  std::string AddHid(const std::string& parent, unsigned bus, uint16_t vendorId, uint16_t productId,
                     const Bytes& descriptor) {
    char hidName[64];
    std::snprintf(hidName, sizeof hidName, "%04X:%04X:%04X.%04X", bus, vendorId, productId, ++sequence_);
    char hidId[64];
    std::snprintf(hidId, sizeof hidId, "%04X:%08X:%08X", bus, vendorId, productId);
    const std::string hidPath = parent + "/" + hidName;
    const std::string node = "hidraw" + std::to_string(hidraw_++);
    syspaths_["/dev/" + node] = "/sys" + hidPath + "/hidraw/" + node;
    text_ += "P: " + hidPath + "/hidraw/" + node + "\nN: " + node + "\nE: SUBSYSTEM=hidraw\nE: DEVNAME=/dev/" + node +
             "\n\n";
    text_ += "P: " + hidPath + "\nE: SUBSYSTEM=hid\nE: HID_ID=" + hidId + "\nH: report_descriptor=" +
             Hex(descriptor) + "\n\n";
    return "/dev/" + node;
  }

  void AddRecord(const std::string& path, const std::string& lines) { text_ += "P: " + path + "\n" + lines + "\n"; }

  const std::string& text() const { return text_; }
  // The sysfs path of a hidraw node.
  const std::string& SyspathOf(const std::string& devnode) const { return syspaths_.at(devnode); }

 private:
  std::string text_;
  int port_ = 0;
  unsigned sequence_ = 0;
  int hidraw_ = 0;
  std::map<std::string, std::string> syspaths_;
};

// Plays the device on the other end of a node: each 64-byte request goes to
// the simulator's firmware, and its answer, if any, comes back.
class FirmwareResponder {
 public:
  FirmwareResponder(int peer, sim::DeviceFirmware firmware)
      : peer_(peer), firmware_(std::move(firmware)), stop_(::eventfd(0, EFD_CLOEXEC)), thread_([this] { Run(); }) {}
  ~FirmwareResponder() {
    const uint64_t one = 1;
    EXPECT_EQ(::write(stop_, &one, sizeof one), static_cast<ssize_t>(sizeof one));
    thread_.join();
    ::close(stop_);
  }
  FirmwareResponder(const FirmwareResponder&) = delete;
  FirmwareResponder& operator=(const FirmwareResponder&) = delete;

  int requests() const { return requests_.load(); }

 private:
  void Run() {
    std::array<uint8_t, 64> request{};
    size_t have = 0;
    for (;;) {
      pollfd fds[2] = {{peer_, POLLIN, 0}, {stop_, POLLIN, 0}};
      if (::poll(fds, 2, -1) < 0 || fds[1].revents != 0) return;
      const ssize_t n = ::read(peer_, request.data() + have, request.size() - have);
      if (n <= 0) return;
      have += static_cast<size_t>(n);
      if (have < request.size()) continue;  // the node is a byte stream here
      have = 0;
      const auto answer = firmware_.HandleRequest(sim::PathKind::Cable, request);
      ++requests_;  // before the answer, which the test may see at once
      if (answer && ::write(peer_, answer->data(), answer->size()) != static_cast<ssize_t>(answer->size())) return;
    }
  }

  int peer_;
  sim::DeviceFirmware firmware_;  // only the responder's thread touches it once running
  int stop_;
  std::atomic<int> requests_{0};
  std::thread thread_;
};

std::string PathOf(const std::string& devnode, const char* tags) { return devnode + tags; }

class HidrawUmockdev : public ::testing::Test {
 protected:
  void SetUp() override {
    // umockdev_in_mock_environment() looks at who provides open(), which the
    // sanitizer runtime does in a sanitizer build: ask the loader instead.
    const char* preload = std::getenv("LD_PRELOAD");
    ASSERT_TRUE(preload != nullptr && std::strstr(preload, "libumockdev-preload") != nullptr)
        << "run this test under umockdev-wrapper";
    testbed_ = umockdev_testbed_new();

    const FakeInterface notification{0, kNotificationInterface};
    const FakeInterface configuration{1, kConfigurationInterface};
    mouse_ = sysfs_.AddUsb({0x320F, 0x22A4, 0x0105, {notification, configuration}});
    receiver_ = sysfs_.AddUsb({0x320F, 0x226F, 0x0107, {notification, configuration}});
    keyboard_ = sysfs_.AddUsb({0x320F, 0x0000, 0x0105, {notification, configuration}});
    pad_ = sysfs_.AddUsb({0x320F, 0x1004, 0x0105, {notification, configuration}});
    headset_ = sysfs_.AddUsb({0x0C76, 0x1630, 0x0200, {{3, kHeadsetInterface}}});
    broken_ = sysfs_.AddUsb({0x1234, 0x5678, 0x0001, {{0, {0xA1, 0x01}}}});  // unclosed collection

    // A Bluetooth device behind a USB adapter: the adapter's ids and
    // interface number are not the device's.
    const std::string adapter = "/devices/pci0000:00/0000:00:14.0/usb1/1-9";
    sysfs_.AddRecord(adapter, "E: SUBSYSTEM=usb\nE: DEVTYPE=usb_device\nA: idVendor=8087\nA: idProduct=0029\n"
                              "A: bcdDevice=0001\n");
    sysfs_.AddRecord(adapter + "/1-9:1.1", "E: SUBSYSTEM=usb\nE: DEVTYPE=usb_interface\nA: bInterfaceNumber=01\n");
    sysfs_.AddRecord(adapter + "/1-9:1.1/bluetooth/hci0", "E: SUBSYSTEM=bluetooth\n");
    sysfs_.AddRecord(adapter + "/1-9:1.1/bluetooth/hci0/hci0:256", "E: SUBSYSTEM=bluetooth\n");
    bluetooth_ = sysfs_.AddHid(adapter + "/1-9:1.1/bluetooth/hci0/hci0:256", 0x0005, 0x046D, 0xB01A,
                               kBluetoothInterface);

    GError* error = nullptr;
    ASSERT_TRUE(umockdev_testbed_add_from_string(testbed_, sysfs_.text().c_str(), &error))
        << (error != nullptr ? error->message : "");
  }

  void TearDown() override {
    if (testbed_ != nullptr) g_object_unref(testbed_);
  }

  // A device plugged in after the test bed was set up; returns its devnodes.
  std::vector<std::string> AddUsbLater(const FakeUsbDevice& usb) {
    const size_t known = sysfs_.text().size();
    std::vector<std::string> devnodes = sysfs_.AddUsb(usb);
    GError* error = nullptr;
    EXPECT_TRUE(umockdev_testbed_add_from_string(testbed_, sysfs_.text().substr(known).c_str(), &error))
        << (error != nullptr ? error->message : "");
    return devnodes;
  }

  // Turns a node into a device that can be opened, read and written; returns
  // the other end.
  int Plug(const std::string& devnode) {
    UMockdevIoctlBase* handler = umockdev_ioctl_base_new();
    GError* error = nullptr;
    const bool attached = umockdev_testbed_attach_ioctl(testbed_, devnode.c_str(), handler, &error);
    g_object_unref(handler);
    EXPECT_TRUE(attached) << (error != nullptr ? error->message : "");
    return umockdev_testbed_get_dev_fd(testbed_, devnode.c_str());
  }

  static void Send(int peer, const Bytes& report) {
    ASSERT_EQ(::write(peer, report.data(), report.size()), static_cast<ssize_t>(report.size()));
  }

  // Waits until a report sent to the node can be read from it, without
  // taking it (the node is a byte stream, not a report queue, here).
  static void AwaitQueued(const std::string& devnode) {
    const int watcher = ::open(devnode.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(watcher, 0);
    pollfd fd{watcher, POLLIN, 0};
    EXPECT_EQ(::poll(&fd, 1, 2000), 1);
    ::close(watcher);
  }

  std::string ConfigurationPath() const { return PathOf(mouse_[1], "#vid_320f&pid_22a4&mi_01&col02"); }

  UMockdevTestbed* testbed_ = nullptr;
  SysfsBuilder sysfs_;
  HidrawBackend backend_;
  std::vector<std::string> mouse_, receiver_, keyboard_, pad_, headset_, broken_;
  std::string bluetooth_;
};

TEST_F(HidrawUmockdev, EnumerateListsEveryCollectionOfEveryInterface) {
  std::vector<std::string> expected;
  struct Usb {
    const std::vector<std::string>& nodes;
    const char* ids;
  };
  for (const Usb& usb : {Usb{mouse_, "#vid_320f&pid_22a4"}, Usb{receiver_, "#vid_320f&pid_226f"},
                         Usb{keyboard_, "#vid_320f&pid_0000"}, Usb{pad_, "#vid_320f&pid_1004"}}) {
    for (const char* tags : {"&mi_00&col01", "&mi_00&col02", "&mi_00&col03"}) {
      expected.push_back(usb.nodes[0] + usb.ids + tags);
    }
    for (const char* tags : {"&mi_01&col01", "&mi_01&col02"}) expected.push_back(usb.nodes[1] + usb.ids + tags);
  }
  expected.push_back(PathOf(headset_[0], "#vid_0c76&pid_1630&mi_03"));  // one collection: no tag
  expected.push_back(PathOf(bluetooth_, "#vid_046d&pid_b01a&mi_00"));
  // The interface whose descriptor does not parse is left out.

  HidDevice device(&backend_);
  EXPECT_EQ(device.NextPath(), nullptr);
  ASSERT_TRUE(device.Enumerate());
  std::vector<std::string> listed;
  while (const char* path = device.NextPath()) listed.push_back(path);
  EXPECT_EQ(device.NextPath(), nullptr);
  EXPECT_EQ(device.PathCount, listed.size());
  std::sort(listed.begin(), listed.end());
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(listed, expected);
}

TEST_F(HidrawUmockdev, OpenSpeaksForTheCollectionOfThePath) {
  HidDevice device(&backend_);
  ASSERT_TRUE(device.Open(ConfigurationPath(), true, true, true, false));
  EXPECT_EQ(device.Attributes.VendorID, 0x320F);
  EXPECT_EQ(device.Attributes.ProductID, 0x22A4);
  EXPECT_EQ(device.Attributes.VersionNumber, 0x0105);
  EXPECT_EQ(device.Caps.UsagePage, 0xFF1C);
  EXPECT_EQ(device.Caps.Usage, 0x92);
  EXPECT_EQ(device.Caps.InputReportByteLength, 64);
  EXPECT_EQ(device.Caps.OutputReportByteLength, 64);
  EXPECT_EQ(device.InterfaceNumber, 1u);
  EXPECT_EQ(device.CollectionNumber, 2u);

  // The notification collection of the receiver, opened without access
  // rights as a scan does: it only has to exist.
  ASSERT_TRUE(device.Open(PathOf(receiver_[0], "#vid_320f&pid_226f&mi_00&col03"), false, false, false, false));
  EXPECT_EQ(device.Attributes.VersionNumber, 0x0107);
  EXPECT_EQ(device.Caps.UsagePage, 0x0C);
  EXPECT_EQ(device.Caps.Usage, 0x01);
  EXPECT_EQ(device.Caps.InputReportByteLength, 3);
  uint8_t buffer[8];
  EXPECT_FALSE(device.Read(buffer, sizeof buffer, nullptr, 0));

  ASSERT_TRUE(device.Open(PathOf(bluetooth_, "#vid_046d&pid_b01a&mi_00"), false, false, false, false));
  EXPECT_EQ(device.Attributes.VendorID, 0x046D);
  EXPECT_EQ(device.Attributes.VersionNumber, 0);  // not the adapter's bcdDevice
  EXPECT_EQ(device.Caps.InputReportByteLength, 2);
}

TEST_F(HidrawUmockdev, OpenFailsWhenThePathIsGone) {
  HidDevice device(&backend_);
  EXPECT_FALSE(device.Open("/dev/hidraw77#vid_320f&pid_22a4&mi_01&col02", true, true, true, false));
  EXPECT_EQ(device.LastOpenError(), OpenError::NotFound);

  const std::string path = PathOf(headset_[0], "#vid_0c76&pid_1630&mi_03");
  umockdev_testbed_remove_device(testbed_, sysfs_.SyspathOf(headset_[0]).c_str());
  EXPECT_FALSE(device.Open(path, true, true, true, false));
  EXPECT_EQ(device.LastOpenError(), OpenError::NotFound);
  EXPECT_FALSE(device.IsOpen());
  // A collection the interface does not have is not there either.
  EXPECT_FALSE(device.Open(PathOf(mouse_[1], "#vid_320f&pid_22a4&mi_01&col05"), true, true, true, false));
  EXPECT_EQ(device.LastOpenError(), OpenError::NotFound);
}

TEST_F(HidrawUmockdev, ReadsOnlyTheReportsOfTheOpenedCollection) {
  const int peer = Plug(mouse_[1]);
  ASSERT_GE(peer, 0);
  HidDevice device(&backend_);
  ASSERT_TRUE(device.Open(ConfigurationPath(), true, true, true, false));

  // A key report of the keyboard collection on the same interface: skipped,
  // so the read runs into its time-out.
  Send(peer, {0x01, 0x00, 0x00, 0x04, 0x00, 0x00, 0x00, 0x00, 0x00});
  std::array<uint8_t, 64> buffer{};
  size_t got = 99;
  EXPECT_FALSE(device.Read(buffer.data(), buffer.size(), &got, 300));
  EXPECT_EQ(got, 0u);

  Bytes report(64);
  report[0] = 0x04;
  for (size_t i = 1; i < report.size(); ++i) report[i] = static_cast<uint8_t>(i * 3);
  Send(peer, report);
  ASSERT_TRUE(device.Read(buffer.data(), buffer.size(), &got, 2000));
  EXPECT_EQ(got, 64u);
  EXPECT_TRUE(std::equal(report.begin(), report.end(), buffer.begin()));
}

// A read returns input reports, so a collection's filter holds the ids of its
// input reports alone; a collection without any takes nothing.
TEST_F(HidrawUmockdev, ReadsOnlyTheInputReportsOfTheOpenedCollection) {
  const std::string node = AddUsbLater({0x1234, 0x0042, 0x0100, {{0, kMixedKindsInterface}}})[0];
  const int peer = Plug(node);
  ASSERT_GE(peer, 0);
  std::array<uint8_t, 64> buffer{};
  size_t got = 0;

  HidDevice vendor(&backend_);
  ASSERT_TRUE(vendor.Open(PathOf(node, "#vid_1234&pid_0042&mi_00&col02"), true, true, true, false));
  EXPECT_EQ(vendor.Caps.InputReportByteLength, 0);
  // The keyboard's input report, then one with the vendor collection's output id.
  for (const Bytes& report : {Bytes{0x01, 0x02}, Bytes{0x03, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07}}) {
    Send(peer, report);
    EXPECT_FALSE(vendor.Read(buffer.data(), buffer.size(), &got, 200)) << int{report[0]};
  }
  vendor.Close();

  HidDevice keyboard(&backend_);
  ASSERT_TRUE(keyboard.Open(PathOf(node, "#vid_1234&pid_0042&mi_00&col01"), true, true, true, false));
  // Report 2 is the keyboard's LED output, but as input it is the consumer collection's.
  Send(peer, {0x02, 0xE9});
  EXPECT_FALSE(keyboard.Read(buffer.data(), buffer.size(), &got, 200));
  Send(peer, {0x01, 0x02});
  ASSERT_TRUE(keyboard.Read(buffer.data(), buffer.size(), &got, 2000));
  EXPECT_EQ(Bytes(buffer.begin(), buffer.begin() + static_cast<std::ptrdiff_t>(got)), (Bytes{0x01, 0x02}));
}

TEST_F(HidrawUmockdev, ExchangesRequestAndAnswer) {
  const int peer = Plug(headset_[0]);
  ASSERT_GE(peer, 0);
  HidDevice device(&backend_);
  ASSERT_TRUE(device.Open(PathOf(headset_[0], "#vid_0c76&pid_1630&mi_03"), true, true, true, false));
  sim::DeviceFirmware headset(sim::Model::Headset);
  headset.region(sim::Region::Memory)[0x100] = 0x5A;
  // Only now: the other end hangs up while nobody has the node open.
  FirmwareResponder responder(peer, std::move(headset));

  struct Case {
    uint8_t command;
    uint8_t addressHigh;
    uint8_t data;  // the first byte read
  };
  for (const Case& c : {Case{0x03, 0x00, 0xAA}, Case{0x05, 0x01, 0x5A}}) {
    SCOPED_TRACE(int{c.command});
    CommandFrame request = CommandFrame::Request(c.command, 0x10, static_cast<uint16_t>(c.addressHigh << 8));
    request.SealChecksum();
    size_t written = 0;
    ASSERT_TRUE(device.Write(request.bytes.data(), request.bytes.size(), &written, 1000));
    EXPECT_EQ(written, 64u);
    std::array<uint8_t, 64> answer{};
    size_t got = 0;
    ASSERT_TRUE(device.Read(answer.data(), answer.size(), &got, 2000));
    ASSERT_EQ(got, 64u);
    EXPECT_EQ(answer[0], 0x04);
    EXPECT_EQ(answer[3], c.command);
    EXPECT_EQ(answer[6], c.addressHigh);
    EXPECT_EQ(answer[7], 0x00) << "accepted";
    EXPECT_EQ(answer[8], c.data);
  }
  EXPECT_EQ(responder.requests(), 2);
}

// The command protocol end to end over hidraw: the group of frames a header
// read takes, answered by the simulated mouse's firmware.
TEST_F(HidrawUmockdev, DeviceLinkReadsTheHeaderOverHidraw) {
  const int peer = Plug(mouse_[1]);
  ASSERT_GE(peer, 0);
  DeviceLink link(&backend_);
  link.ReadPauseMs = 0;
  ASSERT_TRUE(link.Cable.Open(ConfigurationPath(), true, true, true, false));
  link.IsOpen = 1;
  link.SetLinkMode(1);
  FirmwareResponder responder(peer, sim::DeviceFirmware(sim::Model::Mouse));

  std::array<uint8_t, 34> header{};
  EXPECT_EQ(link.BeginTransfer(), result::kSuccess);
  EXPECT_EQ(link.ReadDeviceHeader(header), result::kSuccess);
  EXPECT_EQ(link.EndTransfer(1), result::kSuccess);
  EXPECT_EQ(header[0], 0xAA);
  EXPECT_EQ(header[1], 0x55);
  EXPECT_EQ(header[7], 22) << "initialised";
  EXPECT_EQ(header[9] | header[10] << 8, 0x3395) << "sensor";
  EXPECT_EQ(responder.requests(), 3) << "34 bytes fit one cable frame";
}

TEST_F(HidrawUmockdev, FlushDropsWhatIsQueued) {
  const int peer = Plug(mouse_[1]);
  ASSERT_GE(peer, 0);
  HidDevice device(&backend_);
  ASSERT_TRUE(device.Open(ConfigurationPath(), true, true, true, false));
  Bytes stale(64, 0xEE);
  stale[0] = 0x04;
  Send(peer, stale);
  AwaitQueued(mouse_[1]);
  device.FlushQueue();
  std::array<uint8_t, 64> buffer{};
  EXPECT_FALSE(device.Read(buffer.data(), buffer.size(), nullptr, 100));
}

TEST_F(HidrawUmockdev, ReadEndsAfterItsTimeOut) {
  ASSERT_GE(Plug(mouse_[1]), 0);
  HidDevice device(&backend_);
  ASSERT_TRUE(device.Open(ConfigurationPath(), true, true, true, false));
  std::array<uint8_t, 64> buffer{};
  const auto start = Clock::now();
  EXPECT_FALSE(device.Read(buffer.data(), buffer.size(), nullptr, 200));
  const auto took = Clock::now() - start;
  EXPECT_GE(took, milliseconds(195));
  EXPECT_LT(took, milliseconds(1500));
  EXPECT_EQ(device.Reading.load(), 0u);
}

TEST_F(HidrawUmockdev, CloseEndsAnUnlimitedReadOnAnotherThread) {
  ASSERT_GE(Plug(mouse_[0]), 0);
  HidDevice device(&backend_);
  ASSERT_TRUE(device.Open(PathOf(mouse_[0], "#vid_320f&pid_22a4&mi_00&col03"), true, false, true, false));
  std::atomic<bool> done{false};
  bool result = true;
  std::thread reader([&] {
    std::array<uint8_t, 64> buffer{};
    result = device.Read(buffer.data(), buffer.size(), nullptr, kInfinite);
    done = true;
  });
  while (device.Reading.load() == 0) std::this_thread::sleep_for(milliseconds(1));
  std::this_thread::sleep_for(milliseconds(50));  // well inside its wait
  ASSERT_FALSE(done.load());

  const auto start = Clock::now();
  device.Close();
  while (!done.load() && Clock::now() - start < milliseconds(2000)) std::this_thread::sleep_for(milliseconds(1));
  EXPECT_TRUE(done.load());
  EXPECT_LT(Clock::now() - start, milliseconds(500));
  reader.join();
  EXPECT_FALSE(result);
  EXPECT_FALSE(device.IsOpen());
}

TEST_F(HidrawUmockdev, ReadEndsWhenTheDeviceGoesAway) {
  const int peer = Plug(mouse_[0]);
  ASSERT_GE(peer, 0);
  HidDevice device(&backend_);
  ASSERT_TRUE(device.Open(PathOf(mouse_[0], "#vid_320f&pid_22a4&mi_00&col03"), true, false, true, false));
  std::atomic<bool> done{false};
  bool result = true;
  std::thread reader([&] {
    std::array<uint8_t, 64> buffer{};
    result = device.Read(buffer.data(), buffer.size(), nullptr, kInfinite);
    done = true;
  });
  while (device.Reading.load() == 0) std::this_thread::sleep_for(milliseconds(1));
  std::this_thread::sleep_for(milliseconds(50));

  // Unplugging hangs up the node. The test bed owns the other end and closes
  // it at the end, so its descriptor is taken over rather than closed.
  const auto start = Clock::now();
  const int nothing = ::open("/dev/null", O_RDWR | O_CLOEXEC);
  ASSERT_GE(nothing, 0);
  ASSERT_EQ(::dup2(nothing, peer), peer);
  ::close(nothing);
  while (!done.load() && Clock::now() - start < milliseconds(2000)) std::this_thread::sleep_for(milliseconds(1));
  if (!done.load()) device.Close();  // do not leave the reader behind
  reader.join();
  EXPECT_LT(Clock::now() - start, milliseconds(1000));
  EXPECT_FALSE(result);
  EXPECT_TRUE(device.IsOpen());  // the caller decides when to close
}

}  // namespace
}  // namespace tr40
