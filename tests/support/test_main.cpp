// Test entry of every suite: a QApplication (offscreen) and GoogleTest.
#include <QApplication>
#include <QThreadPool>
#include <gtest/gtest.h>

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  // Start at log-on writes its autostart entry under the build tree, never
  // into the user's own configuration.
  qputenv("XDG_CONFIG_HOME", ZORVA_TEST_XDG_CONFIG_HOME);
  QApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  const int result = RUN_ALL_TESTS();
  // Worker threads still exiting while the leak check stops the world can
  // crash its tracer: let the pool's threads end first.
  QThreadPool::globalInstance()->waitForDone(10000);
  return result;
}
