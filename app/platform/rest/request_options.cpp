/*
 * Keeps header names unique regardless of case and joins a request's path to its base URL.
 */
#include "platform/rest/request_options.h"

namespace zorva::rest {

std::optional<QString> Headers::value(const QString& name) const {
  for (const auto& [k, v] : entries_) {
    if (k.compare(name, Qt::CaseInsensitive) == 0) return v;
  }
  return std::nullopt;
}

void Headers::set(const QString& name, const QString& value) {
  for (auto& [k, v] : entries_) {
    if (k.compare(name, Qt::CaseInsensitive) == 0) {
      // The first spelling of the name and its position stay; only the value changes.
      v = value;
      return;
    }
  }
  entries_.emplace_back(name, value);
}

void Headers::remove(const QString& name) {
  std::erase_if(entries_, [&](const auto& e) { return e.first.compare(name, Qt::CaseInsensitive) == 0; });
}

// A path with a scheme wins over the base. Otherwise one slash joins them: "a/" with "/b" and "a"
// with "b" both give "a/b".
QUrl RequestOptions::uri() const {
  const QUrl p(path);
  if (p.isValid() && !p.scheme().isEmpty()) return p;
  QString base = baseUrl;
  if (base.endsWith('/') && path.startsWith('/')) base.chop(1);
  if (!base.isEmpty() && !base.endsWith('/') && !path.isEmpty() && !path.startsWith('/')) base += '/';
  return QUrl(base + path);
}

QString RequestOptions::uriForLog() const {
  return uri().toString(QUrl::RemoveUserInfo | QUrl::RemoveQuery | QUrl::RemoveFragment);
}

}  // namespace zorva::rest
