/*
 * Sizes and reads the per-LED colour list. Out-of-range indexes are ignored on write and read back
 * as all-zero colours, so the steps never index past the list.
 */
#include "core/devices/preview/preview_state.h"

#include <algorithm>

namespace tr40 {

// Every LED starts as an all-zero colour; a negative count yields an empty list.
void PreviewState::SetLedCount(int count) { ledColors.assign(static_cast<size_t>(std::max(count, 0)), LedColor{}); }

void SetLedPreviewColor(PreviewState& state, int index, LedColor color) {
  if (index < 0 || index >= state.LedCount()) return;
  state.ledColors[static_cast<size_t>(index)] = color;
}

LedColor GetLedPreviewColor(const PreviewState& state, int index) {
  if (index < 0 || index >= state.LedCount()) return {};
  return state.ledColors[static_cast<size_t>(index)];
}

}  // namespace tr40
