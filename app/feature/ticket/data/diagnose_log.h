#pragma once

#include <QString>
#include <cstdint>
#include <exception>
#include <memory>
#include <vector>

namespace zorva {

class Failure;

// Log lines about diagnostic archives, their upload and their binding start
// with this and name values as key=value pairs.
inline const QString kDiagnose = QStringLiteral("[Diagnose]");

// The runtime type name of a caught error (of the failure it carries, when it
// carries one).
QString errorTypeName(const std::exception_ptr& error);
QString failureTypeName(const Failure& failure);
// "[1, 2]"
QString idListText(const std::vector<std::int64_t>& ids);

}  // namespace zorva
