// The main of every window test: a QApplication on the offscreen platform
// (unless the caller chose another), with the user's data kept out of reach.
#include <gtest/gtest.h>

#include <QApplication>
#include <cstdlib>

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  // A test never reads or writes the real user's settings.
  setenv("XDG_CONFIG_HOME", "/nonexistent-tr40-test-config", 0);
  QApplication app(argc, argv);
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
