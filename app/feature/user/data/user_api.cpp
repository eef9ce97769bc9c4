/*
 * Maps account operations to HTTP requests and decodes the answers that carry data. Each method
 * builds its request options, copies the shared client into its coroutine frame and awaits the
 * exchange. Calls without a result finish once the exchange succeeds and ignore the body. Calls
 * tied to a sign-in session also attach the session revision to the request's extra data.
 */
#include "feature/user/data/user_api.h"

#include "core/data/json_reading.h"
#include "core/data/json_request.h"
#include "core/network/http_client_provider.h"

namespace zorva {
namespace {

// Names the entry in a request's extra map, which is separate from its headers and body; the
// session-bound calls must all use this same key.
const QString kRevisionKey = QStringLiteral("auth_session_revision");

}  // namespace

QCoro::Task<UserLoginResponseDto> UserApi::getSummary(int sessionRevision) {
  auto o = jsonRequest("GET", "/api/v1/private/users/me/summary");
  o.extra.insert(kRevisionKey, sessionRevision);
  // The copy in the coroutine frame keeps the client alive while fetch is suspended, even if this
  // object is released meanwhile.
  auto client = client_;
  const auto response = co_await client->fetch(std::move(o));
  co_return co_await readJson<UserLoginResponseDto>(response, UserLoginResponseDto::fromJson);
}

QCoro::Task<rest::RestResponse> UserApi::triggerCacheWarmup(std::optional<QString> cookie,
                                                            CacheWarmupRequest request, int sessionRevision) {
  auto o = jsonRequest("POST", "/api/v1/private/users/me/cache/warmup-requests", toJson(request));
  // Without a cookie the header is left unset, rather than sent empty.
  if (cookie) o.headers.set("Cookie", *cookie);
  o.extra.insert(kRevisionKey, sessionRevision);
  auto client = client_;
  // Returned undecoded, so a body that is empty or not JSON causes no failure here.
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
  co_return co_await readJson<AvatarUploadResponse>(response, AvatarUploadResponse::fromJson);
}

QCoro::Task<UserImageCreateResponse> UserApi::uploadImage(QString imageType, QStringList filePaths) {
  // The files are read on a worker, never on the UI thread.
  const auto files = co_await readMultipartFileParts(filePaths);
  // A new boundary is made for each upload. The Content-Type below must come from this same body,
  // since a multipart receiver splits the parts by the boundary named there.
  const auto body = buildMultipartBody({{"image_type", imageType}}, "images", files, newMultipartBoundary());
  rest::RequestOptions o;
  o.method = "POST";
  o.path = "/api/v1/private/images";
  o.headers.set("Content-Type", body.contentType());
  o.body = body.bytes;
  auto client = client_;
  const auto response = co_await client->fetch(std::move(o));
  co_return co_await readJson<UserImageCreateResponse>(response, UserImageCreateResponse::fromJson);
}

QCoro::Task<> UserApi::deleteCurrentUserAccount(ConfirmAccountDeletionRequest request) {
  auto client = client_;
  // This DELETE carries a JSON body, because the confirmation travels in it.
  co_await client->fetch(jsonRequest("DELETE", "/api/v1/private/users/me", request.toJson()));
}

// Watching the client means that a replaced client yields a new UserApi; calls already in fetch
// finish on the client they copied.
const Provider<std::shared_ptr<UserApi>> userApiProvider("userApiProvider", [](Ref ref) {
  return std::make_shared<UserApi>(ref.watch(httpClientProvider));
});

}  // namespace zorva
