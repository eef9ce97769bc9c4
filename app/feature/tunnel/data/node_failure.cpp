/*
 * Compares, hashes and prints the unexpected node failure, and tells node failures from others by
 * dynamic type.
 */
#include "feature/tunnel/data/node_failure.h"

namespace zorva {

bool UnexpectedNodeFailure::equals(const Failure& other) const {
  auto* o = dynamic_cast<const UnexpectedNodeFailure*>(&other);
  if (!o) return false;
  // A wrapped failure never equals a bare error value, and two wrapped ones are compared by
  // content, not by pointer.
  if (wrapped || o->wrapped) return wrapped && o->wrapped && wrapped->equals(*o->wrapped);
  return error == o->error;
}

std::size_t UnexpectedNodeFailure::hash() const {
  const std::size_t base = std::hash<std::string>()(typeid(UnexpectedNodeFailure).name());
  // Built from the same parts that equals compares, so the stack trace is left out.
  return base * 31 + (wrapped ? wrapped->hash() : error.hash());
}

QString UnexpectedNodeFailure::toString() const {
  return "NodeFailure.unexpected(error: " + errorText() +
         ", stackTrace: " + (stackTrace ? *stackTrace : QStringLiteral("null")) + ")";
}

bool NodeFailure::isNodeFailure(const Failure& f) {
  return dynamic_cast<const NodeNotAvailableFailure*>(&f) || dynamic_cast<const NodeAllBusyFailure*>(&f) ||
         dynamic_cast<const NodeRestrictedFailure*>(&f) || dynamic_cast<const UnexpectedNodeFailure*>(&f);
}

}  // namespace zorva
