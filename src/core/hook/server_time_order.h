#pragma once

#include <cstdint>
#include <vector>

#include "core/hook/input_records.h"

namespace tr40 {

// On X11 the keys of a grab come over the toolkit's connection to the display
// server and the buttons over a second one (XInput 2), so a key and a click
// handled in the same turn of the event loop can arrive in the other order
// than they happened. The events of one turn are collected here and handed
// back in the order of the server's time stamps, which both connections
// carry; events with the same time keep the order they came in. The server's
// millisecond clock wraps after 49 days, so times are compared as distances.
class ServerTimeOrder {
 public:
  struct Event {
    uint32_t message = 0;
    bool isKey = false;
    KeyboardEventRecord key;
    MouseEventRecord mouse;

    uint32_t Time() const { return isKey ? key.time : mouse.time; }
  };

  void AddKey(uint32_t message, const KeyboardEventRecord& record);
  void AddMouse(uint32_t message, const MouseEventRecord& record);
  bool Empty() const { return events_.empty(); }
  // The events collected so far, in the server's order; the order is empty after.
  std::vector<Event> Take();

 private:
  std::vector<Event> events_;
};

}  // namespace tr40
