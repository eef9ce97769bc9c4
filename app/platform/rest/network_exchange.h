#pragma once

#include <QNetworkAccessManager>
#include <QSslConfiguration>
#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

#include "platform/rest/rest_error.h"

class QNetworkReply;

namespace zorva::rest {

// One exchange on the wire with separate connect, send and receive time-outs
// (Qt itself has only a whole-transfer time-out). The receive time-out is the
// longest silence allowed between received bytes.
struct ExchangeOutcome {
  std::optional<RestResponse> response;  // any status
  RestErrorPtr error;                    // transport failure
  std::shared_ptr<QNetworkReply> reply;  // kept open for streamed answers
  // A streamed answer that ended before it was handed over, with a transport
  // error after its headers (the connection closed inside the body).
  RestErrorPtr bodyError;
};

// Buffered answers are read whole, so their size is bounded: an error body
// past kErrorBodyLimit, or any other buffered body past kBodyLimit, aborts
// the exchange with an error that says so. Streams and file downloads read
// their bodies themselves.
inline constexpr qint64 kErrorBodyLimit = 256 * 1024;
inline constexpr qint64 kBodyLimit = 16 * 1024 * 1024;

// The cancellation error of a request; its `error` holds the token's reason
// as text, when one was given.
RestErrorPtr cancelledError(const RequestOptions& options);

// `closing` ends the exchange like the request's own cancel token.
QCoro::Task<ExchangeOutcome> performExchange(QNetworkAccessManager* manager, RequestOptions options,
                                             std::optional<QSslConfiguration> ssl,
                                             CancellationToken closing = {});

}  // namespace zorva::rest
