// Test entry of every suite: a QApplication (offscreen) and GoogleTest.
#include <QApplication>
#include <gtest/gtest.h>

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  // Start at log-on writes its autostart entry under the build tree, never
  // into the user's own configuration.
  qputenv("XDG_CONFIG_HOME", ZORVA_TEST_XDG_CONFIG_HOME);
  QApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
