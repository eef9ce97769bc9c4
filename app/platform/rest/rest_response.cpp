/*
 * Looks up received headers and decodes bodies. header takes the first hit of headerValues, which
 * ignores case and keeps the order of receipt; decodeBody tries JSON first and falls back to text.
 */
#include "platform/rest/rest_response.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>

namespace zorva::rest {

QStringList RestResponse::headerValues(const QString& name) const {
  QStringList out;
  for (const auto& [k, v] : headers) {
    if (k.compare(name, Qt::CaseInsensitive) == 0) out << v;
  }
  return out;
}

std::optional<QString> RestResponse::header(const QString& name) const {
  const auto values = headerValues(name);
  if (values.isEmpty()) return std::nullopt;
  return values.first();
}

QVariant decodeBody(const QByteArray& body) {
  if (body.isEmpty()) return {};
  QJsonParseError err{};
  const auto doc = QJsonDocument::fromJson(body, &err);
  if (err.error == QJsonParseError::NoError) {
    // Only objects and arrays come back structured; other bodies, such as a bare 42, end as text.
    if (doc.isObject()) return doc.object().toVariantMap();
    if (doc.isArray()) return doc.array().toVariantList();
  }
  return QString::fromUtf8(body);
}

}  // namespace zorva::rest
