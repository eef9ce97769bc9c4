/*
 * Turns caught errors into text. ErrorValue::text prefers the exception over the value, and
 * ErrorValue::hash is built on its result, so a change of format changes the hashes too.
 */
#include "core/error/failure.h"

namespace zorva {

StackTrace makeStackTrace(QString text) { return std::make_shared<const QString>(std::move(text)); }

QString exceptionText(const std::exception_ptr& e) {
  if (!e) return QStringLiteral("null");
  try {
    // Rethrowing gives access to the object behind the pointer; the handlers then pick by its
    // type.
    std::rethrow_exception(e);
  } catch (const std::exception& ex) {
    return QString::fromUtf8(ex.what());
  } catch (const QString& s) {
    return s;
  } catch (const char* s) {
    return QString::fromUtf8(s);
  } catch (...) {
    return QStringLiteral("unknown error");
  }
}

QString ErrorValue::text() const {
  if (exception_) return exceptionText(exception_);
  if (!value_.isValid()) return QStringLiteral("null");
  // Items go through text() again, so nested lists work: a list of 1 and an invalid variant gives
  // "[1, null]".
  if (value_.canConvert<QVariantList>() && value_.typeId() == QMetaType::QVariantList) {
    QStringList parts;
    for (const QVariant& v : value_.toList()) parts << ErrorValue(v).text();
    return "[" + parts.join(", ") + "]";
  }
  return value_.toString();
}

}  // namespace zorva
