/*
 * Sends the lines request through the REST client and builds a ListLinesResponse from the answer's
 * bytes; a failed fetch or an unreadable body reaches the awaiting caller as an exception.
 */
#include "feature/node/data/connection_api.h"

#include <QUrl>

#include "core/data/json_reading.h"
#include "core/network/http_client_provider.h"

namespace zorva {

QCoro::Task<ListLinesResponse> ConnectionApi::listLines(std::optional<QString> clientIp,
                                                        rest::RequestOptions options) {
  // Method, path and body are set here whatever the caller put in them; the other options go out
  // as given.
  options.method = QStringLiteral("GET");
  options.path = QStringLiteral("/api/v1/public/lines");
  options.body.clear();
  if (clientIp) {
    // Encoding keeps the address one query value: "::1" goes out as "%3A%3A1".
    options.path += "?clientIp=" + QString::fromLatin1(QUrl::toPercentEncoding(*clientIp));
  }
  const rest::RestResponse response = co_await client_->fetch(std::move(options));
  // The line list is the largest answer: parsed and read on a worker.
  co_return co_await onWorker([body = response.body] {
    return ListLinesResponse::fromJson(nlohmann::json::parse(body.constData(), body.constData() + body.size()));
  });
}

const Provider<std::shared_ptr<ConnectionApi>> connectionApiProvider("connectionApiProvider", [](Ref ref) {
  return std::make_shared<ConnectionApi>(ref.watch(httpClientProvider));
});

}  // namespace zorva
