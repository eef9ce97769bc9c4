/*
 * Turns a 429 that carries a challenge into a solved challenge and a second send of the request.
 * onError picks the challenge out of the body, solve computes and posts the nonce, and the answer
 * to the second send then replaces the error. When a step fails, the original 429 goes on to the
 * next handler. One flag, held from the start of solving until the second send returns, keeps a
 * single challenge in progress.
 */
#include "core/network/pow_challenge_interceptor.h"

#include <QElapsedTimer>
#include <QJsonDocument>
#include <QJsonObject>
#include <stdexcept>

#include "core/data/json_request.h"
#include "core/network/pow_challenge.h"
#include "core/network/pow_challenge_solver.h"

namespace zorva {

const Provider<PowUserIdLookup> powUserIdLookupProvider("powUserIdLookupProvider",
                                                        [](Ref) -> PowUserIdLookup {
                                                          return []() -> QCoro::Task<int64_t> {
                                                            throw std::runtime_error("no user repository");
                                                            // Never reached, but it makes the lambda a
                                                            // coroutine, so the exception surfaces where the
                                                            // task is awaited and solve can catch it.
                                                            co_return 0;
                                                          };
                                                        });

namespace {

// Accepts a decoded map or JSON text. Other types, broken JSON and a top-level array give an empty
// result.
std::optional<QVariantMap> bodyObject(const QVariant& body) {
  if (body.typeId() == QMetaType::QVariantMap) return body.toMap();
  if (body.typeId() == QMetaType::QString || body.typeId() == QMetaType::QByteArray) {
    const auto doc = QJsonDocument::fromJson(body.toString().toUtf8());
    if (doc.isObject()) return doc.object().toVariantMap();
  }
  return std::nullopt;
}

}  // namespace

QCoro::Task<rest::ErrorStep> PowChallengeInterceptor::onError(rest::RestErrorPtr error) {
  if (!error->response || error->response->statusCode != 429)
    co_return rest::ErrorStep::next(std::move(error));
  // Refers into the error, which must therefore not be moved from until the request has been sent
  // again.
  const auto& options = error->requestOptions;
  // The solution is posted through this same client, so a 429 on that post must not start another
  // challenge.
  if (options.uri().toString().contains("/api/v1/public/challenges/solutions"))
    co_return rest::ErrorStep::next(std::move(error));

  std::optional<PowChallengeResponse> challenge;
  if (auto obj = bodyObject(error->response->body);
      obj && obj->contains("challenge") && obj->contains("difficulty")) {
    try {
      challenge = PowChallengeResponse::fromJson(*obj);
    } catch (const std::exception& e) {
      logger().error("parse pow challenge failed", ErrorValue(QString::fromUtf8(e.what())));
    }
  }
  if (!challenge) {
    logger().warning("received 429 but no challenge");
    co_return rest::ErrorStep::next(std::move(error));
  }
  // Other requests that meet a 429 meanwhile fail at once and do not wait. A 429 on the second
  // send also ends here, which limits the request to one repeat.
  if (isSolving_) co_return rest::ErrorStep::next(std::move(error));

  isSolving_ = true;
  std::optional<rest::RestResponse> answer;
  try {
    logger().debug(QStringLiteral("received challenge: difficulty=%1").arg(challenge->difficulty));
    co_await solve(challenge->challenge, challenge->difficulty, challenge->challengeType);
    logger().debug("challenge solved, retry request");
    // If the client has gone, the answer stays empty and the original error is passed on.
    if (const auto client = client_.lock()) answer = co_await client->fetch(options);
  } catch (...) {
    logger().error("pow challenge failed", ErrorValue(std::current_exception()));
  }
  // Reached after success and failure alike, since the handler above takes every exception. A flag
  // left set would turn off solving for good.
  isSolving_ = false;
  if (answer) co_return rest::ErrorStep::resolve(std::move(*answer));
  co_return rest::ErrorStep::next(std::move(error));
}

QCoro::Task<> PowChallengeInterceptor::solve(QString challenge, int difficulty, std::optional<QString> type) {
  logger().info(QStringLiteral("calculate pow (challenge=%1, difficulty=%2, challengeType=%3)")
                    .arg(challenge)
                    .arg(difficulty)
                    .arg(type.value_or("null")));
  QElapsedTimer timer;
  timer.start();
  const QString nonce = co_await PowChallengeSolver::solveChallengeAsync(challenge, difficulty);
  logger().info(
      QStringLiteral("calculate pow complete, cost: %1ms, nonce=%2").arg(timer.elapsed()).arg(nonce));
  SolveChallengeRequest body{nonce, std::nullopt};
  // An empty type compares unequal, so it skips the lookup.
  if (type == QStringLiteral("USER_ID")) {
    try {
      auto lookup = ref_.read(powUserIdLookupProvider);
      body.userId = co_await lookup();
      logger().info(QStringLiteral("got user ID: %1 (for USER_ID challenge type)").arg(*body.userId));
    } catch (const std::exception& e) {
      logger().warning(QStringLiteral("failed to get user ID, submit with nonce only: ") +
                       QString::fromUtf8(e.what()));
    }
  }
  logger().debug(QStringLiteral("submit pow solution: nonce=") + nonce +
                 (body.userId ? QStringLiteral(", userId=%1").arg(*body.userId) : QString()));
  // Locked only after the waits, so a long search does not keep the client alive.
  const auto client = client_.lock();
  if (!client) throw std::runtime_error("the client went away while the challenge was solved");
  rest::RequestOptions post =
      jsonRequest("POST", client->options().baseUrl + "/api/v1/public/challenges/solutions", body.toJson());
  co_await client->fetch(std::move(post));
  logger().debug("pow solution submitted");
}

}  // namespace zorva
