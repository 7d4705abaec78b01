/*
 * Parses a HID report descriptor into its top-level collections, their report fields and the byte
 * length of each report. Run walks the bytes item by item. It decodes each short item's size, type
 * and tag and hands it to MainItem, GlobalItem or LocalItem. Global state lasts across main items,
 * with Push and Pop saving and restoring copies; local state is cleared after every main item.
 * AddField turns the current state into a field of the newest top-level collection, placed at the
 * bit offset its report has reached. Finish derives lengths and report ids once the whole
 * descriptor has passed its checks.
 */
#include "core/link/report_descriptor.h"

#include <algorithm>
#include <array>
#include <map>
#include <set>
#include <utility>

namespace tr40 {
namespace {

// Bounds on what a device may describe. Real devices stay far below them;
// a descriptor beyond them is broken or hostile and is refused.
constexpr size_t kMaxDescriptorBytes = 4096;  // the kernel's own limit
constexpr int kMaxCollectionDepth = 32;
constexpr size_t kMaxPushDepth = 16;
constexpr uint32_t kMaxReportCount = 4096;
constexpr uint32_t kMaxValueBits = 32;          // a data element must fit a 32-bit value
// Checked both for a single item and for the running total of each (kind, id) report in AddField.
constexpr uint64_t kMaxReportBits = 4096 * 8;   // one report, without its id byte
constexpr size_t kMaxFields = 1024;
// Only non-constant fields add to this count, by their report count.
constexpr uint64_t kMaxDataElements = 65536;    // every data field's elements together
constexpr size_t kMaxUsagesPerField = 4096;
constexpr size_t kMaxStoredUsages = 65536;      // every field's usage list together

// Bits 2 and 3 of an item's prefix byte.
enum ItemType : uint8_t { kMain = 0, kGlobal = 1, kLocal = 2, kReserved = 3 };

// Bits 4 to 7 of a main item's prefix byte.
enum MainTag : uint8_t { kInput = 0x8, kOutput = 0x9, kCollection = 0xA, kFeature = 0xB, kEndCollection = 0xC };

enum GlobalTag : uint8_t {
  kUsagePage = 0x0,
  kLogicalMinimum = 0x1,
  kLogicalMaximum = 0x2,
  kPhysicalMinimum = 0x3,
  kPhysicalMaximum = 0x4,
  kReportSize = 0x7,
  kReportId = 0x8,
  kReportCount = 0x9,
  kPush = 0xA,
  kPop = 0xB,
};

enum LocalTag : uint8_t { kUsage = 0x0, kUsageMinimum = 0x1, kUsageMaximum = 0x2, kDelimiter = 0xA };

// Followed by a data-size byte, a tag byte and that many data bytes.
constexpr uint8_t kLongItemPrefix = 0xFE;

// The data of one short item, kept raw: whether a minimum or maximum is signed
// depends on the other bound, which may come later.
struct ItemValue {
  uint32_t raw = 0;
  // Taken from the prefix's low two bits, where 3 means four bytes.
  uint8_t size = 0;  // bytes: 0, 1, 2 or 4

  // Sign-extends from the item's own size: one byte 0xFF gives -1, while two bytes 0x00FF give
  // 255. A zero-size item gives 0.
  int32_t Signed() const {
    switch (size) {
      case 1:
        return static_cast<int8_t>(raw);
      case 2:
        return static_cast<int16_t>(raw);
      default:
        return static_cast<int32_t>(raw);
    }
  }
};

// Kept across main items; Push copies the whole struct and Pop restores it, report id and usage
// page included.
struct GlobalState {
  uint16_t usagePage = 0;
  ItemValue logicalMin, logicalMax, physicalMin, physicalMax;
  uint32_t reportSize = 0;
  uint32_t reportCount = 0;
  // 0 means no Report ID item has been seen in this state.
  uint8_t reportId = 0;
};

// A usage or a usage range as the local items gave it.
struct UsageSpan {
  uint32_t first = 0;
  uint32_t last = 0;
  bool range = false;
  bool extended = false;  // 32-bit usage carrying its own page
};

// Local items gathered since the last main item: finished usages and ranges in spans, plus a
// minimum or maximum still waiting for its other bound.
struct LocalState {
  std::vector<UsageSpan> spans;
  bool haveMin = false, haveMax = false;
  UsageSpan pendingRange;
  bool delimiterOpen = false;
  bool delimiterTaken = false;  // inside a delimiter set only the first usage counts

