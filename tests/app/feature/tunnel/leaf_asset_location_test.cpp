/*
 * Pins which folder windowsBundledLeafAssetLocation returns and how normalizeWindowsPath rewrites
 * paths. The lookup tests use a temporary program folder where the override file is written, left
 * out or made unreadable, while the variable's value is passed as an argument, so the process
 * environment is not touched. Expected bundled folders are built with normalizeWindowsPath itself;
 * the last test checks that function against literal paths.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "feature/tunnel/data/leaf_asset_location.h"
#include "test_files.h"

namespace zorva {
namespace {

using zorva::test::writeFile;

TEST(LeafAssetLocationTest, VariableThenFileThenBundledFolder) {
  QTemporaryDir dir;
  const QString program = dir.path();
  const QString bundled = normalizeWindowsPath(program + "/data/app_assets/assets/core");
  struct Case {
    const char* name;
    QString variable;
    std::optional<QByteArray> file;
    QString expected;
  };
  const std::vector<Case> cases{
      {"nothing set", "", std::nullopt, bundled},
      {"variable trimmed and normalised", "  D:/leaf/./assets/../core  ", "E:\\ignored", "D:\\leaf\\core"},
      {"blank variable ignored", "   ", QByteArray(" \tE:\\Leaf\\Assets\r\n"), "E:\\Leaf\\Assets"},
      {"blank file ignored", "", QByteArray(" \r\n\t "), bundled},
      {"file spanning lines refused", "", QByteArray("E:\\a\r\n[Proxy]\r\nx = y"), bundled},
      {"variable spanning lines refused, file used", "C:\\a\nB", QByteArray("F:\\b"), "F:\\b"},
      {"UNC path kept", "\\\\host\\share\\leaf\\..\\core", std::nullopt, "\\\\host\\share\\core"},
  };
  for (const Case& c : cases) {
    // The cases share one folder, so the file of the previous case must go first; otherwise a case
    // with nullopt would read it.
    QFile::remove(program + "/leaf_service_asset_location.txt");
    if (c.file) writeFile(program + "/leaf_service_asset_location.txt", *c.file);
    EXPECT_EQ(windowsBundledLeafAssetLocation(program, c.variable), c.expected) << c.name;
  }
  // The expected value came from normalizeWindowsPath, so its shape is checked on its own: the
  // suffix was given with forward slashes and must come out with backslashes.
  EXPECT_TRUE(bundled.endsWith("\\data\\app_assets\\assets\\core"));
  EXPECT_FALSE(bundled.contains('/'));
}

TEST(LeafAssetLocationTest, UnreadableFileFallsBackToTheBundledFolder) {
  QTemporaryDir dir;
  // A folder where the file should be cannot be read as text.
  ASSERT_TRUE(QDir(dir.path()).mkdir("leaf_service_asset_location.txt"));
  EXPECT_EQ(windowsBundledLeafAssetLocation(dir.path(), ""),
            normalizeWindowsPath(dir.path() + "/data/app_assets/assets/core"));
}

TEST(LeafAssetLocationTest, WindowsPathNormalisation) {
  // In "a\..\..\b" the first ".." cancels "a" and the second has nothing left to cancel, so it
  // stays because the path is relative; below a drive root, as in "C:\..\x", it is dropped.
  const std::vector<std::pair<QString, QString>> cases{
      {"C:/a/b/../c/./d", "C:\\a\\c\\d"},
      {"C:\\..\\x", "C:\\x"},
      {"a\\..\\..\\b", "..\\b"},
      {"C:\\a\\\\b\\", "C:\\a\\b"},
      {"//srv/share/x", "\\\\srv\\share\\x"},
      {"\\top\\.\\y", "\\top\\y"},
  };
  for (const auto& [in, out] : cases) EXPECT_EQ(normalizeWindowsPath(in), out) << in.toStdString();
}

}  // namespace
}  // namespace zorva
