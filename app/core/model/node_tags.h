#pragma once

#include <QString>
#include <vector>

#include "core/model/enums.h"

namespace zorva {

// Stored form of node tags: value names joined by "," ("" for none).
QString joinNodeTags(const std::vector<NodeTag>& tags);
// Splits at ",", skips empty parts, matches names regardless of case; throws
// std::invalid_argument("Unknown tag: " + part) for a part that names no tag.
std::vector<NodeTag> parseNodeTags(const QString& stored);

}  // namespace zorva
