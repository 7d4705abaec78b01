/*
 * Checks the helpers that read the vid, pid, mi and col tags from the part of a device path after
 * '#', and MakeInterfacePath, which writes them as lowercase hex with two-digit mi and col and
 * leaves col out when it is zero.
 */
#include "core/link/hid_path.h"

#include <gtest/gtest.h>

namespace tr40 {
namespace {

struct PathCase {
  const char* path;
  uint16_t vid, pid, mi, col;
};

// Tags are found in either case and after any prefix, including a Windows-style path with more
// text after them; a missing tag reads as 0.
TEST(HidPathTest, ReadsTagsIgnoringCase) {
  const PathCase cases[] = {
      {"/dev/hidraw3#vid_320f&pid_22a4&mi_01&col02", 0x320F, 0x22A4, 1, 2},
      {"/dev/hidraw0#VID_0C76&PID_1630&MI_03", 0x0C76, 0x1630, 3, 0},  // no collection tag
      {"\\\\?\\hid#vid_320f&pid_0000&mi_00&col03#7&abc", 0x320F, 0, 0, 3},
      {"/dev/hidraw9", 0, 0, 0, 0},
      {"x#vid_123456&pid_zz", 0x3456, 0, 0, 0},  // only the low 16 bits; no digits reads 0
  };
  for (const PathCase& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(PathVendorId(c.path), c.vid);
    EXPECT_EQ(PathProductId(c.path), c.pid);
    EXPECT_EQ(PathInterface(c.path), c.mi);
    EXPECT_EQ(PathCollection(c.path), c.col);
  }
}

TEST(HidPathTest, BuildsPathsTheHelpersReadBack) {
  EXPECT_EQ(MakeInterfacePath("/dev/hidraw3", 0x320F, 0x22A4, 1, 2), "/dev/hidraw3#vid_320f&pid_22a4&mi_01&col02");
  EXPECT_EQ(MakeInterfacePath("/dev/hidraw0", 0x0C76, 0x1630, 3, 0), "/dev/hidraw0#vid_0c76&pid_1630&mi_03");
  // PathDevnode gives back the node path before the '#', the part MakeInterfacePath started from.
  EXPECT_EQ(PathDevnode("/dev/hidraw3#vid_320f&pid_22a4&mi_01&col02"), "/dev/hidraw3");
}

}  // namespace
}  // namespace tr40
