/*
 * Reads named arguments for text functions: both readers share one lookup that throws on an absent
 * or invalid value, then convert what it finds.
 */
#include "i18n/translation_entry.h"

#include <string>

#include "i18n/text_arg.h"

namespace zorva {
namespace {

const QVariant& require(const QVariantMap& args, const char* key, const char* name) {
  auto it = args.constFind(QString::fromUtf8(name));
  if (it == args.cend() || !it->isValid()) {
    throw std::invalid_argument(std::string("text ") + key + " needs the argument " + name);
  }
  return *it;
}

}  // namespace

QString requireTextArg(const QVariantMap& args, const char* key, const char* name) {
  const QVariant& v = require(args, key, name);
  // Goes through formatCount so that 3.0 prints as "3", as it does in TextArg.
  if (v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Float) return formatCount(v.toDouble());
  return v.toString();
}

double requireCountArg(const QVariantMap& args, const char* key, const char* name) {
  const QVariant& v = require(args, key, name);
  bool ok = false;
  // A numeric string such as "3" also passes as a count.
  const double n = v.toDouble(&ok);
  if (!ok) throw std::invalid_argument(std::string("text ") + key + " needs a number for " + name);
  return n;
}

}  // namespace zorva
