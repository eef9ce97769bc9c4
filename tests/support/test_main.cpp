// Test entry of every suite: a QApplication (offscreen) and GoogleTest.
#include <QApplication>
#include <QThreadPool>
#include <cstdio>
#include <gtest/gtest.h>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "build_tree.h"
#include "quiet_exit.h"

namespace {

// A program built of several folders runs, under ZORVA_TEST_FOLDER, only the
// tests written in that folder (a path below the repository, ending in "/"),
// as the folder's own program would. A filter given on the command line
// wins. False when the folder names no test, or one of its tests' names
// is also a test of another folder, which a filter could not tell apart.
bool selectFolder() {
  const QByteArray folder = qgetenv("ZORVA_TEST_FOLDER");
  if (folder.isEmpty() || GTEST_FLAG_GET(filter) != "*") return true;
  const std::string wanted = "/" + folder.toStdString();
  // Each test's name, by suite, with whether it is written in the folder.
  std::map<std::string, std::map<std::string, std::set<bool>>> suites;
  const ::testing::UnitTest& unit = *::testing::UnitTest::GetInstance();
  for (int s = 0; s < unit.total_test_suite_count(); ++s) {
    const ::testing::TestSuite& suite = *unit.GetTestSuite(s);
    for (int t = 0; t < suite.total_test_count(); ++t) {
      const ::testing::TestInfo& info = *suite.GetTestInfo(t);
      // Paths come as the compiler saw them: absolute, or relative to the build folder.
      const std::string file = "/" + std::string(info.file());
      suites[suite.name()][info.name()].insert(file.find(wanted) != std::string::npos);
    }
  }
  std::string filter;
  const auto add = [&filter](const std::string& pattern) { filter += (filter.empty() ? "" : ":") + pattern; };
  for (const auto& [suite, tests] : suites) {
    std::vector<std::string> mine;
    for (const auto& [name, inFolder] : tests) {
      if (!inFolder.contains(true)) continue;
      if (inFolder.size() > 1) {
        std::fprintf(stderr, "test_main: %s.%s is a test of %s and of another folder\n", suite.c_str(), name.c_str(),
                     folder.constData());
        return false;
      }
      mine.push_back(suite + "." + name);
    }
    if (mine.size() == tests.size()) {
      add(suite + ".*");
    } else {
      for (const std::string& name : mine) add(name);
    }
  }
  if (filter.empty()) {
    std::fprintf(stderr, "test_main: no test is written in %s\n", folder.constData());
    return false;
  }
  GTEST_FLAG_SET(filter, filter);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  int result = 0;
  {
    QApplication app(argc, argv);
    zorva::test::useBuildTreeConfigHome();
    ::testing::InitGoogleTest(&argc, argv);
    result = selectFolder() ? RUN_ALL_TESTS() : 1;
    QThreadPool::globalInstance()->waitForDone();
  }
  zorva::test::checkLeaksOnceThreadsRest();
  return result;
}
