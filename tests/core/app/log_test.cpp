/*
 * Checks LogLine and the debug channel. LogLine appends one stamped line to a log file under a
 * data home that the fixture points at a temporary folder. The tests cover the stamp format, a
 * missing folder, a link in the log's place, starting anew past 4 MiB, and lines from several
 * threads. DebugLine writes only while TR40_DEBUG_LOG names a file, and ReloadDebugChannel reads
 * that variable again.
 */
#include "core/app/log.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "core/app/folders.h"
#include "support/temp_dir.h"
#include "support/text_file.h"

namespace tr40 {
namespace {

using tr40::test::ReadFile;
using tr40::test::WriteFile;


class LogLineTest : public ::testing::Test {
 protected:
  // The override is set before each test and cleared after it, so no other test writes into this
  // folder.
  void SetUp() override { SetDataHomeOverride(home_.path()); }
  void TearDown() override { SetDataHomeOverride({}); }
  test::TempDir home_;
};

TEST_F(LogLineTest, WritesStampedLineWithoutBlank) {
  std::filesystem::create_directories(LogFolder());
  LogLine("Hid2_4GDeviceIsLink>0xAA    false");
  const std::string text = ReadFile(home_.path() / "QP310A-ZEN" / "Tamblo.log");
  // The stamp is four digits or spaces for the year, then five two-digit fields joined by dashes,
  // then a colon. The message follows exactly as given, inner spaces kept, with one newline.
  EXPECT_TRUE(std::regex_match(text, std::regex(R"([ 0-9]{4}-\d\d-\d\d-\d\d-\d\d-\d\d:Hid2_4GDeviceIsLink>0xAA    false\n)")))
      << text;
}

TEST_F(LogLineTest, MissingFolderIsNotCreatedAndReportedOnceOnStandardError) {
  testing::internal::CaptureStderr();
  // Both lines fail, but the error is reported only once, and the folder stays missing.
  LogLine("Open>pNoDeviceLinkLyout    true");
  LogLine("Open>pNoDeviceLinkLyout    false");
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "unable to open log file\n");
  EXPECT_FALSE(std::filesystem::exists(LogFolder()));
}

TEST_F(LogLineTest, ALinkInThePlaceOfTheLogIsNotFollowed) {
  std::filesystem::create_directories(LogFolder());
  const std::filesystem::path target = home_.path() / "someone-elses-file";
  // The target is already past the 4 MiB limit, so following the link would either grow it or
  // empty it; its size must not change.
  WriteFile(target, std::string(4194304 + 1, 'z'));
  std::filesystem::create_symlink(target, LogFilePath());
  testing::internal::CaptureStderr();
  LogLine("Open>pNoDeviceLinkLyout    true");
  (void)testing::internal::GetCapturedStderr();
  EXPECT_EQ(std::filesystem::file_size(target), 4194304u + 1) << "neither appended to nor emptied";
}

TEST_F(LogLineTest, FilePastFourMebibytesStartsAnew) {
  std::filesystem::create_directories(LogFolder());
  {
    std::ofstream big(LogFilePath(), std::ios::binary);
    // 4194304 is 4 × 1048576; one byte more makes the next line start a new file that holds only
    // that line.
    big << std::string(4194304 + 1, 'x');
  }
  LogLine("ReadDeviceData>WM_USB_MAINMESS_DEVICE_IS_INITUI    1");
  const std::string text = ReadFile(LogFilePath());
  EXPECT_EQ(text.find('x'), std::string::npos);
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 1);

  // Exactly at the limit the file keeps growing.
  {
    std::ofstream full(LogFilePath(), std::ios::binary | std::ios::trunc);
    // A file of exactly 4194304 bytes is not past the limit, so the next line is appended.
    full << std::string(4194304, 'y');
  }
  LogLine("Open>pNoDeviceLinkLyout    false");
  EXPECT_GT(std::filesystem::file_size(LogFilePath()), 4194304u);
}

TEST_F(LogLineTest, LinesFromSeveralThreadsStayWhole) {
  std::filesystem::create_directories(LogFolder());
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([] {
      for (int i = 0; i < 100; ++i) LogLine("DeviceSelectChanger>pNoDeviceLinkLyout    false");
    });
  }
  for (auto& thread : threads) thread.join();
  std::istringstream lines(ReadFile(LogFilePath()));
  int count = 0;
  for (std::string line; std::getline(lines, line); ++count) {
    // The stamp and colon take 20 characters (4 for the year, 5 × 3 for the dashes and fields,
    // then 1 for the colon), so the message starts at 20; a torn line would fail here.
    ASSERT_EQ(line.substr(20), "DeviceSelectChanger>pNoDeviceLinkLyout    false");
  }
  // 4 threads × 100 lines each.
  EXPECT_EQ(count, 400);
}

TEST(DebugLineTest, AppendsLinesToTheFileNamedByTheEnvironment) {
  test::TempDir dir;
  const auto file = dir.path() / "debug.log";
  ::setenv("TR40_DEBUG_LOG", file.c_str(), 1);
  ReloadDebugChannel();
  // DebugEnabled follows the setting that was just reloaded.
  EXPECT_TRUE(DebugEnabled());
  DebugLine("命令");
  // A line that already ends in a newline gets no second one, while "命令" gets one added.
  DebugLine("already broken\n");
  ::unsetenv("TR40_DEBUG_LOG");
  ReloadDebugChannel();
  // After the variable is unset and reloaded, this line is dropped.
  DebugLine("dropped");
  EXPECT_FALSE(DebugEnabled());
  EXPECT_EQ(ReadFile(file), "命令\nalready broken\n");
}

}  // namespace
}  // namespace tr40
