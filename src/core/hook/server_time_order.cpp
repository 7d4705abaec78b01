#include "core/hook/server_time_order.h"

#include <algorithm>

namespace tr40 {

void ServerTimeOrder::AddKey(uint32_t message, const KeyboardEventRecord& record) {
  Event event;
  event.message = message;
  event.isKey = true;
  event.key = record;
  events_.push_back(event);
}

void ServerTimeOrder::AddMouse(uint32_t message, const MouseEventRecord& record) {
  Event event;
  event.message = message;
  event.mouse = record;
  events_.push_back(event);
}

std::vector<ServerTimeOrder::Event> ServerTimeOrder::Take() {
  std::vector<Event> events;
  events.swap(events_);
  if (events.empty()) return events;
  // Distances from the first event's time: a later time across the clock's
  // wrap is still later.
  const uint32_t base = events.front().Time();
  std::stable_sort(events.begin(), events.end(), [base](const Event& a, const Event& b) {
    return static_cast<int32_t>(a.Time() - base) < static_cast<int32_t>(b.Time() - base);
  });
  return events;
}

}  // namespace tr40
