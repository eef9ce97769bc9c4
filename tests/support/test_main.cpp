// Test entry of every suite: a QApplication (offscreen) and GoogleTest.
#include <QApplication>
#include <QThreadPool>
#include <gtest/gtest.h>

#include "build_tree.h"
#include "quiet_exit.h"

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  int result = 0;
  {
    QApplication app(argc, argv);
    zorva::test::useBuildTreeConfigHome();
    ::testing::InitGoogleTest(&argc, argv);
    result = RUN_ALL_TESTS();
    QThreadPool::globalInstance()->waitForDone();
  }
  zorva::test::checkLeaksOnceThreadsRest();
  return result;
}
