#include "core/hook/server_time_order.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tr40 {
namespace {

// The events as "k<time>" and "m<time>", in the order handed back.
std::string Order(ServerTimeOrder& order) {
  std::string shown;
  for (const ServerTimeOrder::Event& event : order.Take()) {
    shown += (event.isKey ? "k" : "m") + std::to_string(event.Time()) + " ";
  }
  return shown;
}

KeyboardEventRecord KeyAt(uint32_t time) {
  KeyboardEventRecord record;
  record.time = time;
  return record;
}

MouseEventRecord ButtonAt(uint32_t time) {
  MouseEventRecord record;
  record.time = time;
  return record;
}

TEST(ServerTimeOrderTest, EventsOfOneTurnGoInTheServersOrder) {
  ServerTimeOrder order;
  // The click happened first but came over its connection after the key.
  order.AddKey(input_message::kKeyDown, KeyAt(1005));
  order.AddMouse(input_message::kLeftDown, ButtonAt(1000));
  order.AddKey(input_message::kKeyUp, KeyAt(1010));
  order.AddMouse(input_message::kLeftUp, ButtonAt(1010));  // same time: arrival order
  EXPECT_EQ(Order(order), "m1000 k1005 k1010 m1010 ");
  EXPECT_TRUE(order.Empty());
  EXPECT_EQ(Order(order), "");
}

TEST(ServerTimeOrderTest, TheClockWrapsAfterFortyNineDays) {
  ServerTimeOrder order;
  order.AddKey(input_message::kKeyDown, KeyAt(3));
  order.AddMouse(input_message::kLeftDown, ButtonAt(0xFFFFFFF0u));
  EXPECT_EQ(Order(order), "m4294967280 k3 ");
}

}  // namespace
}  // namespace tr40
