#pragma once

#include <QString>

namespace zorva {

// True for the log upload's own endpoints, whose failures are never reported remotely.
bool isClientLogEndpoint(const QString& pathOrUrl);

}  // namespace zorva
