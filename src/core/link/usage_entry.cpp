#include "core/link/usage_entry.h"

namespace tr40 {

// Placeholder until the input report parser lands.
std::vector<UsageEntry> BuildInputUsageEntries(const TopLevelCollection&) { return {}; }
bool ParseInputReportFields(const TopLevelCollection&, std::span<const uint8_t>, std::vector<UsageEntry>&) {
  return false;
}

}  // namespace tr40
