/*
 * Turns errors and id lists into text for log lines; a stored error is rethrown because a
 * std::exception_ptr cannot be inspected directly.
 */
#include "feature/ticket/data/diagnose_log.h"

#include <QStringList>
#include <typeinfo>

#include "core/error/failure.h"
#include "core/logger/logger.h"

namespace zorva {

QString errorTypeName(const std::exception_ptr& error) {
  if (!error) return QStringLiteral("null");
  try {
    std::rethrow_exception(error);
  } catch (const FailureException& e) {
    // Names the failure it carries, since the wrapper's own type would read the same for each
    // failure.
    return failureTypeName(*e.failure());
  } catch (const std::exception& e) {
    return demangledTypeName(typeid(e));
  } catch (...) {
  }
  return QStringLiteral("unknown");
}

QString failureTypeName(const Failure& failure) { return demangledTypeName(typeid(failure)); }

QString idListText(const std::vector<std::int64_t>& ids) {
  QStringList parts;
  for (auto id : ids) parts << QString::number(id);
  return "[" + parts.join(", ") + "]";
}

}  // namespace zorva
