#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "core/link/hid_backend.h"
#include "core/link/usage_entry.h"

namespace tr40 {

struct HidAttributes {
  uint16_t VendorID = 0;
  uint16_t ProductID = 0;
  uint16_t VersionNumber = 0;
};

// The capabilities of the opened collection, counted as Windows counts them.
struct HidCaps {
  uint16_t Usage = 0;
  uint16_t UsagePage = 0;
  uint16_t InputReportByteLength = 0;
  uint16_t OutputReportByteLength = 0;
  uint16_t FeatureReportByteLength = 0;
  uint16_t NumberInputButtonCaps = 0;
  uint16_t NumberInputValueCaps = 0;
};

// The program's only door to the hardware: lists the HID interfaces, opens one
// by its interface path and exchanges whole reports with a time-out. Opened on
// a path with a collection tag it speaks for that collection alone: its caps
// are the collection's and its reads skip the reports of other collections.
//
// One thread may read and one may write at a time; Close may come from any
// thread and ends a waiting read or write at once with false.
class HidDevice {
 public:
  // The backend must outlive the device. Null: DefaultHidBackend().
  explicit HidDevice(HidBackend* backend = nullptr);
  ~HidDevice();
  HidDevice(const HidDevice&) = delete;
  HidDevice& operator=(const HidDevice&) = delete;

  // Rebuilds PathList with one path per top-level collection of every HID
  // interface present. Interfaces whose report descriptor cannot be parsed
  // are left out (with a debug line).
  bool Enumerate();
  // The next path of the list, or null when the list is absent or exhausted.
  const char* NextPath();
  void FreePathList();

  bool Open(const std::string& path, bool wantRead, bool wantWrite, bool overlapped, bool shareReadOnly);
  bool Reopen();
  void Close();
  bool IsOpen() const;

  // Whole reports, report id first. timeoutMs may be kInfinite.
  bool Read(uint8_t* buffer, size_t length, size_t* transferred, uint32_t timeoutMs);
  bool Write(const uint8_t* buffer, size_t length, size_t* transferred, uint32_t timeoutMs);
  // Drops the input reports queued so far.
  void FlushQueue();

  // Fills InputData from an input report of the opened collection.
  bool ParseInputReport(const uint8_t* report, size_t length);
  // InputData as the last parse left it. Close and Reopen replace InputData
  // under the session lock, so a thread other than the one that closes takes
  // this copy rather than reading the field.
  std::vector<UsageEntry> CopyInputData() const;

  // What Open would learn about a path, without opening it (no access needed).
  bool DescribePath(const std::string& path, HidAttributes& attributes, HidCaps& caps) const;

  // Why the last Open or Reopen failed.
  OpenError LastOpenError() const { return lastOpenError_; }
  HidBackend& Backend() const { return backend_; }

  std::vector<std::string> PathList;
  uint32_t PathCount = 0;
  uint32_t PathCursor = 0;
  bool WantRead = false;
  bool WantWrite = false;
  bool Overlapped = false;      // kept for the callers; every wait here can time out
  bool ShareReadOnly = false;   // kept for the callers; hidraw has no share modes
  std::string Path;
  HidCaps Caps;
  HidAttributes Attributes;
  std::vector<uint8_t> InputReport;
  std::vector<uint8_t> OutputReport;
  std::vector<uint8_t> FeatureReport;
  std::vector<UsageEntry> InputData;  // guarded by the session lock; see CopyInputData
  uint32_t InterfaceNumber = 0;
  uint32_t CollectionNumber = 0;
  std::atomic<uint32_t> Reading{0};
  std::atomic<uint32_t> Writing{0};

 private:
  struct Session;
  std::shared_ptr<Session> CurrentSession() const;

  HidBackend& backend_;
  mutable std::mutex sessionLock_;  // guards session_, collection_ and InputData against Close from another thread
  std::shared_ptr<Session> session_;
  std::shared_ptr<const TopLevelCollection> collection_;
  OpenError lastOpenError_ = OpenError::None;
};

}  // namespace tr40
