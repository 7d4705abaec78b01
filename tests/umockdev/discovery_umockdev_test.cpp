// Discovery over the real hidraw path: the device-grab thread with the
// system's hidraw monitor, woken by uevents that umockdev plays. Run under
// umockdev-wrapper (ctest does).
#include <gtest/gtest.h>
#include <umockdev.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <vector>

#include "core/app/ui_queue.h"
#include "core/link/device_grab_thread.h"
#include "core/link/hid_monitor.h"
#include "core/link/hidraw_backend.h"
#include "sim/models.h"

namespace tr40 {
namespace {

using namespace std::chrono_literals;

std::string Hex(std::span<const uint8_t> bytes) {
  std::string text;
  char digits[3];
  for (uint8_t b : bytes) {
    std::snprintf(digits, sizeof digits, "%02x", b);
    text += digits;
  }
  return text;
}

// The sysfs records of one plugged USB device: usb device → interface → hid
// device → hidraw node, with the interfaces and descriptors of a simulated
// model. Parents come first, as the kernel registers them: umockdev announces
// each record with an "add" uevent as it adds it, so a hidraw node is
// complete when its uevent goes out.
struct FakeUsb {
  std::string record;                 // for umockdev_testbed_add_from_string
  std::string syspath;                // of the usb device
  std::vector<std::string> hidraws;   // sysfs paths of the hidraw nodes, one per interface
  std::vector<std::string> devnodes;  // "/dev/hidrawN", one per interface
};

FakeUsb DescribeUsb(sim::Model model, sim::PathKind path, uint16_t bcdDevice, int port, int firstNode) {
  const sim::UsbIdentity id = sim::IdentityOf(model, path);
  char ids[32];
  std::snprintf(ids, sizeof ids, "%04x:%04x:%04x", id.vendorId, id.productId, bcdDevice);
  FakeUsb usb;
  const std::string devpath = "/devices/pci0000:00/0000:00:14.0/usb1/1-" + std::to_string(port);
  usb.syspath = "/sys" + devpath;
  usb.record = "P: " + devpath + "\nE: SUBSYSTEM=usb\nE: DEVTYPE=usb_device\nA: idVendor=" + std::string(ids, 4) +
               "\nA: idProduct=" + std::string(ids + 5, 4) + "\nA: bcdDevice=" + std::string(ids + 10, 4) + "\n\n";
  int sequence = 0;
  for (const sim::SimInterface& intf : sim::InterfacesOf(model)) {
    const std::string intfPath = devpath + "/1-" + std::to_string(port) + ":1." + std::to_string(intf.number);
    usb.record += "P: " + intfPath + "\nE: SUBSYSTEM=usb\nE: DEVTYPE=usb_interface\nA: bInterfaceNumber=0" +
                  std::to_string(intf.number) + "\n\n";
    char hidName[32], hidId[32];
    std::snprintf(hidName, sizeof hidName, "0003:%04X:%04X.%04X", id.vendorId, id.productId, port * 16 + ++sequence);
    std::snprintf(hidId, sizeof hidId, "0003:%08X:%08X", id.vendorId, id.productId);
    const std::string hidPath = intfPath + "/" + hidName;
    const std::string node = "hidraw" + std::to_string(firstNode++);
    usb.record += "P: " + hidPath + "\nE: SUBSYSTEM=hid\nE: HID_ID=" + hidId +
                  "\nH: report_descriptor=" + Hex(intf.descriptor) + "\n\n";
    usb.record += "P: " + hidPath + "/hidraw/" + node + "\nN: " + node + "\nE: SUBSYSTEM=hidraw\nE: DEVNAME=/dev/" +
                  node + "\n\n";
    usb.hidraws.push_back("/sys" + hidPath + "/hidraw/" + node);
    usb.devnodes.push_back("/dev/" + node);
  }
  return usb;
}

class DiscoveryUmockdev : public ::testing::Test {
 protected:
  void SetUp() override {
    // umockdev_in_mock_environment() is wrong in a sanitizer build: ask the loader.
    const char* preload = std::getenv("LD_PRELOAD");
    ASSERT_TRUE(preload != nullptr && std::strstr(preload, "libumockdev-preload") != nullptr)
        << "run this test under umockdev-wrapper";
    testbed_ = umockdev_testbed_new();
    // Made after the test bed, so that the preload library feeds its socket.
    monitor_ = std::make_unique<UdevHidMonitor>();
    ASSERT_GE(monitor_->WaitFd(), 0) << "the hidraw monitor did not set up";
    owner_.SetOnPost([this] {
      std::lock_guard guard(postLock_);
      ++posts_;
      posted_.notify_all();
    });
  }

  void TearDown() override {
    grab_.reset();
    monitor_.reset();
    if (testbed_ != nullptr) g_object_unref(testbed_);
  }

  void Start(std::chrono::milliseconds safetyScan) {
    GrabEvents events;
    events.Arrived = [this](int slot) {
      EXPECT_FALSE(slots_.IsFree(static_cast<size_t>(slot)));
      arrived_.push_back(slot);
    };
    events.Removed = [this](int slot) {
      EXPECT_TRUE(slots_.IsFree(static_cast<size_t>(slot)));
      removed_.push_back(slot);
    };
    events.FirstScanDone = [this] { ++firstScans_; };
    grab_ = std::make_unique<DeviceGrabThread>(slots_, backend_, *monitor_, owner_, std::move(events));
    grab_->SetSafetyScanInterval(safetyScan);
    grab_->Start();
  }

