#include "core/link/hid_device.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cstring>

#include "core/app/log.h"
#include "core/link/hid_path.h"

namespace tr40 {

namespace {

// The node behind a path and the collection the path names.
struct PathTarget {
  HidNodeInfo node;
  ReportDescriptor descriptor;
  size_t collectionIndex = 0;
};

OpenError ResolvePath(HidBackend& backend, const std::string& path, PathTarget& target) {
  if (!backend.DescribeNode(std::string(PathDevnode(path)), target.node)) return OpenError::NotFound;
  std::string error;
  if (!ParseReportDescriptor(target.node.reportDescriptor, target.descriptor, error) ||
      target.descriptor.collections.empty()) {
    DebugLine("cannot use " + path + ": " + error);
    return OpenError::Other;
  }
  // A path without a collection tag speaks for the first (usually only) one.
  const uint16_t tag = PathCollection(path);
  target.collectionIndex = tag == 0 ? 0 : tag - 1u;
  if (target.collectionIndex >= target.descriptor.collections.size()) return OpenError::NotFound;
  return OpenError::None;
}

// The ids of the collection's input reports: what a read may deliver for it.
std::vector<uint8_t> InputReportIds(const TopLevelCollection& collection) {
  std::vector<uint8_t> ids;
  for (const ReportField& field : collection.fields) {
    if (field.kind == ReportKind::Input) ids.push_back(field.reportId);
  }
  std::sort(ids.begin(), ids.end());
  ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
  return ids;
}

HidCaps CapsOf(const TopLevelCollection& collection, const std::vector<UsageEntry>& inputs) {
  HidCaps caps;
  caps.Usage = collection.usage;
  caps.UsagePage = collection.usagePage;
  caps.InputReportByteLength = collection.inputReportByteLength;
  caps.OutputReportByteLength = collection.outputReportByteLength;
  caps.FeatureReportByteLength = collection.featureReportByteLength;
  for (const UsageEntry& entry : inputs) {
    if (entry.isButton) {
      ++caps.NumberInputButtonCaps;
    } else {
      ++caps.NumberInputValueCaps;
    }
  }
  return caps;
}

}  // namespace

// One opened node and what is needed to speak for one of its collections.
// Shared between the owner and a reader, so that Close from another thread
// cancels the reader first and the node is closed when the reader has left.
struct HidDevice::Session {
  std::unique_ptr<HidConnection> connection;
  std::vector<uint8_t> reportIds;  // with numbered reports, the collection's input report ids
  bool numberedReports = false;    // the interface puts a report id before each report
};

HidDevice::HidDevice(HidBackend* backend) : backend_(backend != nullptr ? *backend : DefaultHidBackend()) {}

HidDevice::~HidDevice() {
  Close();
  FreePathList();
}

bool HidDevice::Enumerate() {
  PathCursor = 0;
  PathList.clear();
  PathCount = 0;
  std::vector<HidNodeInfo> nodes;
  if (!backend_.ListNodes(nodes)) return false;
  for (const HidNodeInfo& node : nodes) {
    ReportDescriptor descriptor;
    std::string error;
    if (!ParseReportDescriptor(node.reportDescriptor, descriptor, error)) {
      DebugLine("skipping " + node.devnode + ": " + error);
      continue;
    }
    const size_t count = descriptor.collections.size();
    for (size_t i = 0; i < count; ++i) {
      PathList.push_back(MakeInterfacePath(node.devnode, node.vendorId, node.productId, node.interfaceNumber,
                                           count > 1 ? static_cast<unsigned>(i + 1) : 0u));
    }
  }
  PathCount = static_cast<uint32_t>(PathList.size());
  return true;
}

const char* HidDevice::NextPath() {
  if (PathCursor >= PathList.size()) return nullptr;
  return PathList[PathCursor++].c_str();
}

void HidDevice::FreePathList() {
  PathList.clear();
  PathList.shrink_to_fit();
  PathCount = 0;
  PathCursor = 0;
}

bool HidDevice::Open(const std::string& path, bool wantRead, bool wantWrite, bool overlapped, bool shareReadOnly) {
  WantRead = wantRead;
  WantWrite = wantWrite;
  Overlapped = overlapped;
  ShareReadOnly = shareReadOnly;
  Path = path.substr(0, 259);
  return Reopen();
}

bool HidDevice::DescribePath(const std::string& path, HidAttributes& attributes, HidCaps& caps) const {
  PathTarget target;
  if (ResolvePath(backend_, path, target) != OpenError::None) return false;
  const TopLevelCollection& collection = target.descriptor.collections[target.collectionIndex];
  attributes = HidAttributes{target.node.vendorId, target.node.productId, target.node.versionNumber};
  caps = CapsOf(collection, BuildInputUsageEntries(collection));
  return true;
}

bool HidDevice::Reopen() {
  Close();
  PathTarget target;
  lastOpenError_ = ResolvePath(backend_, Path, target);
  if (lastOpenError_ != OpenError::None) return false;
  const std::string devnode(PathDevnode(Path));
  const uint16_t collectionTag = PathCollection(Path);
  HidNodeInfo& info = target.node;
  ReportDescriptor& descriptor = target.descriptor;
  const size_t index = target.collectionIndex;

  OpenError openError = OpenError::None;
  std::unique_ptr<HidConnection> connection =
      backend_.OpenNode(devnode, HidAccess{WantRead, WantWrite}, &openError);
  if (!connection) {
    lastOpenError_ = openError == OpenError::None ? OpenError::Other : openError;
    return false;
  }

  auto collection = std::make_shared<TopLevelCollection>(std::move(descriptor.collections[index]));
  auto session = std::make_shared<Session>();
  session->connection = std::move(connection);
  session->numberedReports = descriptor.usesReportIds;
  // Reports of other collections, and ids no collection declares, are not
  // ours; a collection without input reports takes none.
  if (descriptor.usesReportIds) session->reportIds = InputReportIds(*collection);

  std::vector<UsageEntry> inputs = BuildInputUsageEntries(*collection);
  Attributes = HidAttributes{info.vendorId, info.productId, info.versionNumber};
  Caps = CapsOf(*collection, inputs);
  InputReport.assign(Caps.InputReportByteLength, 0);
  OutputReport.assign(Caps.OutputReportByteLength, 0);
  FeatureReport.assign(Caps.FeatureReportByteLength, 0);
  InterfaceNumber = PathInterface(Path);
  CollectionNumber = collectionTag;

  std::lock_guard guard(sessionLock_);
  collection_ = std::move(collection);
  session_ = std::move(session);
  InputData = std::move(inputs);
  return true;
}

void HidDevice::Close() {
  std::shared_ptr<Session> session;
  {
    std::lock_guard guard(sessionLock_);
    session = std::move(session_);
    session_.reset();
    collection_.reset();
    InputData.clear();
  }
  // A reader on another thread holds its own reference: cancel it, and the
  // node closes once it has returned.
  if (session) session->connection->Cancel();
  InputReport.clear();
  OutputReport.clear();
  FeatureReport.clear();
}

bool HidDevice::IsOpen() const {
  std::lock_guard guard(sessionLock_);
  return session_ != nullptr;
}

std::shared_ptr<HidDevice::Session> HidDevice::CurrentSession() const {
  std::lock_guard guard(sessionLock_);
  return session_;
}

bool HidDevice::Read(uint8_t* buffer, size_t length, size_t* transferred, uint32_t timeoutMs) {
  if (transferred != nullptr) *transferred = 0;
  std::shared_ptr<Session> session = CurrentSession();
  if (!session || buffer == nullptr) return false;
  Reading = 1;

  using Clock = std::chrono::steady_clock;
  const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
  // Room for the largest report hidraw delivers, plus the id we may add.
  std::array<uint8_t, 4097> raw;
  bool ok = false;
  for (;;) {
    uint32_t wait = kInfinite;
    if (timeoutMs != kInfinite) {
      auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
      wait = left > 0 ? static_cast<uint32_t>(left) : 0u;
    }
    size_t got = 0;
    uint8_t* into = session->numberedReports ? raw.data() : raw.data() + 1;
    IoStatus status = session->connection->Read(std::span<uint8_t>(into, raw.size() - 1), got, wait);
    if (status != IoStatus::Ok) break;
    if (!session->numberedReports) {
      raw[0] = 0;
      ++got;
    }
    if (got == 0) continue;
    const auto& ids = session->reportIds;
    if (session->numberedReports && std::find(ids.begin(), ids.end(), raw[0]) == ids.end()) continue;  // not ours
    const size_t n = std::min(length, got);
    std::memcpy(buffer, raw.data(), n);
    if (transferred != nullptr) *transferred = n;
    ok = true;
    break;
  }
  Reading = 0;
  return ok;
}

bool HidDevice::Write(const uint8_t* buffer, size_t length, size_t* transferred, uint32_t timeoutMs) {
  if (transferred != nullptr) *transferred = 0;
  std::shared_ptr<Session> session = CurrentSession();
  if (!session || buffer == nullptr || length == 0) return false;
  Writing = 1;
  IoStatus status = session->connection->Write(std::span<const uint8_t>(buffer, length), timeoutMs);
  Writing = 0;
  if (status != IoStatus::Ok) return false;
  if (transferred != nullptr) *transferred = length;
  return true;
}

void HidDevice::FlushQueue() {
  if (std::shared_ptr<Session> session = CurrentSession()) session->connection->FlushInput();
}

bool HidDevice::ParseInputReport(const uint8_t* report, size_t length) {
  if (report == nullptr || length == 0) return false;
  // Close or Reopen on another thread replaces InputData; the parse is short
  // and does no I/O, so holding the lock never delays a Close for long.
  std::lock_guard guard(sessionLock_);
  if (!collection_) return false;
  return ParseInputReportFields(*collection_, std::span<const uint8_t>(report, length), InputData);
}

std::vector<UsageEntry> HidDevice::CopyInputData() const {
  std::lock_guard guard(sessionLock_);
  return InputData;
}

}  // namespace tr40
