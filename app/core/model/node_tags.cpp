/*
 * Converts node tags to and from their stored text, keeping order and duplicates both ways. One
 * unknown part fails the whole parse.
 */
#include "core/model/node_tags.h"

#include <QStringList>
#include <stdexcept>

namespace zorva {

QString joinNodeTags(const std::vector<NodeTag>& tags) {
  QStringList names;
  for (NodeTag t : tags) names << enumName(t);
  return names.join(',');
}

std::vector<NodeTag> parseNodeTags(const QString& stored) {
  std::vector<NodeTag> out;
  // Parts are not trimmed: "a, b" yields " b", which matches no name and throws.
  for (const QString& part : stored.split(',', Qt::SkipEmptyParts)) {
    bool found = false;
    for (NodeTag t : enumValues<NodeTag>()) {
      if (enumName(t).compare(part, Qt::CaseInsensitive) == 0) {
        out.push_back(t);
        found = true;
        break;
      }
    }
    if (!found) throw std::invalid_argument(("Unknown tag: " + part).toStdString());
  }
  return out;
}

}  // namespace zorva
