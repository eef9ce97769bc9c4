#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <utility>
#include <vector>

#include "platform/rest/request_options.h"

namespace zorva::rest {

struct RestResponse {
  int statusCode = 0;
  QString statusMessage;
  // Raw header lines as received; a header sent several times appears several times.
  std::vector<std::pair<QString, QString>> headers;
  QByteArray body;
  // An error answer's body decoded: a JSON value as QVariant when it parses,
  // else the text. Empty for a success, whose body its caller parses.
  QVariant data;
  RequestOptions requestOptions;

  QStringList headerValues(const QString& name) const;
  std::optional<QString> header(const QString& name) const;
};

// The body as the client exposes it: decoded JSON when it parses, else the text, else nothing.
QVariant decodeBody(const QByteArray& body);

}  // namespace zorva::rest
