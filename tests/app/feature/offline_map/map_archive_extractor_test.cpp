#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>

#include "feature/offline_map/data/application/archive_path_rules.h"
#include "feature/offline_map/data/application/map_archive_extractor.h"
#include "test_zip.h"

namespace zorva {
namespace {

using test::ZipEntry;

class MapArchiveExtractorTest : public ::testing::Test {
 protected:
  QString writeZip(const std::vector<ZipEntry>& entries) {
    const QString path = dir.filePath("theme.zip");
    QFile f(path);
    f.open(QIODevice::WriteOnly | QIODevice::Truncate);
    f.write(test::makeZip(entries));
    return path;
  }
  // The refusal's message, or "" when the archive was unpacked.
  QString extract(const std::vector<ZipEntry>& entries, const MapArchiveLimits& limits = {}) {
    try {
      extractMapArchive(writeZip(entries), staging(), "mapDark", limits);
      return {};
    } catch (const std::exception& e) {
      return QString::fromUtf8(e.what());
    }
  }
  QString staging() const { return dir.filePath("staging"); }
  QStringList written() const {
    QStringList out;
    QDirIterator it(staging(), QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::System | QDir::Hidden,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) out << QDir(staging()).relativeFilePath(it.next());
    out.sort();
    return out;
  }
  QTemporaryDir dir;
};

TEST_F(MapArchiveExtractorTest, RefusedEntriesLeaveTheStagingFolderEmpty) {
  struct Case {
    ZipEntry bad;
    QString message;
  };
  const std::vector<Case> cases = {
      {ZipEntry::file("../x"), "Archive entry has a Windows-unsafe path segment: ../x"},
      {ZipEntry::file("mapDark/aux.webp"),
       "Archive entry has a Windows-unsafe path segment: mapDark/aux.webp"},
      {ZipEntry::file("mapDark/COM1/0.webp"),
       "Archive entry has a Windows-unsafe path segment: mapDark/COM1/0.webp"},
      {ZipEntry::file("/mapDark/0.webp"), "Archive entry is absolute: /mapDark/0.webp"},
      {ZipEntry::file("C:/tiles/0.webp"), "Archive entry is absolute: C:/tiles/0.webp"},
      {ZipEntry::file("mapIsland/1/0/0.webp"),
       "Archive entry is outside the mapDark theme: mapIsland/1/0/0.webp"},
      {ZipEntry::link("mapDark/1/0/1.webp", "/etc/passwd"),
       "Symbolic links are not allowed in offline map archives"},
  };
  for (const auto& c : cases) {
    QDir(staging()).removeRecursively();
    // The bad entry comes last: nothing before it may have been written.
    auto entries = test::themeTiles("mapDark", {1, 2, 3});
    entries.push_back(c.bad);
    EXPECT_EQ(extract(entries), c.message) << c.bad.name.toStdString();
    EXPECT_TRUE(written().isEmpty()) << c.bad.name.toStdString();
  }
}

TEST_F(MapArchiveExtractorTest, BackslashNamesUnpackAndMacMetadataIsSkipped) {
  const QString message =
      extract({ZipEntry::file("mapDark\\2\\1\\1.webp", "two-one-one"), ZipEntry::file("__MACOSX/mapDark/._1"),
               ZipEntry::file("mapDark/.DS_Store"), ZipEntry::file(".DS_Store"), ZipEntry::dir("mapDark/3/"),
               ZipEntry::file("mapDark/COM10/0.webp")});
  EXPECT_EQ(message, "");
  EXPECT_EQ(written(), QStringList({"mapDark", "mapDark/2", "mapDark/2/1", "mapDark/2/1/1.webp", "mapDark/3",
                                    "mapDark/COM10", "mapDark/COM10/0.webp"}));
  QFile tile(QDir(staging()).filePath("mapDark/2/1/1.webp"));
  ASSERT_TRUE(tile.open(QIODevice::ReadOnly));
  EXPECT_EQ(tile.readAll(), "two-one-one");
}

TEST_F(MapArchiveExtractorTest, LimitsCountInflatedBytesAndEntries) {
  MapArchiveLimits small;
  small.entries = 4;
  small.entryBytes = 1000;
  small.totalBytes = 2500;
  // Zeros inflate from a few bytes: only the inflated size can catch them.
  const QByteArray zeros(1001, '\0');
  EXPECT_EQ(extract({ZipEntry::file("mapDark/1/0/0.webp", zeros)}, small),
            "Archive entry is too large: mapDark/1/0/0.webp");
  EXPECT_TRUE(written().isEmpty());
  const QByteArray nine(900, '\0');
  EXPECT_EQ(extract({ZipEntry::file("mapDark/1/0/0.webp", nine), ZipEntry::file("mapDark/1/0/1.webp", nine),
                     ZipEntry::file("mapDark/1/1/0.webp", nine)},
                    small),
            "Archive is too large");
  EXPECT_TRUE(written().isEmpty());
  auto many = test::themeTiles("mapDark", {1, 2, 3, 4});
  EXPECT_EQ(many.size(), 5u);
  EXPECT_EQ(extract(many, small), "Archive has too many entries");
  EXPECT_TRUE(written().isEmpty());
  small.archiveBytes = 100;
  EXPECT_EQ(extract(test::themeTiles("mapDark", {1}), small), "Archive is too large");
  EXPECT_EQ(extract(test::themeTiles("mapDark", {1, 2, 3})), "");
}

TEST_F(MapArchiveExtractorTest, NamesThatWindowsTakesForOneAreRefused) {
  struct Case {
    QString first;
    QString second;
    QString shown;  // the second as the reader names it
  };
  const std::vector<Case> cases = {
      {"mapDark/1/0/0.webp", "mapDark/1/0/0.webp", "mapDark/1/0/0.webp"},
      {"mapDark/1/0/0.webp", "mapDark/1/0/0.WEBP", "mapDark/1/0/0.WEBP"},
      {"mapDark/1/0/0.webp", "mapDark\\1\\0\\0.webp", "mapDark/1/0/0.webp"},
      {"mapDark/glyphs/\u00e4.pbf", "mapDark/GLYPHS/\u00c4.pbf", "mapDark/GLYPHS/\u00c4.pbf"},
  };
  for (const auto& c : cases) {
    QDir(staging()).removeRecursively();
    auto entries = test::themeTiles("mapDark", {2, 3});
    entries.push_back(ZipEntry::file(c.first, "first"));
    entries.push_back(ZipEntry::file(c.second, "second"));
    EXPECT_EQ(extract(entries).toStdString(), ("Archive entry name repeats: " + c.shown).toStdString());
    EXPECT_TRUE(written().isEmpty()) << c.second.toStdString();
  }
  // Names that only look alike stay apart.
  EXPECT_EQ(extract({ZipEntry::file("mapDark/1/0/0.webp"), ZipEntry::file("mapDark/1/0/00.webp"),
                     ZipEntry::file("mapDark/1/00/0.webp")}),
            "");
}

TEST_F(MapArchiveExtractorTest, AnArchiveThatInflatesFarBeyondItsSizeIsRefused) {
  // Two MiB of zeros deflate to a few KiB: within the entry and total caps,
  // but no theme of tiles inflates like that.
  const QByteArray zeros(2 * 1024 * 1024, '\0');
  EXPECT_EQ(extract({ZipEntry::file("mapDark/1/0/0.webp", zeros)}), "Archive inflates beyond its size");
  EXPECT_TRUE(written().isEmpty());
  // Stored as it is, the same bytes pass; so does a small compressible entry.
  const QString stored = dir.filePath("stored.zip");
  QFile f(stored);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(test::makeZip({ZipEntry::file("mapDark/1/0/0.webp", zeros)}, false));
  f.close();
  EXPECT_NO_THROW(extractMapArchive(stored, staging(), "mapDark", {}));
  QDir(staging()).removeRecursively();
  EXPECT_EQ(extract({ZipEntry::file("mapDark/1/0/0.webp", QByteArray(512 * 1024, 'a'))}), "");
}

TEST_F(MapArchiveExtractorTest, AMissingOrUndecodableArchiveFails) {
  try {
    extractMapArchive(dir.filePath("none.zip"), staging(), "mapDark", {});
    FAIL();
  } catch (const std::runtime_error& e) {
    EXPECT_EQ(QString::fromUtf8(e.what()), "Zip file not found at " + dir.filePath("none.zip"));
  }
  QFile junk(dir.filePath("junk.zip"));
  junk.open(QIODevice::WriteOnly);
  junk.write("this is not a zip archive at all");
  junk.close();
  EXPECT_THROW(extractMapArchive(junk.fileName(), staging(), "mapDark", {}), MapArchiveFormatError);
  EXPECT_TRUE(written().isEmpty());
  // Cut short after its first entries: no central directory, no theme.
  const QByteArray whole = test::makeZip(test::themeTiles("mapDark", {1, 2, 3, 4}), false);
  QFile cut(dir.filePath("cut.zip"));
  cut.open(QIODevice::WriteOnly);
  cut.write(whole.left(whole.size() * 2 / 3));
  cut.close();
  EXPECT_THROW(extractMapArchive(cut.fileName(), staging(), "mapDark", {}), MapArchiveFormatError);
  EXPECT_TRUE(written().isEmpty());
}

TEST_F(MapArchiveExtractorTest, TileTestNeedsANonEmptyTileInZoomOneToFive) {
  struct Case {
    std::vector<QString> files;  // relative to the theme folder, "!" = empty file
    bool valid;
  };
  const std::vector<Case> cases = {
      {{"0/0/0.webp", "6/0/0.webp"}, false},
      {{"!1/0/0.webp"}, false},
      {{"1/0/0.png", "1/x/0.webp", "1/0/a.webp", "1/0/0.WEBP"}, false},
      {{"5/31/31.webp"}, true},
      {{"0/0/0.webp", "3/6/2.webp"}, true},
      {{}, false},
  };
  int n = 0;
  for (const auto& c : cases) {
    const QString root = dir.filePath(QStringLiteral("tiles%1/mapDark").arg(n++));
    QDir().mkpath(root);
    for (QString f : c.files) {
      const bool empty = f.startsWith('!');
      if (empty) f.remove(0, 1);
      QDir().mkpath(QFileInfo(root + "/" + f).absolutePath());
      QFile file(root + "/" + f);
      file.open(QIODevice::WriteOnly);
      if (!empty) file.write("t");
    }
    EXPECT_EQ(isMapValid(root), c.valid) << n;
  }
  EXPECT_FALSE(isMapValid(dir.filePath("missing")));
}

}  // namespace
}  // namespace zorva
