#include "ico_icon.h"

#include <gtest/gtest.h>
#include <link.h>

#include <QFile>
#include <QStringList>
#include <QtEndian>
#include <cstdio>
#include <cstdlib>

#include "app_icon_channel_handler.h"
#include "shortcut_icons.h"

using namespace zorva::runner;

namespace {

// The image plugins mapped into this process, by file name.
QStringList loadedImagePlugins() {
  QStringList names;
  dl_iterate_phdr(
      [](dl_phdr_info* info, size_t, void* out) {
        const QString path = QString::fromLocal8Bit(info->dlpi_name);
        if (path.contains(QLatin1String("/imageformats/")))
          static_cast<QStringList*>(out)->append(path.section('/', -1));
        return 0;
      },
      &names);
  return names;
}

QByteArray builtInFile(int iconId) {
  AppIconChannelHandler::builtInIcon(iconId);  // registers the resources
  QFile file(QStringLiteral(":/runner/icons/") + QString::fromLatin1(appIconFileName(iconId)));
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

}  // namespace

// Decodes the built-in icons and exits: 0 when each came with every size and
// no image plugin but the ICO one was loaded.
[[noreturn]] void decodeBuiltInIconsAndExit() {
  const QList<QSize> sizes{{16, 16}, {20, 20}, {24, 24},   {32, 32},  {40, 40},
                           {48, 48}, {64, 64}, {128, 128}, {256, 256}};
  bool everySize = true;
  for (int id : {kIconDefault, kIconVip, kIconSvip})
    everySize = everySize && iconFromIcoFile(builtInFile(id)).availableSizes() == sizes;
  QStringList others = loadedImagePlugins();
  others.removeAll(QStringLiteral("libqico.so"));
  std::fprintf(stderr, "sizes %s, other plugins: %s\n", everySize ? "all" : "missing",
               others.join(' ').toLocal8Bit().constData());
  std::_Exit(everySize && others.isEmpty() ? 0 : 1);
}

// The icons hold bitmap entries and one PNG entry; reading them must not
// pull every image plugin into the process (about a megabyte at start). Other
// tests of this program load plugins, so the reading runs in a process of its
// own.
TEST(IcoIcon, BuiltInIconsDecodeEverySizeWithNoImagePluginButTheIcoOne) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(decodeBuiltInIconsAndExit(), ::testing::ExitedWithCode(0), "");
}

TEST(IcoIcon, BrokenFilesGiveNoIconAndABrokenEntryOnlyLosesItsSize) {
  const QByteArray good = builtInFile(kIconDefault);
  ASSERT_GT(good.size(), 6 + 9 * 16);
  auto withEntryOffset = [&good](int entry, quint32 offset) {
    QByteArray f = good;
    qToLittleEndian<quint32>(offset, f.data() + 6 + entry * 16 + 12);
    return f;
  };
  QByteArray notIcon = good;
  notIcon[2] = 2;  // a cursor file
  QByteArray tooManyEntries = good.left(6 + 16);
  const struct {
    const char* name;
    QByteArray file;
    int sizes;
  } cases[] = {
      {"empty", QByteArray(), 0},
      {"cursor", notIcon, 0},
      {"directory cut short", tooManyEntries, 0},
      {"entry past the end", withEntryOffset(0, quint32(good.size())), 8},
      {"entry offset wraps", withEntryOffset(8, 0xffffffffu), 8},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(iconFromIcoFile(c.file).availableSizes().size(), c.sizes) << c.name;
  }
}
