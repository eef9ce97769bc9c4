/*
 * Sorts an avatar value into nothing, a web address or a local file, and takes the last two as far
 * as a decoded picture. sourceIn() supplies the temporary folder and resolveAvatarImage() makes
 * the choice; an address then goes through AvatarImageCache to become a file on disk, and the
 * file's path is the key under which the picture cache decodes and remembers it. The functions
 * ending in Now look at disk and memory without fetching, while the coroutines fetch and decode
 * what is missing. bindAvatarImage() runs the same path for a widget and uses a counter stored on
 * that widget to drop late results.
 */
#include "core/avatar/avatar_image.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>
#include <QSaveFile>
#include <QStandardPaths>
#include <QTimer>
#include <QtConcurrent/QtConcurrentRun>

#include <qcoro/qcoronetworkreply.h>
#include <qcoro/qcorofuture.h>
#include <qcoro/qcorotimer.h>

#include "components/display/zorva_avatar.h"
#include "core/avatar/avatar_picture_cache.h"
#include "core/directories/app_directories.h"
#include "platform/async/detached_task.h"
#include "platform/state/provider_container.h"

namespace zorva {
namespace {

constexpr int kFetchAttempts = 3;
constexpr int kRetryDelayMs = 100;
constexpr int kFetchTimeoutMs = 15000;

// Windows takes forward slashes in a share path as well as backslashes, so both doubled forms
// count.
bool isUncLike(const QString& path) { return path.startsWith(QLatin1String("//")) || path.startsWith(QLatin1String("\\\\")); }

// Gives a body only when the reply still exists, ended without error and came from an https
// address. The manager lives in the coroutine frame, so it stays alive across the wait and goes
// when the coroutine ends.
QCoro::Task<std::optional<QByteArray>> fetchWithoutCredentials(QUrl url) {
  // A manager of its own for each fetch: it carries no cookies or tokens of the
  // account, and none outlives the application (avatars are few and kept on disk).
  auto manager = std::make_unique<QNetworkAccessManager>();
  QNetworkRequest request(url);
  request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
  // This limits a stall, not the whole download: the transfer is aborted when no bytes move for
  // that long.
  request.setTransferTimeout(kFetchTimeoutMs);
  QPointer<QNetworkReply> reply = manager->get(request);
  // Stops an oversized body while it is still arriving. The abort ends the reply with an error, so
  // the check after the wait returns no body; exactly 8 MiB still passes.
  QObject::connect(reply, &QNetworkReply::downloadProgress, reply, [r = reply.data()](qint64 received, qint64) {
    if (received > AvatarImageCache::kMaxBytes) r->abort();
  });
  co_await reply.data();
  std::optional<QByteArray> body;
  // The URL is tested again because after redirects it is the final address, not the one
  // requested.
  if (reply && reply->error() == QNetworkReply::NoError && reply->url().scheme() == QLatin1String("https"))
    body = reply->readAll();
  if (reply) reply->deleteLater();
  co_return body;
}

// Decodes (small, and only a picture of a sane size) to check the bytes are
// a picture, then writes them whole.
bool keepIfPicture(const QByteArray& bytes, const QString& file) {
  // The size is checked here as well because the cache can be built with another Fetch, which need
  // not enforce the limit.
  if (bytes.isEmpty() || bytes.size() > AvatarImageCache::kMaxBytes) return false;
  QBuffer buffer;
  buffer.setData(bytes);
  buffer.open(QIODevice::ReadOnly);
  const QSize size = QImageReader(&buffer).size();
  // Widening to 64 bits before multiplying keeps a huge claimed size from overflowing int. 8000 x
  // 5000 is exactly 40,000,000 pixels and passes; 8000 x 5001 is refused.
  if (!size.isValid() || qint64(size.width()) * size.height() > AvatarPictureCache::kMaxPixels) return false;
  // Reading the size moved the buffer's position, so the second reader has to start from the
  // beginning again.
  buffer.seek(0);
  QImageReader reader(&buffer);
  // The scaled decode keeps the check cheap: 4000 x 3000 is read as 384 x 288. That image is
  // thrown away and the original bytes are what gets stored.
  reader.setScaledSize(
      size.scaled(AvatarPictureCache::kSide, AvatarPictureCache::kSide, Qt::KeepAspectRatio));
  if (reader.read().isNull()) return false;
  QDir().mkpath(QFileInfo(file).absolutePath());
  // QSaveFile writes to a temporary file and renames it in commit(), so localFile(), which takes
  // an existing file as complete, does not find a half-written one. A failed write makes commit()
  // return false.
  QSaveFile out(file);
  if (!out.open(QIODevice::WriteOnly)) return false;
  out.write(bytes);
  return out.commit();
}

}  // namespace

bool isInsideDirectory(const QString& path, const QString& dir) {
  if (path.isEmpty() || dir.isEmpty() || isUncLike(path) || isUncLike(dir)) return false;
  if (QDir::isRelativePath(path)) return false;
  const QFileInfo file(path);
  const QString canonical = file.canonicalFilePath();
  const QString root = QFileInfo(dir).canonicalFilePath();
  // canonicalFilePath() is empty for something that does not exist, so a missing file or folder
  // ends here, and so does a path that names a directory.
  if (canonical.isEmpty() || root.isEmpty() || !QFileInfo(canonical).isFile()) return false;
#ifdef Q_OS_WIN
  const Qt::CaseSensitivity cs = Qt::CaseInsensitive;
#else
  const Qt::CaseSensitivity cs = Qt::CaseSensitive;
#endif
  // The closing slash makes the match stop at a folder boundary: with root /tmp/app, the file
  // /tmp/app2/a.png does not match. A root that is "/" already has its slash.
  const QString prefix = root.endsWith('/') ? root : root + '/';
  return canonical.startsWith(prefix, cs);
}

// Whatever matches no rule comes back as Kind::none, the default of the struct. Surrounding blanks
// are trimmed before any test.
AvatarImageSource resolveAvatarImage(const std::optional<QString>& avatarPath, const QString& tempDir) {
  if (!avatarPath || avatarPath->trimmed().isEmpty()) return {};
  const QString value = avatarPath->trimmed();
  // A value starting with "http" in any case is settled in this branch and is never tried as a
  // path. QUrl lowercases the scheme, so HTTPS passes the comparison below, while plain http gives
  // none.
  if (value.startsWith(QLatin1String("http"), Qt::CaseInsensitive)) {
    const QUrl url(value, QUrl::StrictMode);
    if (url.isValid() && url.scheme() == QLatin1String("https") && !url.host().isEmpty())
      return {AvatarImageSource::Kind::network, url, {}};
    return {};
  }
  if (!isInsideDirectory(value, tempDir)) return {};
  // The resolved path is passed on instead of the given one, so two spellings of one file share
  // one entry in the picture cache.
  return {AvatarImageSource::Kind::file, {}, QFileInfo(value).canonicalFilePath()};
}

// An empty std::function tests false, which is how the default argument selects the built-in
// fetch.
AvatarImageCache::AvatarImageCache(QString folder, Fetch fetch)
    : folder_(std::move(folder)), fetch_(fetch ? std::move(fetch) : Fetch(fetchWithoutCredentials)) {}

// The first 32 hex digits of the SHA-256 give a name of fixed length with no character from the
// address in it. This only computes the path; the file need not exist.
QString AvatarImageCache::fileFor(const QUrl& url) const {
  const QByteArray digest = QCryptographicHash::hash(url.toEncoded(), QCryptographicHash::Sha256).toHex();
  return QDir(folder_).filePath(QString::fromLatin1(digest.left(32)) + QStringLiteral(".img"));
}

// A file already on disk is returned whatever its age, without asking the network. The object must
// outlive the task, since fetch_ is used after a wait; the callers here hold it by shared_ptr for
// that long.
QCoro::Task<std::optional<QString>> AvatarImageCache::localFile(QUrl url) {
  if (url.scheme() != QLatin1String("https") || url.host().isEmpty()) co_return std::nullopt;
  const QString file = fileFor(url);
  if (QFileInfo(file).isFile()) co_return file;
  for (int attempt = 0; attempt < kFetchAttempts; ++attempt) {
    // The pause comes only between attempts, so three failures wait 2 x 100 ms in all.
    if (attempt > 0) {
      QTimer wait;
      wait.setSingleShot(true);
      wait.start(kRetryDelayMs);
      co_await wait;
    }
    const std::optional<QByteArray> body = co_await fetch_(url);
    if (!body) continue;
    // Decoding and writing would block the calling thread, so they run on a worker. The lambda
    // owns copies of the bytes and the path and does not depend on this frame.
    const bool kept = co_await QtConcurrent::run([bytes = *body, file] { return keepIfPicture(bytes, file); });
    // Bytes that are no picture won't become one on a second try.
    co_return kept ? std::optional<QString>(file) : std::nullopt;
  }
  co_return std::nullopt;
}

const Provider<std::shared_ptr<AvatarImageCache>> avatarImageCacheProvider(
    "avatarImageCacheProvider", [](Ref) {
      const QString root = QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
      return std::make_shared<AvatarImageCache>(QDir(root).filePath(QStringLiteral("avatars")));
    });

namespace {
// The folder stays empty when it is not loaded yet or reading it throws. isInsideDirectory()
// refuses an empty folder, so local files resolve to none then, while web addresses still work.
AvatarImageSource sourceIn(ProviderContainer& container, const std::optional<QString>& avatarPath) {
  QString tempDir;
  try {
    const auto dirs = container.read(appDirectoriesProvider);
    if (const AppDirectoriesData* d = dirs.valueOrNull()) tempDir = d->tempDir;
  } catch (...) {
    // Without the folders no local file is trusted.
  }
  return resolveAvatarImage(avatarPath, tempDir);
}
}  // namespace

// Touches the disk but not the network, so a network avatar that was not fetched before gives
// none.
std::optional<QString> avatarImageFileNow(ProviderContainer& container, const std::optional<QString>& avatarPath) {
  const AvatarImageSource source = sourceIn(container, avatarPath);
  if (source.kind == AvatarImageSource::Kind::file) return source.path;
  if (source.kind == AvatarImageSource::Kind::network) {
    const QString file = container.read(avatarImageCacheProvider)->fileFor(source.url);
    if (QFileInfo(file).isFile()) return file;
  }
  return std::nullopt;
}

QCoro::Task<std::optional<QString>> avatarImageFile(ProviderContainer& container, std::optional<QString> avatarPath) {
  const AvatarImageSource source = sourceIn(container, avatarPath);
  if (source.kind == AvatarImageSource::Kind::file) co_return source.path;
  if (source.kind != AvatarImageSource::Kind::network) co_return std::nullopt;
  const auto cache = container.read(avatarImageCacheProvider);
  co_return co_await cache->localFile(source.url);
}

std::optional<QImage> avatarPictureNow(ProviderContainer& container,
                                       const std::optional<QString>& avatarPath) {
  const std::optional<QString> file = avatarImageFileNow(container, avatarPath);
  if (!file) return std::nullopt;
  return container.read(avatarPictureCacheProvider)->cached(*file);
}

QCoro::Task<QImage> avatarPicture(ProviderContainer& container, std::optional<QString> avatarPath) {
  // Taken before the first wait, so the container reference is not needed once the coroutine has
  // been suspended; avatarImageFile() keeps to the same order.
  const auto pictures = container.read(avatarPictureCacheProvider);
  const std::optional<QString> file = co_await avatarImageFile(container, std::move(avatarPath));
  if (!file) co_return QImage();
  co_return co_await pictures->picture(*file);
}

void bindAvatarImage(ui::ZorvaAvatar* avatar, ProviderContainer& container,
                     const std::optional<QString>& avatarPath) {
  if (!avatar) return;
  const AvatarImageSource source = sourceIn(container, avatarPath);
  // Each binding replaces what an earlier, slower one would set.
  const quint64 generation = avatar->property("zorva_avatar_generation").toULongLong() + 1;
  // Stored before the early return below, so binding a value without a picture also cancels a load
  // still running. An unset property reads as 0: the first binding gets 1, the second 2, and the
  // first task then finds 2 instead of 1 and stops.
  avatar->setProperty("zorva_avatar_generation", generation);
  const auto pictures = container.read(avatarPictureCacheProvider);
  ui::ZorvaAvatarParams params = avatar->params();
  params.image = source.kind == AvatarImageSource::Kind::file ? std::optional<QString>(source.path) : std::nullopt;
  // The avatar never decodes a file itself: the empty figure until the
  // picture is decoded, unless it is already.
  params.pixels = params.image ? pictures->cached(*params.image).value_or(QImage()) : QImage();
  // A refused picture is cached as a null image and is not ready; the task then gets that null
  // image from memory and leaves the avatar as it is.
  const bool ready = params.image && !params.pixels->isNull();
  avatar->setParams(params);
  if (source.kind == AvatarImageSource::Kind::none || ready) return;
  const auto files = container.read(avatarImageCacheProvider);
  // The lambda captures nothing and takes its data as parameters, because parameters are copied
  // into the coroutine frame while captures would die with the temporary lambda at the first wait.
  startTask("avatar_image: decode and bind",
            [](QPointer<ui::ZorvaAvatar> view, std::shared_ptr<AvatarImageCache> c,
               std::shared_ptr<AvatarPictureCache> d, AvatarImageSource from, quint64 gen) -> QCoro::Task<> {
              std::optional<QString> file;
              QImage picture;
              try {
                file = from.kind == AvatarImageSource::Kind::file ? std::optional<QString>(from.path)
                                                                  : co_await c->localFile(from.url);
                if (file) picture = co_await d->picture(*file);
              } catch (...) {
                co_return;  // the empty figure stays
              }
              // During the waits the widget may have been destroyed or bound again, so both are
              // checked before it is touched.
              if (!view || !file || picture.isNull() ||
                  view->property("zorva_avatar_generation").toULongLong() != gen)
                co_return;
              // The parameters are read afresh, so changes made to the avatar during the load are
              // kept.
              ui::ZorvaAvatarParams p = view->params();
              p.image = *file;
              p.pixels = picture;
              view->setParams(p);
            }(QPointer<ui::ZorvaAvatar>(avatar), files, pictures, source, generation));
}

}  // namespace zorva