  // Inside an open delimiter set only the first span is kept and later ones are dropped.
  void Add(const UsageSpan& span) {
    if (delimiterOpen) {
      if (delimiterTaken) return;
      delimiterTaken = true;
    }
    spans.push_back(span);
  }
  // A lone minimum or maximum stands for one usage.
  void FinishRange() {
    // A lone Usage Minimum 5 becomes the single usage 5.
    if (haveMin && !haveMax) pendingRange.last = pendingRange.first;
    if (haveMax && !haveMin) pendingRange.first = pendingRange.last;
    // A range whose maximum is below its minimum names no usage.
    if ((haveMin || haveMax) && pendingRange.first <= pendingRange.last) {
      // Minimum 3 with maximum 3 is stored as a plain usage, not a range.
      pendingRange.range = pendingRange.first != pendingRange.last;
      Add(pendingRange);
    }
    haveMin = haveMax = false;
    pendingRange = UsageSpan{};
  }
  void Clear() { *this = LocalState{}; }
};

// Two lowercase digits: 10 gives "0x0a".
std::string HexByte(uint8_t value) {
  static constexpr char kDigits[] = "0123456789abcdef";
  return std::string{'0', 'x', kDigits[value >> 4], kDigits[value & 0x0Fu]};
}

// A minimum is signed; a maximum is signed only when its minimum is negative,
// since many devices write 255 as the one byte 0xFF.
std::pair<int32_t, int32_t> Bounds(const ItemValue& min, const ItemValue& max) {
  const int32_t low = min.Signed();
  // Minimum 0 with the one byte 0xFF as maximum gives 0..255. Minimum 0x81 (-127) with maximum
  // 0x7F gives -127..127.
  const int32_t high = low < 0 ? max.Signed() : static_cast<int32_t>(max.raw);
  return {low, high};
}

class Parser {
 public:
  bool Run(std::span<const uint8_t> bytes, ReportDescriptor& out, std::string& error);

 private:
  // The offset is that of the item's prefix byte. error_ reaches the caller only at the end of
  // Run.
  bool Fail(size_t offset, const std::string& what) {
    error_ = "byte " + std::to_string(offset) + ": " + what;
    return false;
  }
  bool MainItem(size_t offset, uint8_t tag, const ItemValue& value);
  bool GlobalItem(size_t offset, uint8_t tag, const ItemValue& value);
  bool LocalItem(size_t offset, uint8_t tag, const ItemValue& value);
  bool AddField(size_t offset, ReportKind kind, uint32_t flags);
  void Finish(ReportDescriptor& out);