  // Handles the owner's messages as they are posted until pred holds; a
  // generous bound for a loaded machine.
  bool DrainUntil(const std::function<bool()>& pred) {
    const auto deadline = std::chrono::steady_clock::now() + 30s;
    std::unique_lock lock(postLock_);
    for (;;) {
      const uint64_t seen = posts_;
      lock.unlock();
      owner_.Drain();
      if (pred()) return true;
      lock.lock();
      if (!posted_.wait_until(lock, deadline, [&] { return posts_ != seen; })) break;
    }
    lock.unlock();
    owner_.Drain();
    return pred();
  }

  FakeUsb PlugCableMouse() {
    FakeUsb mouse = DescribeUsb(sim::Model::Mouse, sim::PathKind::Cable, 0x0105, 1, 0);
    GError* error = nullptr;
    EXPECT_TRUE(umockdev_testbed_add_from_string(testbed_, mouse.record.c_str(), &error))
        << (error != nullptr ? error->message : "");
    return mouse;
  }

  void Uevent(const std::vector<std::string>& syspaths, const char* action) {
    for (const std::string& syspath : syspaths) umockdev_testbed_uevent(testbed_, syspath.c_str(), action);
  }

  // As the kernel does: the nodes go first, then "remove" is announced, then the sysfs entries go.
  void UnplugWithUevents(const FakeUsb& usb) {
    gchar* rootDir = umockdev_testbed_get_root_dir(testbed_);
    const std::string root = rootDir;
    g_free(rootDir);
    for (const std::string& devnode : usb.devnodes) ASSERT_EQ(::unlink((root + devnode).c_str()), 0) << devnode;
    Uevent(usb.hidraws, "remove");
    umockdev_testbed_remove_device(testbed_, usb.syspath.c_str());
  }

  UMockdevTestbed* testbed_ = nullptr;
  std::unique_ptr<UdevHidMonitor> monitor_;
  HidrawBackend backend_;
  RuntimeSlots slots_;
  UiQueue owner_;
  std::mutex postLock_;
  std::condition_variable posted_;
  uint64_t posts_ = 0;  // guarded by postLock_
  std::vector<int> arrived_;
  std::vector<int> removed_;
  int firstScans_ = 0;
  std::unique_ptr<DeviceGrabThread> grab_;
};

// The safety scan is a minute away: only the uevents can wake the thread in time.
TEST_F(DiscoveryUmockdev, CableMousePluggedAndPulledIsSeenThroughUevents) {
  Start(60s);
  ASSERT_TRUE(DrainUntil([&] { return firstScans_ == 1; }));
  EXPECT_TRUE(arrived_.empty());

  const FakeUsb mouse = PlugCableMouse();  // with its "add" uevents
  ASSERT_EQ(mouse.devnodes.size(), 2u);
  ASSERT_TRUE(DrainUntil([&] { return arrived_.size() >= 2; })) << "arrivals: " << arrived_.size();
  // Interface 0 may come up, and be reported, before interface 1 exists.
  std::sort(arrived_.begin(), arrived_.end());
  EXPECT_EQ(arrived_, (std::vector<int>{4, 5}));
  EXPECT_EQ(slots_.Get(4).InterfacePath, mouse.devnodes[1] + "#vid_320f&pid_22a4&mi_01&col02");
  EXPECT_EQ(slots_.Get(5).InterfacePath, mouse.devnodes[0] + "#vid_320f&pid_22a4&mi_00&col03");
  EXPECT_TRUE(removed_.empty());

  UnplugWithUevents(mouse);
  ASSERT_TRUE(DrainUntil([&] { return removed_.size() >= 2; })) << "removals: " << removed_.size();
  // A pass still running for the second "add" may see one node gone before the other: any order.
  std::sort(removed_.begin(), removed_.end());
  EXPECT_EQ(removed_, (std::vector<int>{4, 5}));
  EXPECT_TRUE(slots_.IsFree(4));
  EXPECT_TRUE(slots_.IsFree(5));
  EXPECT_EQ(arrived_.size(), 2u);
  EXPECT_EQ(firstScans_, 1);
}

// A mouse already plugged at start is found by the first scan; pulled
// without any uevent, the safety scan still notices.
TEST_F(DiscoveryUmockdev, RemovalWithoutUeventIsFoundByTheSafetyScan) {
  const FakeUsb mouse = PlugCableMouse();
  Start(200ms);
  ASSERT_TRUE(DrainUntil([&] { return firstScans_ == 1 && arrived_.size() >= 2; }));
  EXPECT_EQ(arrived_, (std::vector<int>{4, 5}));

  umockdev_testbed_remove_device(testbed_, mouse.syspath.c_str());
  ASSERT_TRUE(DrainUntil([&] { return removed_.size() >= 2; })) << "removals: " << removed_.size();
  std::sort(removed_.begin(), removed_.end());
  EXPECT_EQ(removed_, (std::vector<int>{4, 5}));
  EXPECT_EQ(arrived_.size(), 2u);
}

}  // namespace
}  // namespace tr40
