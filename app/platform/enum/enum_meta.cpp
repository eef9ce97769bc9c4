/*
 * Builds the parallel lists of value names and wire names that the enum templates index by a
 * value's integer. The value list must therefore hold plain names without initialisers, so that
 * position and integer agree.
 */
#include "platform/enum/enum_meta.h"

namespace zorva {

EnumMeta::EnumMeta(const char* typeName, const char* valueList,
                   std::vector<std::pair<QString, QString>> wireExceptions)
    : typeName_(QString::fromLatin1(typeName)) {
  for (const QString& part : QString::fromLatin1(valueList).split(',', Qt::SkipEmptyParts)) {
    names_ << part.trimmed();
  }
  for (const QString& n : names_) wireNames_ << upperSnake(n);
  // An exception whose name is not in the list is ignored.
  for (const auto& [name, wire] : wireExceptions) {
    int i = names_.indexOf(name);
    if (i >= 0) wireNames_[i] = wire;
  }
}

QString EnumMeta::upperSnake(const QString& name) {
  QString out;
  for (int i = 0; i < name.size(); ++i) {
    QChar c = name[i];
    if (c.isUpper() && i > 0) out += '_';
    out += c.toUpper();
  }
  return out;
}

}  // namespace zorva
