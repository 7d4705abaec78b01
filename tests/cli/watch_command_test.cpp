/*
 * Runs the watch command for a fixed number of seconds against simulated devices and reads its
 * standard output as one JSON object per line. Lines parses each line on its own, so events can be
 * counted by their "event" kind. The tests check arrival, read and battery events for a mouse on
 * two paths. They also check that an unlinked wireless mouse gives a link-state event instead of a
 * read, and that bad options end with status 2.
 */
#include <gtest/gtest.h>
#include <json/json.h>

#include <fstream>
#include <sstream>

#include "support/cli_session.h"

namespace tr40 {
namespace {

class WatchCommandTest : public test::CliSession {};

// A line that fails to parse fails the test but is still kept as a null value, so the counts below
// still see every line.
std::vector<Json::Value> Lines(const std::string& out) {
  std::vector<Json::Value> events;
  std::istringstream in(out);
  for (std::string line; std::getline(in, line);) {
    Json::Value event;
    std::istringstream text(line);
    EXPECT_TRUE(Json::parseFromStream(Json::CharReaderBuilder(), text, &event, nullptr)) << line;
    events.push_back(event);
  }
  return events;
}

TEST_F(WatchCommandTest, ReportsArrivalsReadsAndBatteryOneLineEach) {
  const Outcome watch = Run({"--simulate", "mouse:cable+receiver", "watch", "--seconds", "2"}, false);
  ASSERT_EQ(watch.status, 0) << watch.err;
  std::vector<std::string> seen;
  for (const Json::Value& event : Lines(watch.out)) {
    const std::string kind = event["event"].asString();
    seen.push_back(kind);
    if (kind == "arrived") {
      EXPECT_EQ(event["device"], "mouse");
    }
    if (kind == "read") {
      EXPECT_EQ(event["link"], "cable") << "the cable wins when both paths are there";
      EXPECT_EQ(event["result"], 1);
    }
    if (kind == "battery") {
      EXPECT_EQ(event["percent"], 80);
    }
  }
  // There are four arrivals, two interfaces on each of the cable and receiver paths, yet only one
  // read.
  EXPECT_EQ(std::count(seen.begin(), seen.end(), "arrived"), 4) << "two interfaces on each path";
  EXPECT_EQ(std::count(seen.begin(), seen.end(), "read"), 1);
  // Battery events are only bounded from below.
  EXPECT_GE(std::count(seen.begin(), seen.end(), "battery"), 1);
}

TEST_F(WatchCommandTest, AnUnreachableWirelessMouseIsALinkStateNotARead) {
  // The state names one mouse that is reachable only through the receiver and whose link is down.
  std::ofstream(State()) << R"({"devices": [{"model": "mouse", "paths": ["receiver"], "linked": false}]})";
  const Outcome watch = Run({"--sim-state", State().string(), "watch", "--seconds", "2"}, false);
  ASSERT_EQ(watch.status, 0) << watch.err;
  int reads = 0, unreachable = 0;
  for (const Json::Value& event : Lines(watch.out)) {
    if (event["event"] == "read") ++reads;
    if (event["event"] == "linkstate" && event["connected"] == 0) ++unreachable;
  }
  EXPECT_EQ(reads, 0);
  EXPECT_EQ(unreachable, 1);
}

TEST_F(WatchCommandTest, BadDurationIsRefused) {
  // A non-number for --seconds and an unknown option are both usage errors.
  EXPECT_EQ(Run({"--simulate", "mouse", "watch", "--seconds", "soon"}, false).status, 2);
  EXPECT_EQ(Run({"--simulate", "mouse", "watch", "--minutes", "1"}, false).status, 2);
}

}  // namespace
}  // namespace tr40
