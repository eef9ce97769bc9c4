/*
 * Builds the SQL text of one column, which createSql() and addColumnSql() both embed; a constraint
 * text ends it right after the type.
 */
#include "core/database/table_descriptor.h"

namespace zorva::db {

std::string ColumnDef::definition() const {
  std::string d = "\"" + sqlName + "\" " + sqlType();
  if (constraint) return d + " " + *constraint;
  d += nullable ? " NULL" : " NOT NULL";
  if (defaultSql) d += " DEFAULT " + *defaultSql;
  if (kind == ColumnKind::boolean) d += " CHECK (\"" + sqlName + "\" IN (0, 1))";
  if (autoIncrementKey) d += " PRIMARY KEY AUTOINCREMENT";
  return d;
}

}  // namespace zorva::db
