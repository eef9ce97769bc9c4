/*
 * Follows an avatar address from the string to the picture on screen. An address is first sorted
 * into network, local file or nothing; a network picture is fetched into a disk cache, and the
 * resulting file is decoded on a worker and kept in memory. Binding an avatar joins these steps
 * through providers, so the directories have to be loaded before it. Counting lambdas stand in for
 * the fetcher and wrap the decoder, which shows how often the work is done and on which thread.
 */
#include <gtest/gtest.h>
#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <atomic>

#include "components/display/zorva_avatar.h"
#include "core/avatar/avatar_image.h"
#include "core/avatar/avatar_picture_cache.h"
#include "core/directories/app_directories.h"
#include "platform/state/async_providers.h"
#include "platform/state/provider_container.h"
#include "run_task.h"
#include "test_files.h"

namespace zorva {
namespace {

using zorva::test::writeFile;

using Kind = AvatarImageSource::Kind;

// Encodes a real picture in memory, since the code under test decodes what it is given and would
// refuse arbitrary bytes.
QByteArray pngBytes() {
  QImage image(4, 4, QImage::Format_ARGB32);
  image.fill(Qt::red);
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  // The format must be named because a buffer has no file extension to take it from.
  image.save(&buffer, "PNG");
  return bytes;
}

// The allowed folder is root/tmp. The other files exist and hold valid pictures, so a refusal can
// only come from where they lie, not from a missing or broken file.
TEST(AvatarImageTest, OnlyHttpsAddressesAndFilesInsideTheTemporaryFolderAreShown) {
  QTemporaryDir root;
  const QString temp = root.filePath("tmp");
  const QString inside = temp + "/avatar_1.jpg";
  const QString outside = root.filePath("secret.jpg");
  writeFile(inside, pngBytes());
  writeFile(outside, pngBytes());
  // A sibling whose name only starts with the temp folder's name.
  const QString sibling = temp + "2/a.jpg";
  writeFile(sibling, pngBytes());
  // The link's own name lies inside the allowed folder while its target does not, so comparing
  // path text would accept it. An assertion, because the table has a row that depends on the link.
  ASSERT_TRUE(QFile::link(outside, temp + "/link.jpg"));
  struct Case {
    const char* name;
    std::optional<QString> path;
    Kind kind;
  };
  const std::vector<Case> cases = {
      {"absent", std::nullopt, Kind::none},
      {"empty", QString(), Kind::none},
      {"blank", QString("  "), Kind::none},
      {"https", QString("https://cdn.zorvavpn.test/a/1.png"), Kind::network},
      {"upper-case scheme", QString("HTTPS://cdn.zorvavpn.test/a/1.png"), Kind::network},
      {"plain http", QString("http://cdn.zorvavpn.test/a/1.png"), Kind::none},
      {"https without a host", QString("https:///a.png"), Kind::none},
      {"file inside temp", inside, Kind::file},
      {"file outside temp", outside, Kind::none},
      {"file in a sibling named like temp", sibling, Kind::none},
      {"link out of temp", temp + "/link.jpg", Kind::none},
      {"dot-dot out of temp", temp + "/../secret.jpg", Kind::none},
      {"relative path", QString("tmp/avatar_1.jpg"), Kind::none},
      {"UNC path", QString("\\\\server\\share\\a.jpg"), Kind::none},
      {"UNC with slashes", QString("//server/share/a.jpg"), Kind::none},
      {"file URL", QUrl::fromLocalFile(inside).toString(), Kind::none},
      {"the temp folder itself", temp, Kind::none},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const AvatarImageSource s = resolveAvatarImage(c.path, temp);
    EXPECT_EQ(s.kind, c.kind);
    // The resolved path is the canonical one, which can differ from the given text when the
    // temporary folder is itself reached through a link.
    if (c.kind == Kind::file) EXPECT_EQ(s.path, QFileInfo(inside).canonicalFilePath());
  }
  // Without a temporary folder no file is trusted.
  EXPECT_EQ(resolveAvatarImage(inside, QString()).kind, Kind::none);
}

// No answer is retried, up to three fetches in all. An answer that arrives but does not decode is
// final: "<html>" stops after one fetch although a good picture is next in line.
TEST(AvatarImageTest, NetworkPicturesAreTriedThreeTimesAndKeptOnlyWhenTheyDecode) {
  struct Case {
    const char* name;
    // One entry per fetch, with no value meaning the fetch failed. The "never" row holds a good
    // fourth answer, which would be kept if a fourth attempt were made.
    std::vector<std::optional<QByteArray>> answers;
    int expectedFetches;
    bool kept;
  };
  const QByteArray png = pngBytes();
  const std::vector<Case> cases = {
      {"first try", {png}, 1, true},
      {"third try", {std::nullopt, std::nullopt, png}, 3, true},
      {"never", {std::nullopt, std::nullopt, std::nullopt, png}, 3, false},
      {"not a picture", {QByteArray("<html>"), png}, 1, false},
      {"empty body", {QByteArray()}, 1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QTemporaryDir dir;
    int fetches = 0;
    // at() throws past the end of the script, so an extra fetch in a row such as "first try"
    // cannot pass unnoticed.
    AvatarImageCache cache(dir.path(), [&](QUrl) -> QCoro::Task<std::optional<QByteArray>> {
      co_return c.answers.at(size_t(fetches++));
    });
    const QUrl url("https://cdn.zorvavpn.test/a/1.png");
    const auto file = test::runTask(cache.localFile(url));
    EXPECT_EQ(fetches, c.expectedFetches);
    EXPECT_EQ(file.has_value(), c.kept);
    if (c.kept) {
      EXPECT_EQ(*file, cache.fileFor(url));
      // A second ask is answered from disk.
      EXPECT_EQ(test::runTask(cache.localFile(url)), file);
      // An unchanged count shows that the second answer came without another fetch.
      EXPECT_EQ(fetches, c.expectedFetches);
    }
  }
  QTemporaryDir dir;
  int fetches = 0;
  AvatarImageCache cache(dir.path(), [&](QUrl) -> QCoro::Task<std::optional<QByteArray>> {
    ++fetches;
    co_return png;
  });
  // The https rule holds in the cache too, not only in resolveAvatarImage: a plain http address
  // gives no file and never reaches the fetcher.
  EXPECT_EQ(test::runTask(cache.localFile(QUrl("http://cdn.zorvavpn.test/a.png"))), std::nullopt);
  EXPECT_EQ(fetches, 0);
}

TEST(AvatarImageTest, AnAvatarShowsThePictureOnceItArrives) {
  QTemporaryDir dir;
  const QString temp = dir.filePath("tmp");
  const QString local = temp + "/avatar_2.jpg";
  writeFile(local, pngBytes());
  const QByteArray png = pngBytes();
  auto cache = std::make_shared<AvatarImageCache>(dir.filePath("cache"),
                                                  [png](QUrl) -> QCoro::Task<std::optional<QByteArray>> {
                                                    co_return png;
                                                  });
  // Atomic because the decoder runs on a worker while the test reads the counts on the UI thread.
  std::atomic<int> decodes{0}, decodesOnUi{0};
  auto pictures = std::make_shared<AvatarPictureCache>([&](const QString& f) {
    ++decodes;
    if (QThread::currentThread() == qApp->thread()) ++decodesOnUi;
    return AvatarPictureCache::decodeFile(f);
  });
  struct Fixed : AppDirectories {
    QString base, temp;
    // The temporary folder goes in third place; the other folders may all be the same because only
    // that one decides which local files are shown.
    QCoro::Task<AppDirectoriesData> build() override { co_return AppDirectoriesData{base, base, temp, base}; }
  };
  const QString base = dir.path();
  ProviderContainer container(
      std::vector<ProviderOverride>{appDirectoriesProvider.overrideWith([base, temp] {
                                      auto f = std::make_shared<Fixed>();
                                      f->base = base;
                                      f->temp = temp;
                                      return f;
                                    }),
                                    avatarImageCacheProvider.overrideWithValue(cache),
                                    avatarPictureCacheProvider.overrideWithValue(pictures)});
  // The check right after binding expects the local path at once, which requires the temporary
  // folder to be known by then.
  test::runTask(readFuture(container, appDirectoriesProvider));
  ui::ZorvaAvatar avatar;
  bindAvatarImage(&avatar, container, local);
  // The file path is set as soon as the avatar is bound; the decoded picture follows later.
  EXPECT_EQ(avatar.params().image, QFileInfo(local).canonicalFilePath());
  // Waits with the event loop running, since the worker's result has to be delivered back to the
  // UI thread.
  EXPECT_TRUE(QTest::qWaitFor([&] { return avatar.content() == "image"; }, 2000));
  EXPECT_EQ(decodes.load(), 1);
  EXPECT_EQ(decodesOnUi.load(), 0);
  // A second avatar of the same picture is built with it at once.
  ui::ZorvaAvatar again;
  bindAvatarImage(&again, container, local);
  // No waiting here: the picture is already in memory, so a new avatar does not flash its empty
  // figure first.
  EXPECT_EQ(again.content(), "image");
  EXPECT_EQ(decodes.load(), 1);
  // Binding again to a refused address must also clear the picture shown before, not just decline
  // the new one.
  bindAvatarImage(&avatar, container, QString("/etc/passwd"));
  EXPECT_EQ(avatar.params().image, std::nullopt);
  const QString url = "https://cdn.zorvavpn.test/u/2.png";
  // Answers from what is already on disk, so it has no file before the fetch and the cached one
  // after it.
  EXPECT_EQ(avatarImageFileNow(container, url), std::nullopt);
  bindAvatarImage(&avatar, container, url);
  EXPECT_EQ(avatar.params().image, std::nullopt);  // the empty figure until it arrives
  EXPECT_TRUE(QTest::qWaitFor([&] { return avatar.params().image.has_value(); }, 2000));
  EXPECT_EQ(avatar.params().image, cache->fileFor(QUrl(url)));
  EXPECT_EQ(avatarImageFileNow(container, url), cache->fileFor(QUrl(url)));
}

// A one-bit picture: a huge size costs little to write, much to decode in full.
QString bigPicture(const QString& path, QSize size) {
  // At 7000 by 6000 this takes about 5 MB with one bit per pixel, against 168 MB with four bytes
  // per pixel.
  QImage image(size, QImage::Format_Mono);
  image.fill(1);
  image.save(path, "PNG");
  return path;
}

// The shorter side is brought down to 384 and the longer one is held to 1536, and nothing is
// enlarged. For 1000x500 the factor is 384/500, giving 768x384. For 200x20000 the longer side
// decides: 1536/20000 turns 200 into 15.36, so 15. A 5600x5600 picture, about 31 million pixels,
// is still accepted.
TEST(AvatarPictureTest, PicturesAreDecodedAtTheLargestAvatarSizeOrRefused) {
  QTemporaryDir dir;
  writeFile(dir.filePath("junk.png"), "not a picture");
  struct Case {
    QSize size;
    QSize decoded;  // empty: refused
  };
  const Case cases[] = {
      {{5600, 5600}, {384, 384}},
      {{1000, 500}, {768, 384}},
      {{64, 48}, {64, 48}},
      {{7000, 6000}, {}},  // 42 Mpx: refused from the header
      // An extreme shape: the longer side is bounded too.
      {{200, 20000}, {15, 1536}},
      {{20000, 100}, {1536, 8}},
  };
  for (const Case& c : cases) {
    // Files are named by width alone, so the widths in the table have to stay distinct.
    const QString file = bigPicture(dir.filePath(QString("p%1.png").arg(c.size.width())), c.size);
    const QImage decoded = AvatarPictureCache::decodeFile(file);
    // A default QSize is invalid and counts as empty, which is how a row says that decoding must
    // give a null image.
    EXPECT_EQ(decoded.isNull(), c.decoded.isEmpty()) << c.size.width();
    if (!decoded.isNull()) EXPECT_EQ(decoded.size(), c.decoded) << c.size.width();
  }
  EXPECT_TRUE(AvatarPictureCache::decodeFile(dir.filePath("junk.png")).isNull());
  EXPECT_TRUE(AvatarPictureCache::decodeFile(dir.filePath("missing.png")).isNull());
}

TEST(AvatarPictureTest, APictureIsDecodedOnceOnAWorkerAndThenServedFromMemory) {
  QTemporaryDir dir;
  const QString file = bigPicture(dir.filePath("a.png"), {2000, 1000});
  std::atomic<int> decodes{0};
  std::atomic<bool> onUiThread{false};
  auto cache = std::make_shared<AvatarPictureCache>([&](const QString& f) {
    ++decodes;
    if (QThread::currentThread() == qApp->thread()) onUiThread = true;
    return AvatarPictureCache::decodeFile(f);
  });
  EXPECT_EQ(cache->cached(file), std::nullopt);
  // Two avatars asking at once share one decode.
  auto first = cache->picture(file);
  // The first task is still held and has not been awaited, so both requests are open together.
  const QImage second = test::runTask(cache->picture(file));
  const QImage firstImage = test::runTask(std::move(first));
  const QImage third = test::runTask(cache->picture(file));
  EXPECT_EQ(decodes.load(), 1);
  EXPECT_FALSE(onUiThread.load());
  EXPECT_EQ(second.size(), QSize(768, 384));
  // Equal cache keys mean that the images share the same data, which is stricter than having equal
  // pixels.
  EXPECT_EQ(firstImage.cacheKey(), second.cacheKey());
  EXPECT_EQ(third.cacheKey(), second.cacheKey());
  ASSERT_TRUE(cache->cached(file).has_value());
  EXPECT_EQ(cache->cached(file)->cacheKey(), second.cacheKey());
}

}  // namespace
}  // namespace zorva
