#pragma once
// The one source of avatar pictures for every view. A server value is only
// ever fetched as an https address, without the account's token; a local file
// is only read from inside the app's temporary folder, where the avatar editor
// puts what the user picked. Anything else shows the empty-person figure, so a
// notification or a server value cannot make the app read another file (or,
// on Windows, open a network share by a UNC path).
#include <QByteArray>
#include <QImage>
#include <QString>
#include <QUrl>
#include <functional>
#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

#include "platform/state/provider.h"

namespace zorva {

namespace ui {
class ZorvaAvatar;
}
class ProviderContainer;

struct AvatarImageSource {
  enum class Kind { none, network, file };
  Kind kind = Kind::none;
  QUrl url;      // network
  QString path;  // file: canonical
  bool operator==(const AvatarImageSource&) const = default;
};

AvatarImageSource resolveAvatarImage(const std::optional<QString>& avatarPath, const QString& tempDir);

// Whether `path` names an existing file whose canonical path lies below `dir`
// (links resolved). UNC and relative paths are refused before the file system
// is asked.
bool isInsideDirectory(const QString& path, const QString& dir);

// Network avatars kept on disk under their address's digest. A fetch is tried
// three times 100 ms apart; only bytes that decode as a picture are kept.
class AvatarImageCache {
 public:
  static constexpr qint64 kMaxBytes = 8ll * 1024 * 1024;
  // The body of a GET, or none when it failed.
  using Fetch = std::function<QCoro::Task<std::optional<QByteArray>>(QUrl url)>;

  explicit AvatarImageCache(QString folder, Fetch fetch = {});

  // The cached file of `url`, fetched when missing; none when it can't be had.
  QCoro::Task<std::optional<QString>> localFile(QUrl url);
  QString fileFor(const QUrl& url) const;

 private:
  QString folder_;
  Fetch fetch_;
};

extern const Provider<std::shared_ptr<AvatarImageCache>> avatarImageCacheProvider;

// The picture's file when at hand now: a trusted local file, or a network
// picture already on disk.
std::optional<QString> avatarImageFileNow(ProviderContainer& container, const std::optional<QString>& avatarPath);
// The picture's file, fetching a network picture when it is not on disk yet.
QCoro::Task<std::optional<QString>> avatarImageFile(ProviderContainer& container, std::optional<QString> avatarPath);

// The decoded picture of `avatarPath` when in memory now (a null one when it
// was refused); none while it still has to be fetched or decoded.
std::optional<QImage> avatarPictureNow(ProviderContainer& container,
                                       const std::optional<QString>& avatarPath);
// The decoded picture, fetching and decoding (on a worker) what is missing; a
// null image when there is none.
QCoro::Task<QImage> avatarPicture(ProviderContainer& container, std::optional<QString> avatarPath);

// Shows the picture of `avatarPath` on `avatar`: the empty figure at once, the
// picture once it is fetched and decoded off the UI thread (if the avatar
// still exists then).
void bindAvatarImage(ui::ZorvaAvatar* avatar, ProviderContainer& container, const std::optional<QString>& avatarPath);

}  // namespace zorva