  GlobalState global_;
  std::vector<GlobalState> pushed_;
  LocalState local_;
  int depth_ = 0;
  std::vector<TopLevelCollection> collections_;
  bool usesReportIds_ = false;
  bool fieldWithoutId_ = false;
  size_t fieldCount_ = 0;
  size_t storedUsages_ = 0;
  uint64_t dataElements_ = 0;
  // Bits used so far by each report, keyed by (kind, id); and which reports
  // each top-level collection holds.
  std::map<std::pair<ReportKind, uint8_t>, uint64_t> reportBits_;
  // Indexed in step with collections_: both get an entry when a top-level collection opens.
  std::vector<std::set<std::pair<ReportKind, uint8_t>>> collectionReports_;
  std::string error_;
};

bool Parser::Run(std::span<const uint8_t> bytes, ReportDescriptor& out, std::string& error) {
  out = ReportDescriptor{};
  if (bytes.empty()) {
    error = "empty report descriptor";
    return false;
  }
  if (bytes.size() > kMaxDescriptorBytes) {
    error = "report descriptor of " + std::to_string(bytes.size()) + " bytes is longer than " +
            std::to_string(kMaxDescriptorBytes);
    return false;
  }
  size_t pos = 0;
  bool ok = true;
  // Parsing stops at the first failing item.
  while (ok && pos < bytes.size()) {
    const size_t offset = pos;
    const uint8_t prefix = bytes[pos++];
    if (prefix == kLongItemPrefix) {
      // Long items are reserved and carry nothing we use: skip them whole.
      if (bytes.size() - pos < 2) {
        ok = Fail(offset, "truncated long item");
        break;
      }
      const size_t dataSize = bytes[pos];
      pos += 2;
      if (bytes.size() - pos < dataSize) {
        ok = Fail(offset, "truncated long item");
        break;
      }
      pos += dataSize;
      continue;
    }
    static constexpr std::array<uint8_t, 4> kDataSizes = {0, 1, 2, 4};
    ItemValue value;
    // Prefix 0x75 gives size 1 (low bits 01), type 1 (global) and tag 7 (Report Size).
    value.size = kDataSizes[prefix & 0x03u];
    if (bytes.size() - pos < value.size) {
      ok = Fail(offset, "truncated item " + HexByte(prefix));
      break;
    }
    // Little-endian: data bytes 0x34 0x12 give raw 0x1234.
    for (uint8_t i = 0; i < value.size; ++i) value.raw |= static_cast<uint32_t>(bytes[pos + i]) << (8u * i);
    pos += value.size;
    const uint8_t type = (prefix >> 2) & 0x03u;
    const uint8_t tag = prefix >> 4;
    switch (type) {
      case kMain:
        ok = MainItem(offset, tag, value);
        break;
      case kGlobal:
        ok = GlobalItem(offset, tag, value);
        break;
      case kLocal:
        ok = LocalItem(offset, tag, value);
        break;
      default:
        break;  // reserved item type: ignored, as the HID rules ask
    }
  }
  if (ok && depth_ != 0) ok = Fail(bytes.size(), "collection not closed at the end");
  if (ok && collections_.empty()) ok = Fail(bytes.size(), "no top-level collection");
  // A descriptor must either number all its reports or none of them.
  if (ok && usesReportIds_ && fieldWithoutId_) {
    ok = Fail(bytes.size(), "a report without report id in a descriptor that numbers its reports");
  }
  if (!ok) {
    error = error_;
    return false;
  }
  Finish(out);
  return true;
}

bool Parser::MainItem(size_t offset, uint8_t tag, const ItemValue& value) {
  // Closing any pending minimum or maximum first lets it count among this item's usages.
  local_.FinishRange();
  bool ok = true;
  switch (tag) {
    case kInput:
      ok = AddField(offset, ReportKind::Input, value.raw);
      break;
    case kOutput:
      ok = AddField(offset, ReportKind::Output, value.raw);
      break;
    case kFeature:
      ok = AddField(offset, ReportKind::Feature, value.raw);
      break;
    case kCollection:
      if (depth_ >= kMaxCollectionDepth) return Fail(offset, "collections nested too deep");
      // Only a collection at depth 0 starts a top-level collection. Nested ones only raise depth,
      // and their fields join the enclosing top-level collection.
      if (depth_ == 0) {
        TopLevelCollection top;
        top.usagePage = global_.usagePage;
        if (!local_.spans.empty()) {
          const UsageSpan& first = local_.spans.front();
          top.usage = static_cast<uint16_t>(first.first & 0xFFFFu);
          // A four-byte usage replaces the usage page with its own high half.
          if (first.extended) top.usagePage = static_cast<uint16_t>(first.first >> 16);
        }
        collections_.push_back(std::move(top));
        collectionReports_.emplace_back();
      }
      ++depth_;
      break;
    case kEndCollection:
      if (depth_ == 0) return Fail(offset, "End Collection without an open collection");
      --depth_;
      break;
    default:
      break;  // reserved main tag
  }
  // Local items apply to one main item only, Collection and End Collection included.
  local_.Clear();
  return ok;
}

bool Parser::AddField(size_t offset, ReportKind kind, uint32_t flags) {
  // A field must have a top-level collection to join.
  if (depth_ == 0) return Fail(offset, "report item outside any collection");
  const uint32_t size = global_.reportSize;
  const uint32_t count = global_.reportCount;
  if (count > kMaxReportCount) return Fail(offset, "report count " + std::to_string(count) + " is too large");
  const bool constant = (flags & 0x01u) != 0;
  // Constant padding may be wider than 32 bits, since no value is read from it.
  if (!constant && size > kMaxValueBits) {
    return Fail(offset, "report size " + std::to_string(size) + " is larger than 32 bits");
  }
  // Size is at most 2^32-1 and count at most 4096 here, so the 64-bit product cannot overflow.
  const uint64_t bits = static_cast<uint64_t>(size) * count;
  if (bits == 0) return true;  // describes nothing
  if (bits > kMaxReportBits) return Fail(offset, "report item of " + std::to_string(bits) + " bits is too long");

  const auto key = std::make_pair(kind, global_.reportId);
  // A report seen for the first time enters the map at 0 bits.
  uint64_t& used = reportBits_[key];
  // After 4090 bytes (32720 bits), a 56-bit item would reach 32776 bits, above 32768, and fails.
  if (used + bits > kMaxReportBits) {
    return Fail(offset, "report " + std::to_string(global_.reportId) + " is longer than " +
                            std::to_string(kMaxReportBits / 8) + " bytes");
  }
  if (fieldCount_ >= kMaxFields) return Fail(offset, "more than " + std::to_string(kMaxFields) + " report items");
  // Each data element may become a usage entry: keep their number sane.
  if (!constant) {
    dataElements_ += count;
    if (dataElements_ > kMaxDataElements) return Fail(offset, "too many report elements");
  }

  ReportField field;
  field.kind = kind;
  field.reportId = global_.reportId;
  // The field starts where its report's earlier fields ended, across all collections. After an
  // 8-bit field and a 3 x 1-bit field, the next starts at bit 11.
  field.bitOffset = static_cast<uint32_t>(used);
  field.reportSize = size;
  field.reportCount = count;
  field.flags = flags;
  field.usagePage = global_.usagePage;
  std::tie(field.logicalMin, field.logicalMax) = Bounds(global_.logicalMin, global_.logicalMax);
  std::tie(field.physicalMin, field.physicalMax) = Bounds(global_.physicalMin, global_.physicalMax);

  const auto& spans = local_.spans;
  // A single range is stored as its two bounds rather than expanded.
  if (spans.size() == 1 && spans.front().range) {
    field.isRange = true;
    field.usageMin = spans.front().first;
    field.usageMax = spans.front().last;
  } else {
    // Usages mixed with ranges: list them in order, the way elements take them.
    for (const UsageSpan& span : spans) {
      // The 64-bit counter cannot wrap when last is 0xFFFFFFFF. Usage 1 followed by range 3..5
      // lists 1, 3, 4, 5, at most kMaxUsagesPerField entries per field.
      for (uint64_t usage = span.first; usage <= span.last && field.usages.size() < kMaxUsagesPerField; ++usage) {
        field.usages.push_back(static_cast<uint32_t>(usage));
      }
    }
    // Fields stored as a bare range add nothing to this total.
    storedUsages_ += field.usages.size();
    if (storedUsages_ > kMaxStoredUsages) return Fail(offset, "too many usages");
  }
  // The field takes the page of its first usage when that usage is extended.
  if (!spans.empty() && spans.front().extended) field.usagePage = static_cast<uint16_t>(spans.front().first >> 16);

  // The report grows only once every check has passed.
  used += bits;
  if (global_.reportId == 0) fieldWithoutId_ = true;
  ++fieldCount_;
  // back() here is the same top-level collection that receives the field below.
  collectionReports_.back().insert(key);
  collections_.back().fields.push_back(std::move(field));
  return true;
}

bool Parser::GlobalItem(size_t offset, uint8_t tag, const ItemValue& value) {
  switch (tag) {
    case kUsagePage:
      global_.usagePage = static_cast<uint16_t>(value.raw & 0xFFFFu);
      break;
    case kLogicalMinimum:
      global_.logicalMin = value;
      break;
    case kLogicalMaximum:
      global_.logicalMax = value;
      break;
    case kPhysicalMinimum:
      global_.physicalMin = value;
      break;
    case kPhysicalMaximum:
      global_.physicalMax = value;
      break;
    case kReportSize:
      global_.reportSize = value.raw;
      break;
    case kReportCount:
      global_.reportCount = value.raw;
      break;
    case kReportId:
      // Id 0 is reserved for reports without an id. Larger values can only come from two- or
      // four-byte items.
      if (value.raw == 0 || value.raw > 0xFF) return Fail(offset, "invalid report id " + std::to_string(value.raw));
      global_.reportId = static_cast<uint8_t>(value.raw);
      usesReportIds_ = true;
      break;
    case kPush:
      if (pushed_.size() >= kMaxPushDepth) return Fail(offset, "Push nested too deep");
      pushed_.push_back(global_);
      break;
    case kPop:
      if (pushed_.empty()) return Fail(offset, "Pop without Push");
      global_ = pushed_.back();
      pushed_.pop_back();
      break;
    default:
      break;  // unit, unit exponent and reserved tags change nothing we count
  }
  return true;
}

bool Parser::LocalItem(size_t offset, uint8_t tag, const ItemValue& value) {
  // A four-byte usage is an extended one: its page is in the high half.
  const bool extended = value.size == 4;
  switch (tag) {
    case kUsage:
      local_.Add(UsageSpan{value.raw, value.raw, false, extended});
      break;
    case kUsageMinimum:
      // A second minimum before any maximum closes the first as a lone usage.
      if (local_.haveMin) local_.FinishRange();
      local_.pendingRange.first = value.raw;
      local_.pendingRange.extended = extended;
      local_.haveMin = true;
      // A completed pair is finished at once, so later usages follow it in order.
      if (local_.haveMax) local_.FinishRange();
      break;
    case kUsageMaximum:
      if (local_.haveMax) local_.FinishRange();
      local_.pendingRange.last = value.raw;
      // The range counts as extended when either bound was four bytes.
      local_.pendingRange.extended = local_.pendingRange.extended || extended;
      local_.haveMax = true;
      if (local_.haveMin) local_.FinishRange();
      break;
    case kDelimiter:
      // Delimiter values other than 0 and 1 are ignored.
      if (value.raw == 1) {
        if (local_.delimiterOpen) return Fail(offset, "nested delimiter");
        local_.delimiterOpen = true;
        local_.delimiterTaken = false;
      } else if (value.raw == 0) {
        if (!local_.delimiterOpen) return Fail(offset, "delimiter closed without being opened");
        // A pending range is finished before the set closes, so it can still be the set's one kept
        // usage.
        local_.FinishRange();
        local_.delimiterOpen = false;
      }
      break;
    default:
      break;  // designators and strings
  }
  return true;
}

void Parser::Finish(ReportDescriptor& out) {
  out.usesReportIds = usesReportIds_;
  for (size_t i = 0; i < collections_.size(); ++i) {
    TopLevelCollection& top = collections_[i];
    std::set<uint8_t> ids;
    for (const auto& key : collectionReports_[i]) {
      ids.insert(key.second);
      // Windows counts the id byte even for a device without ids.
      const auto length = static_cast<uint16_t>((reportBits_[key] + 7) / 8 + 1);
      uint16_t& slot = key.first == ReportKind::Input    ? top.inputReportByteLength
                       : key.first == ReportKind::Output ? top.outputReportByteLength
                                                         : top.featureReportByteLength;
      // Reports of the same kind with different ids share one length: the longest of them.
      slot = std::max(slot, length);
    }
    // Without ids the list is {0}. With ids it holds the sorted distinct ids of this collection's
    // own fields, and a collection without fields gets an empty list.
    if (!usesReportIds_) ids = {0};
    top.reportIds.assign(ids.begin(), ids.end());
  }
  out.collections = std::move(collections_);
}

}  // namespace

// A fresh Parser per call, so no state carries over between descriptors.
bool ParseReportDescriptor(std::span<const uint8_t> bytes, ReportDescriptor& out, std::string& error) {
  Parser parser;
  return parser.Run(bytes, out, error);
}

}  // namespace tr40
