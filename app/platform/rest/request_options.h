#pragma once

#include <QByteArray>
#include <QIODevice>
#include <functional>
#include <memory>
#include <QString>
#include <QUrl>
#include <QVariantMap>
#include <optional>
#include <utility>
#include <vector>

#include "platform/async/cancellation.h"
#include "platform/time/clock.h"

namespace zorva::rest {

// Header names compare case-insensitively; insertion order is kept.
class Headers {
 public:
  std::optional<QString> value(const QString& name) const;
  bool contains(const QString& name) const { return value(name).has_value(); }
  void set(const QString& name, const QString& value);
  void remove(const QString& name);
  const std::vector<std::pair<QString, QString>>& entries() const { return entries_; }

 private:
  std::vector<std::pair<QString, QString>> entries_;
};

// Everything one request needs; a re-sent request reuses the same options and
// so keeps its headers and extra map.
struct RequestOptions {
  QString method = QStringLiteral("GET");
  QString baseUrl;
  // Relative to baseUrl, or an absolute URL.
  QString path;
  Headers headers;
  QVariantMap extra;
  QByteArray body;
  // When set, the body is streamed from the device this makes (one per send)
  // instead of `body`; Content-Length is the device's size unless a header
  // gives it. See FileRangeDevice.
  std::function<std::unique_ptr<QIODevice>()> bodyDevice;
  std::optional<Milliseconds> connectTimeout;
  std::optional<Milliseconds> sendTimeout;
  std::optional<Milliseconds> receiveTimeout;
  // The body is handed over as it arrives (see RestClient::openStream).
  bool streamResponse = false;
  CancellationToken cancelToken;

  QUrl uri() const;
  // uri() without query, fragment and user info: queries carry e-mail
  // addresses and client IPs, and warnings leave the machine.
  QString uriForLog() const;
  // The path part of uri().
  QString uriPath() const { return uri().path(); }
};

}  // namespace zorva::rest
