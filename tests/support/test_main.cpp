// Test entry of every suite: a QApplication (offscreen) and GoogleTest.
#include <QApplication>
#include <QThreadPool>
#include <gtest/gtest.h>

#include "quiet_exit.h"

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  // Start at log-on writes its autostart entry under the build tree, never
  // into the user's own configuration.
  qputenv("XDG_CONFIG_HOME", ZORVA_TEST_XDG_CONFIG_HOME);
  int result = 0;
  {
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    result = RUN_ALL_TESTS();
    QThreadPool::globalInstance()->waitForDone();
  }
  zorva::test::checkLeaksOnceThreadsRest();
  return result;
}
