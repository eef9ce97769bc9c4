/*
 * Looks up a failure's translation key, held as Latin-1 text.
 */
#include "core/error/app_failures.h"

#include "gen/translations.h"

namespace zorva {

QString presentFailureKey(const Translations& t, const char* key) { return t.text(QString::fromLatin1(key)); }

}  // namespace zorva
