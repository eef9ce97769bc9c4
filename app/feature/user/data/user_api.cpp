#include "feature/user/data/user_api.h"

#include <QFile>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QUuid>

#include "core/network/http_client_provider.h"
#include "shared/data/json_request.h"

namespace zorva {
namespace {

const QString kRevisionKey = QStringLiteral("auth_session_revision");

QByteArray quoted(const QString& s) {
  // Quotes and line breaks would end the header value early.
  QString safe = s;
  safe.replace('"', "%22").replace('\r', "%0D").replace('\n', "%0A");
  return '"' + safe.toUtf8() + '"';
}

}  // namespace

MultipartBody buildMultipartBody(const std::vector<std::pair<QString, QString>>& fields,
                                 const QString& fileField, const QStringList& filePaths,
                                 const QByteArray& boundary) {
  MultipartBody m{boundary, {}};
  const QByteArray dash = "--" + boundary + "\r\n";
  for (const auto& [name, value] : fields) {
    m.bytes +=
        dash + "Content-Disposition: form-data; name=" + quoted(name) + "\r\n\r\n" + value.toUtf8() + "\r\n";
  }
  static const QMimeDatabase mimes;
  for (const QString& path : filePaths) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
      throw std::runtime_error("cannot read the file to upload: " + QFileInfo(path).fileName().toStdString());
    }
    const QString fileName = QFileInfo(path).fileName();
    const auto mime = mimes.mimeTypeForFile(fileName, QMimeDatabase::MatchExtension);
    const QString type = mime.isDefault() ? QStringLiteral("application/octet-stream") : mime.name();
    m.bytes += dash + "Content-Disposition: form-data; name=" + quoted(fileField) +
               "; filename=" + quoted(fileName) + "\r\nContent-Type: " + type.toUtf8() + "\r\n\r\n" +
               file.readAll() + "\r\n";
  }
  m.bytes += "--" + boundary + "--\r\n";
  return m;
}

QCoro::Task<UserLoginResponseDto> UserApi::getSummary(int sessionRevision) {
  auto o = jsonRequest("GET", "/api/v1/private/users/me/summary");
  o.extra.insert(kRevisionKey, sessionRevision);
  auto client = client_;
  const auto response = co_await client->fetch(std::move(o));
  co_return UserLoginResponseDto::fromJson(jsonBody(response));
}

QCoro::Task<rest::RestResponse> UserApi::triggerCacheWarmup(std::optional<QString> cookie,
                                                            CacheWarmupRequest request, int sessionRevision) {
  auto o = jsonRequest("POST", "/api/v1/private/users/me/cache/warmup-requests", toJson(request));
  if (cookie) o.headers.set("Cookie", *cookie);
  o.extra.insert(kRevisionKey, sessionRevision);
  auto client = client_;
  co_return co_await client->fetch(std::move(o));
}

QCoro::Task<> UserApi::sendAccountDeletionVerificationCode() {
  auto client = client_;
  co_await client->fetch(jsonRequest("POST", "/api/v1/private/users/me/deletion-verification-codes"));
}

QCoro::Task<> UserApi::updateUsername(UpdateUsernameRequest request) {
  auto client = client_;
  co_await client->fetch(jsonRequest("PATCH", "/api/v1/private/users/me/profile/username", request.toJson()));
}

QCoro::Task<> UserApi::updateLanguage(UpdateLanguageRequest request, int sessionRevision) {
  auto o = jsonRequest("PATCH", "/api/v1/private/users/me/settings/language", request.toJson());
  o.extra.insert(kRevisionKey, sessionRevision);
  auto client = client_;
  co_await client->fetch(std::move(o));
}

QCoro::Task<AvatarUploadResponse> UserApi::updateAvatar(UpdateAvatarRequest request) {
  auto client = client_;
  const auto response = co_await client->fetch(
      jsonRequest("PATCH", "/api/v1/private/users/me/profile/avatar", request.toJson()));
  co_return AvatarUploadResponse::fromJson(jsonBody(response));
}

QCoro::Task<UserImageCreateResponse> UserApi::uploadImage(QString imageType, QStringList filePaths) {
  const QByteArray boundary = "zorva-" + QUuid::createUuid().toString(QUuid::Id128).toLatin1();
  const auto body = buildMultipartBody({{"image_type", imageType}}, "images", filePaths, boundary);
  rest::RequestOptions o;
  o.method = "POST";
  o.path = "/api/v1/private/images";
  o.headers.set("Content-Type", body.contentType());
  o.body = body.bytes;
  auto client = client_;
  const auto response = co_await client->fetch(std::move(o));
  co_return UserImageCreateResponse::fromJson(jsonBody(response));
}

QCoro::Task<> UserApi::deleteCurrentUserAccount(ConfirmAccountDeletionRequest request) {
  auto client = client_;
  co_await client->fetch(jsonRequest("DELETE", "/api/v1/private/users/me", request.toJson()));
}

const Provider<std::shared_ptr<UserApi>> userApiProvider("userApiProvider", [](Ref ref) {
  return std::make_shared<UserApi>(ref.watch(httpClientProvider));
});

}  // namespace zorva
