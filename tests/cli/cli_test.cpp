// tr40ctl against the simulator: the names, members and exit statuses that
// scripts rely on.
#include "cli/cli.h"

#include <gtest/gtest.h>
#include <json/json.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "core/app/folders.h"
#include "core/app/log.h"
#include "support/temp_dir.h"

namespace tr40 {
namespace {

// Holds what one run of cli::Run produced. The status stays -1 unless Run sets it.
struct Outcome {
  int status = -1;
  std::string out;
  std::string err;

  // A parse failure is a non-fatal expectation that prints the raw output. The test then goes on
  // with whatever value the parser left.
  Json::Value Json() const {
    Json::Value value;
    std::istringstream in(out);
    std::string errors;
    EXPECT_TRUE(Json::parseFromStream(Json::CharReaderBuilder(), in, &value, &errors)) << out;
    return value;
  }
};

class CliTest : public ::testing::Test {
 protected:
  // The args are taken by value, so prepending "--data-home" leaves the caller's vector alone. The
  // temporary data home keeps every run away from the real user folders.
  Outcome Run(std::vector<std::string> args) {
    args.insert(args.begin(), {"--data-home", home_.path().string()});
    std::ostringstream out, err;
    Outcome outcome;
    outcome.status = cli::Run(args, out, err);
    outcome.out = out.str();
    outcome.err = err.str();
    return outcome;
  }
  // Reads the whole file into a string through its stream buffer.
  std::string ReadText(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }
  // One temporary folder per test, shared by every Run in that test, so later runs see what
  // earlier ones wrote.
  test::TempDir home_;
};

// An environment variable set for one test and put back afterwards.
class ScopedEnv {
 public:
  // The old value is copied into old_ before setenv or unsetenv replaces it. A null value means
  // the variable is unset for the test's duration.
  ScopedEnv(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    if (value != nullptr) {
      ::setenv(name, value, 1);
    } else {
      ::unsetenv(name);
    }
  }
  // Puts back the saved value, or unsets the variable if it was absent before the constructor ran.
  ~ScopedEnv() {
    if (old_) {
      ::setenv(name_, old_->c_str(), 1);
    } else {
      ::unsetenv(name_);
    }
  }
  // Copying is deleted, since two copies would each restore the variable on destruction.
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  // Only the pointer is stored, so the name must outlive this object. Every caller here passes a
  // string literal.
  const char* name_;
  // Empty when the variable was unset before the constructor ran.
  std::optional<std::string> old_;
};

// Trying the simulator never changes the profiles of the real devices: a
// simulated run keeps its own data home beside its state.
TEST(CliDataHomeTest, ASimulatedRunKeepsItsOwnDataHome) {
  test::TempDir home;
  // The path temporary lives until the constructor returns, and setenv copies the value, so the
  // dangling c_str() is never used.
  const ScopedEnv xdgData("XDG_DATA_HOME", (home.path() / "data").c_str());
  const ScopedEnv xdgState("XDG_STATE_HOME", (home.path() / "state").c_str());
  std::ostringstream out, err;
  // No "--data-home" is passed, so where the profile lands depends only on the two XDG variables.
  ASSERT_EQ(cli::Run({"--simulate", "mouse", "profile", "mouse", "add"}, out, err), 0) << err.str();
  EXPECT_TRUE(std::filesystem::exists(home.path() / "state" / "tr40-maxi" / "simulated" / "TR40-MAXI"));
  EXPECT_FALSE(std::filesystem::exists(home.path() / "data" / "TR40-MAXI"));
}

// A profile is imported only onto its own kind of device: a mouse's would
// turn a keyboard's keys into mouse buttons.
TEST(CliProfileImportTest, AProfileOfAnotherKindOfDeviceIsRefused) {
  test::TempDir home;
  // Every call shares the same data home and state file with both a mouse and a keyboard
  // simulated, so an export in one run is visible to the import in the next.
  const auto run = [&home](std::vector<std::string> args) {
    args.insert(args.begin(), {"--data-home", home.path().string(), "--sim-state", (home.path() / "state.json").string(),
                               "--simulate", "mouse,keyboard"});
    std::ostringstream out, err;
    const int status = cli::Run(args, out, err);
    return std::pair{status, err.str()};
  };
  const std::string mouseProfile = (home.path() / "mine.json").string();
  ASSERT_EQ(run({"profile", "mouse", "export", mouseProfile}).first, 0);
  const auto [status, error] = run({"profile", "keyboard", "import", mouseProfile});
  EXPECT_EQ(status, 2);
  // The whole stderr text is compared: the program prefix, the file path, and a single newline.
  EXPECT_EQ(error, "tr40ctl: " + mouseProfile + " is a profile of another kind of device\n");
  ASSERT_EQ(run({"profile", "mouse", "import", mouseProfile}).first, 0) << "its own kind takes it";

  const std::string keyboardProfile = (home.path() / "keys.json").string();
  ASSERT_EQ(run({"profile", "keyboard", "export", keyboardProfile}).first, 0);
  EXPECT_EQ(run({"profile", "mouse", "import", keyboardProfile}).first, 2);
  EXPECT_EQ(run({"profile", "keyboard", "import", keyboardProfile}).first, 0);
}

// The log's folder is normally absent; the tool says so only when asked to.
TEST_F(CliTest, AMissingLogFolderIsNotReportedUnlessAskedFor) {
  // CaptureStderr grabs the process's own stderr, not the err stream passed to Run; the log-file
  // complaint would go there.
  testing::internal::CaptureStderr();
  EXPECT_EQ(Run({"--simulate", "mouse", "read", "mouse"}).status, 0);
  EXPECT_EQ(testing::internal::GetCapturedStderr().find("unable to open log file"), std::string::npos);

  ::setenv("TR40_DEBUG", "1", 1);
  // The channel is reloaded after each change to TR40_DEBUG so that the variable takes effect, and
  // reloaded again after unsetting it so later tests run without debug output.
  ReloadDebugChannel();
  testing::internal::CaptureStderr();
  EXPECT_EQ(Run({"--simulate", "mouse", "read", "mouse"}).status, 0);
  const std::string asked = testing::internal::GetCapturedStderr();
  ::unsetenv("TR40_DEBUG");
  ReloadDebugChannel();
  // The check comes after the environment is restored, so a failure cannot leave debug output on
  // for other tests.
  EXPECT_NE(asked.find("unable to open log file"), std::string::npos);
}

TEST_F(CliTest, BadUsageExitsTwoWithOneLine) {
  const std::vector<std::vector<std::string>> cases = {
      {"frobnicate"},
      {"--bogus", "list"},
      {"--simulate", "toaster", "list"},
      {"--simulate", "pad:receiver", "list"},
      {"--simulate", "mouse", "header"},
      {"--simulate", "mouse", "header", "trackball"},
      {"--simulate", "mouse", "list", "extra"},
      {"--simulate"},
  };
  for (const auto& args : cases) {
    SCOPED_TRACE(args.front());
    const Outcome outcome = Run(args);
    EXPECT_EQ(outcome.status, 2);
    // Exactly one newline in err means a single line of complaint, whichever argument is wrong.
    EXPECT_EQ(std::count(outcome.err.begin(), outcome.err.end(), '\n'), 1) << outcome.err;
  }
}

TEST_F(CliTest, ListNamesEachConfigurationInterface) {
  // Three entries result: the mouse's cable and receiver interfaces, then the pad. Vendor 12815 is
  // 0x320F and product 8868 is 0x22A4, which match the vid_320f and pid_22a4 in the cable path.
  const Json::Value devices = Run({"--simulate", "mouse:cable+receiver,pad", "--json", "list"}).Json()["devices"];
  ASSERT_EQ(devices.size(), 3u);
  EXPECT_EQ(devices[0]["name"], "mouse");
  EXPECT_EQ(devices[0]["kind"], 2);
  EXPECT_EQ(devices[0]["link"], "cable");
  EXPECT_EQ(devices[0]["vendorId"], 12815);
  EXPECT_EQ(devices[0]["productId"], 8868);
  EXPECT_EQ(devices[0]["version"], 261);
  EXPECT_NE(devices[0]["path"].asString().find("#vid_320f&pid_22a4&mi_01&col02"), std::string::npos);
  EXPECT_EQ(devices[1]["kind"], 6);
  EXPECT_EQ(devices[1]["link"], "receiver");
  EXPECT_EQ(devices[1]["productId"], 0x226F);
  EXPECT_EQ(devices[2]["name"], "MousePad");
  EXPECT_EQ(devices[2]["kind"], 3);
}

TEST_F(CliTest, HeaderReadsTheMouseOverTheProtocol) {
  const Outcome outcome = Run({"--simulate", "mouse", "header", "MOUSE", "--json"});
  ASSERT_EQ(outcome.status, 0) << outcome.err;
  const Json::Value header = outcome.Json();
  EXPECT_EQ(header["name"], "mouse");
  EXPECT_EQ(header["link"], "cable");
  EXPECT_EQ(header["result"], 1);
  const std::string hex = header["header"].asString();
  // 68 hex characters are 34 header bytes. Offset 14 is byte 7, and offsets 18 to 21 are bytes 9
  // and 10, written low byte first.
  ASSERT_EQ(hex.size(), 68u);
  EXPECT_EQ(hex.substr(0, 4), "aa55");
  EXPECT_EQ(hex.substr(14, 2), "16");    // initialised
  EXPECT_EQ(hex.substr(18, 4), "9533");  // sensor 0x3395
}

TEST_F(CliTest, HeaderOnTheReceiverAsksForTheLinkFirst) {
  // TR40_DEBUG_LOG sends the frame trace to this file. The channel is reloaded around the run so
  // the file is used only for it.
  const auto trace = home_.path() / "frames.txt";
  ::setenv("TR40_DEBUG_LOG", trace.c_str(), 1);
  ReloadDebugChannel();
  const Outcome outcome = Run({"--simulate", "mouse:receiver", "header", "mouse"});
  ::unsetenv("TR40_DEBUG_LOG");
  ReloadDebugChannel();
  ASSERT_EQ(outcome.status, 0) << outcome.err;

  // The command byte of every request, in order: the link query, then the group.
  std::istringstream lines(ReadText(trace));
  std::vector<std::string> commands;
  for (std::string line; std::getline(lines, line);) {
    // Each marker line is followed by the frame, and characters 9 and 10 of that line hold the
    // command byte collected here.
    if (line == "命令" && std::getline(lines, line)) commands.push_back(line.substr(9, 2));
  }
  // 34 bytes in chunks of 24 over the receiver: two header frames.
  EXPECT_EQ(commands, (std::vector<std::string>{"aa", "01", "03", "03", "02"}));
}

TEST_F(CliTest, DeviceStatesGiveTheirExitStatus) {
  const auto state = home_.path() / "state.json";
  {
    std::ofstream file(state);
    // The inner block closes the file, so the state is on disk before Run reads it.
    file << R"({"devices": [{"model": "mouse", "paths": ["receiver"], "linked": false}]})";
  }
  const Outcome asleep = Run({"--sim-state", state.string(), "--json", "header", "mouse"});
  // A receiver whose mouse is not linked answers -101. That becomes exit status 1 and is also
  // repeated in the error text.
  EXPECT_EQ(asleep.status, 1);
  EXPECT_EQ(asleep.Json()["result"], -101);
  EXPECT_NE(asleep.err.find("-101"), std::string::npos) << asleep.err;

  // Asking for a mouse when only a keyboard is simulated exits 3.
  EXPECT_EQ(Run({"--simulate", "keyboard", "header", "mouse"}).status, 3);
}

// -101 means the receiver answered that its mouse is away; a link query that
// got no answer of its own, or was refused, reports that result instead.
TEST_F(CliTest, HeaderReportsAFailedLinkQueryAsItsOwnResult) {
  // Pairs a JSON faults object for the simulated mouse with the header result it must produce.
  struct Case {
    const char* faults;
    int result;
  };
  // Two wrong echoes leave the query without an answer, as silence would,
  // without waiting out two receiver time-outs.
  for (const Case& c : {Case{R"({"badEcho": 2})", 0}, Case{R"({"refuse": {"0xAA": 255}})", -102}}) {
    SCOPED_TRACE(c.faults);
    const auto state = home_.path() / "state.json";
    {
      std::ofstream file(state);
      file << R"({"devices": [{"model": "mouse", "paths": ["receiver"], "faults": )" << c.faults << "}]}";
    }
    const Outcome outcome = Run({"--sim-state", state.string(), "--json", "header", "mouse"});
    EXPECT_EQ(outcome.status, 1);
    EXPECT_EQ(outcome.Json()["result"], c.result);
    // The result must appear in parentheses, for example "(0)" or "(-102)".
    EXPECT_NE(outcome.err.find("(" + std::to_string(c.result) + ")"), std::string::npos) << outcome.err;
  }
}

TEST_F(CliTest, StateFileIsWrittenBackWhole) {
  const auto state = home_.path() / "state.json";
  // Listing alone is enough for the simulator to save its full device state to the given file.
  ASSERT_EQ(Run({"--simulate", "mouse", "--sim-state", state.string(), "list"}).status, 0);
  Json::Value saved;
  std::ifstream in(state);
  ASSERT_TRUE(Json::parseFromStream(Json::CharReaderBuilder(), in, &saved, nullptr));
  ASSERT_EQ(saved["devices"].size(), 1u);
  EXPECT_EQ(saved["devices"][0]["model"], "mouse");
  // 68 hex characters are the 34 header bytes; 2048 hex characters are 1024 bytes of memory.
  EXPECT_EQ(saved["devices"][0]["header"].asString().size(), 68u);
  EXPECT_EQ(saved["devices"][0]["memory"].asString().size(), 2048u);
}

// This goes through the built binary and a shell, so it checks that statuses 0, 3 and 2 survive as
// real process exit codes. Without TR40_TEST_BIN_DIR the test is skipped.
TEST_F(CliTest, ProgramExitStatusReachesTheShell) {
  const char* bin = std::getenv("TR40_TEST_BIN_DIR");
  if (bin == nullptr) GTEST_SKIP() << "TR40_TEST_BIN_DIR not set";
  const std::string ctl = std::string(bin) + "/src/cli/tr40ctl";
  EXPECT_EQ(WEXITSTATUS(std::system((ctl + " --simulate mouse header mouse >/dev/null").c_str())), 0);
  EXPECT_EQ(WEXITSTATUS(std::system((ctl + " --simulate pad header mouse 2>/dev/null").c_str())), 3);
  EXPECT_EQ(WEXITSTATUS(std::system((ctl + " nonsense 2>/dev/null").c_str())), 2);
}

}  // namespace
}  // namespace tr40
