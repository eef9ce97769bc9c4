#include <gtest/gtest.h>

#include "feature/offline_map/data/application/archive_path_rules.h"

namespace zorva {
namespace {

struct NameCase {
  QString name;
  // The normalised path, or the refusal's message.
  QString expected;
  bool refused;
};

QString outcome(const QString& name, bool* refused) {
  try {
    *refused = false;
    return validatedPortableArchivePath(name);
  } catch (const MapArchiveFormatError& e) {
    *refused = true;
    return QString::fromUtf8(e.what());
  }
}

TEST(ArchivePathRulesTest, EntryNamesAreNormalisedOrRefusedWithTheirMessage) {
  const std::vector<NameCase> cases = {
      {"../x", "Archive entry has a Windows-unsafe path segment: ../x", true},
      {"mapDark/aux.webp", "Archive entry has a Windows-unsafe path segment: mapDark/aux.webp", true},
      {"mapDark/COM1/0.webp", "Archive entry has a Windows-unsafe path segment: mapDark/COM1/0.webp", true},
      {"mapDark/Com1", "Archive entry has a Windows-unsafe path segment: mapDark/Com1", true},
      {QString::fromUtf8("mapDark/LPT¹/0.webp"),
       QString::fromUtf8("Archive entry has a Windows-unsafe path segment: mapDark/LPT¹/0.webp"), true},
      {"mapDark/a:b", "Archive entry has a Windows-unsafe path segment: mapDark/a:b", true},
      {"mapDark/CONOUT$.txt", "Archive entry has a Windows-unsafe path segment: mapDark/CONOUT$.txt", true},
      {"mapDark/tile. ", "Archive entry has a Windows-unsafe path segment: mapDark/tile. ", true},
      {"mapDark//0.webp", "Archive entry has a Windows-unsafe path segment: mapDark//0.webp", true},
      {"mapDark/./0.webp", "Archive entry has a Windows-unsafe path segment: mapDark/./0.webp", true},
      {"mapDark/COM0/0.webp", "Archive entry has a Windows-unsafe path segment: mapDark/COM0/0.webp", true},
      {"mapDark/lpt0.webp", "Archive entry has a Windows-unsafe path segment: mapDark/lpt0.webp", true},
      {"mapDark/COM10/0.webp", "mapDark/COM10/0.webp", false},
      {"C:/tiles/0.webp", "Archive entry is absolute: C:/tiles/0.webp", true},
      {"c:tiles", "Archive entry is absolute: c:tiles", true},
      {"/mapDark/0.webp", "Archive entry is absolute: /mapDark/0.webp", true},
      {"\\mapDark\\0.webp", "Archive entry is absolute: \\mapDark\\0.webp", true},
      {"\\\\server\\share\\0.webp", "Archive entry is absolute: \\\\server\\share\\0.webp", true},
      {"mapDark\\2\\1\\1.webp", "mapDark/2/1/1.webp", false},
      {"mapDark/", "mapDark", false},
      {"", "Archive entry has an invalid name", true},
      {QString("mapDark/a") + QChar(0) + "b", "Archive entry has an invalid name", true},
  };
  for (const auto& c : cases) {
    bool refused = false;
    EXPECT_EQ(outcome(c.name, &refused), c.expected) << c.name.toStdString();
    EXPECT_EQ(refused, c.refused) << c.name.toStdString();
  }
}

TEST(ArchivePathRulesTest, ReservedDeviceNamesFollowTheWindowsRules) {
  for (const char* name : {"CON", "prn", "Aux.webp", "NUL.tar.gz", "COM9", "lpt3", "CLOCK$", "CONIN$",
                           "com1 ", "COM0", "LPT0.txt"})
    EXPECT_TRUE(isWindowsReservedName(QString::fromUtf8(name))) << name;
  for (const char* name : {"COM", "CONSOLE", "AUXX", "COM1A", "0", "x.CON"})
    EXPECT_FALSE(isWindowsReservedName(QString::fromUtf8(name))) << name;
  EXPECT_TRUE(isWindowsReservedName(QString::fromUtf8("COM²")));
  EXPECT_TRUE(isWindowsReservedName(QString::fromUtf8("lpt³.webp")));
}

TEST(ArchivePathRulesTest, MacMetadataIsSkippedAndOtherThemesAreOutside) {
  for (const char* p : {"__MACOSX", "__MACOSX/mapDark/._1", ".DS_Store", "mapDark/.DS_Store"})
    EXPECT_TRUE(isSystemArchiveEntry(QString::fromUtf8(p))) << p;
  for (const char* p : {"mapDark/__MACOSX", "mapDark/x.DS_Store", "__MACOSXy"})
    EXPECT_FALSE(isSystemArchiveEntry(QString::fromUtf8(p))) << p;
  EXPECT_EQ(validatedThemeArchivePath("mapDark/3/6/2.webp", "mapDark"),
            QStringList({"mapDark", "3", "6", "2.webp"}));
  try {
    validatedThemeArchivePath("mapIsland/1/0/0.webp", "mapDark");
    FAIL();
  } catch (const MapArchiveFormatError& e) {
    EXPECT_STREQ(e.what(), "Archive entry is outside the mapDark theme: mapIsland/1/0/0.webp");
  }
}

TEST(ArchivePathRulesTest, PathOperationsUnderBothRules) {
  EXPECT_EQ(posix_path::normalize("a/./b//c/../d/"), "a/b/d");
  EXPECT_EQ(posix_path::normalize("../a/.."), "..");
  EXPECT_EQ(posix_path::normalize("/../a"), "/a");
  EXPECT_EQ(posix_path::normalize(""), ".");
  EXPECT_TRUE(posix_path::isWithin("/root", "/root/a"));
  EXPECT_FALSE(posix_path::isWithin("/root", "/root"));
  EXPECT_FALSE(posix_path::isWithin("/root", "/rooted/a"));
  EXPECT_FALSE(posix_path::isWithin("/root", "/root/../x"));
  EXPECT_EQ(windows_path::normalize("C:/a\\b\\..\\c"), "C:\\a\\c");
  EXPECT_EQ(windows_path::normalize("C:\\..\\x"), "C:\\x");
  EXPECT_EQ(windows_path::normalize("\\\\srv\\share\\a\\.."), "\\\\srv\\share");
  // A relative path stays relative when what is left starts like a drive.
  EXPECT_EQ(windows_path::normalize("./c:./c"), ".\\c:.\\c");
  EXPECT_EQ(windows_path::normalize("a\\..\\c:x"), ".\\c:x");
  EXPECT_EQ(windows_path::normalize(".\\c:x"), ".\\c:x");
  EXPECT_FALSE(windows_path::isAbsolute(windows_path::normalize("a\\..\\c:\\x")));
  EXPECT_TRUE(windows_path::isAbsolute("C:\\x"));
  EXPECT_TRUE(windows_path::isAbsolute("C:/x"));
  EXPECT_TRUE(windows_path::isAbsolute("\\x"));
  EXPECT_FALSE(windows_path::isAbsolute("x\\y"));
  EXPECT_TRUE(windows_path::isWithin("C:\\Root", "c:\\root\\a"));
  EXPECT_FALSE(windows_path::isWithin("C:\\root", "C:\\root\\..\\a"));
  EXPECT_EQ(windows_path::join("C:\\root", "a\\b"), "C:\\root\\a\\b");
  EXPECT_EQ(posix_path::join("/root", "/abs"), "/abs");
}

}  // namespace
}  // namespace zorva
