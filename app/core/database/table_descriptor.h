/*
 * Binds struct members to SQL columns, so that one ordered list drives table creation, reading,
 * writing, checking, JSON and text. column() turns member pointers into a ColumnSpec full of
 * closures, and a TableDescriptor loops over those specs for each task. Reading goes from a
 * RowReader through map() and each spec's assign into a row; writing goes through columnValues()
 * to name and value pairs, which validateIntegrity() tests against the ColumnDef rules.
 */
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/database/column_types.h"
#include "core/database/sql_value.h"

namespace zorva::db {

// SQLite's current UTC time in whole Unix seconds, evaluated at insert.
inline constexpr const char* kCurrentTimeDefault = "(CAST(strftime('%s', CURRENT_TIMESTAMP) AS INTEGER))";

inline constexpr const char* kRequiredProblem = "This value was required, but isn't present";
inline constexpr const char* kNotNullableProblem =
    "This column is not nullable and doesn't have a default value. Null fields thus can't be "
    "inserted.";

// The SQL side of a column.
struct ColumnDef {
  std::string sqlName;
  std::string field;
  ColumnKind kind = ColumnKind::integer;
  bool nullable = false;
  std::optional<std::string> defaultSql;  // written as it stands
  std::optional<std::string> constraint;  // replaces null-ness, default and checks
  // Puts the key clause into the column's own definition, so createSql() then omits the
  // table-level one.
  bool autoIncrementKey = false;
  // Set by the TableDescriptor constructor, not by column(); requiredOnInsert() gives its final
  // answer only after that.
  bool primaryKey = false;
  std::string jsonKey;  // the field name unless a table says otherwise

  // Every kind but text is stored as INTEGER, booleans and enumerations included.
  std::string sqlType() const { return kind == ColumnKind::text ? "TEXT" : "INTEGER"; }
  std::string definition() const;
  // Tells whether an insert may omit the column. SQLite fills in NULL, the default or the next key
  // by itself, and an INTEGER primary key is an alias of the row id, so it gets a value too. A
  // TEXT key has no such source and stays required.
  bool requiredOnInsert() const {
    if (nullable || defaultSql || autoIncrementKey) return false;
    if (primaryKey && sqlType() == "INTEGER") return false;
    return true;
  }
};

// Extras for column(). Nullability is not among them, since it follows from the member's type.
struct ColumnOptions {
  std::optional<std::string> defaultSql;
  std::optional<std::string> constraint;
  bool autoIncrement = false;
  std::string jsonKey;
};

// The text lands unchanged after DEFAULT, so a string literal needs its own quotes and an
// expression its parentheses; defaultTo("3") gives DEFAULT 3.
inline ColumnOptions defaultTo(std::string sql) {
  ColumnOptions o;
  o.defaultSql = std::move(sql);
  return o;
}
// Replaces only the SQL text: nullable and defaultSql still steer requiredOnInsert(), so a DEFAULT
// written inside this text does not lift the insert requirement.
inline ColumnOptions constraintText(std::string text) {
  ColumnOptions o;
  o.constraint = std::move(text);
  return o;
}
inline ColumnOptions autoIncrementKey() {
  ColumnOptions o;
  o.autoIncrement = true;
  return o;
}
inline ColumnOptions jsonKeyed(std::string key) {
  ColumnOptions o;
  o.jsonKey = std::move(key);
  return o;
}

using ColumnValues = std::vector<std::pair<std::string, SqlValue>>;

// Reads result columns by name (with an optional "table." prefix).
class RowReader {
 public:
  virtual ~RowReader() = default;
  // NULL when the column is not in the result.
  virtual SqlValue get(const std::string& name) const = 0;
};

// Names must match exactly, so a lookup with a prefix needs keys stored as "table.column".
class MapRowReader : public RowReader {
 public:
  explicit MapRowReader(std::map<std::string, SqlValue> values) : values_(std::move(values)) {}
  SqlValue get(const std::string& name) const override {
    auto it = values_.find(name);
    return it == values_.end() ? SqlValue{} : it->second;
  }

 private:
  std::map<std::string, SqlValue> values_;
};

// Marks a table without a change set. The specs' compValue and compText then stay empty, and
// calling them would throw std::bad_function_call.
struct NoCompanion {};

// One column bound to a field of the row record and of the change set.
template <typename Row, typename Comp>
struct ColumnSpec {
  ColumnDef def;
  // The row's value; none for an empty optional field.
  std::function<std::optional<SqlValue>(const Row&)> rowValue;
  // Throws NullValueError when NULL meets a member that is not optional.
  std::function<void(Row&, const SqlValue&)> assign;
  // Feeds hash() as well as toString(), so changing a text form changes hashes too.
  std::function<std::string(const Row&)> rowText;
  std::function<nlohmann::ordered_json(const Row&)> rowJson;
  // The change set's value; none when absent, NULL when present but empty.
  std::function<std::optional<SqlValue>(const Comp&)> compValue;
  std::function<std::string(const Comp&)> compText;
};

// M is deduced from both member pointers, so they must agree: a std::optional<QDateTime> in the
// row needs a Value<std::optional<QDateTime>> in the change set. The closures capture the pointers
// and names by value and therefore outlive this call.
template <typename Row, typename Comp, typename M>
ColumnSpec<Row, Comp> column(std::string sqlName, std::string field, M Row::*rowMember,
                             Value<M> Comp::*compMember, ColumnOptions options = {}) {
  using Type = ColumnType<M>;
  ColumnSpec<Row, Comp> c;
  c.def.sqlName = sqlName;
  c.def.field = field;
  c.def.kind = Type::kind;
  c.def.nullable = IsOptional<M>::value;
  c.def.defaultSql = options.defaultSql;
  c.def.constraint = options.constraint;
  c.def.autoIncrementKey = options.autoIncrement;
  c.def.jsonKey = options.jsonKey.empty() ? field : options.jsonKey;
  c.rowValue = [rowMember](const Row& r) -> std::optional<SqlValue> {
    if constexpr (IsOptional<M>::value) {
      // Leaving the column out, instead of sending NULL, lets a column default apply on insert. A
      // change set can still ask for NULL explicitly.
      if (!(r.*rowMember)) return std::nullopt;
    }
    return Type::toSql(r.*rowMember);
  };
  c.assign = [rowMember, sqlName](Row& r, const SqlValue& v) {
    if constexpr (!IsOptional<M>::value) {
      if (std::holds_alternative<std::monostate>(v)) {
        throw NullValueError("Null check operator used on a null value (column " + sqlName + ")");
      }
    }
    r.*rowMember = Type::fromSql(v, sqlName);
  };
  c.rowText = [rowMember](const Row& r) { return Type::text(r.*rowMember); };
  c.rowJson = [rowMember](const Row& r) { return Type::json(r.*rowMember); };
  // Without a change set compMember is a null member pointer, so no closure that would use it may
  // be created.
  if constexpr (!std::is_same_v<Comp, NoCompanion>) {
    c.compValue = [compMember](const Comp& s) -> std::optional<SqlValue> {
      const Value<M>& v = s.*compMember;
      if (!v.present()) return std::nullopt;
      return Type::toSql(v.value());
    };
    c.compText = [compMember](const Comp& s) {
      const Value<M>& v = s.*compMember;
      return v.present() ? "Value(" + Type::text(v.value()) + ")" : std::string("Value.absent()");
    };
  }
  return c;
}

// A column of a table that has no change set.
template <typename Row, typename M>
ColumnSpec<Row, NoCompanion> column(std::string sqlName, std::string field, M Row::*rowMember,
                                    ColumnOptions options = {}) {
  return column<Row, NoCompanion, M>(std::move(sqlName), std::move(field), rowMember,
                                     static_cast<Value<M> NoCompanion::*>(nullptr), std::move(options));
}

// Everything the layer knows of one table: its definition text, its row
// record and change set forms, the integrity check and row mapping.
template <typename Row, typename Comp = NoCompanion>
class TableDescriptor {
 public:
  using RowType = Row;
  using CompanionType = Comp;

  TableDescriptor(std::string sqlName, std::string rowName, std::string compName,
                  std::vector<ColumnSpec<Row, Comp>> columns, std::string primaryKey)
      : sqlName_(std::move(sqlName)),
        rowName_(std::move(rowName)),
        compName_(std::move(compName)),
        columns_(std::move(columns)),
        primaryKey_(std::move(primaryKey)) {
    // Compares SQL names, not field names. A key that matches no column marks nothing, yet
    // createSql() would still print it.
    for (auto& c : columns_) c.def.primaryKey = c.def.sqlName == primaryKey_;
  }

  // A text key keeps SQLite's hidden row id; the change set then carries it.
  void setRowid(Value<std::int64_t> Comp::*rowid) { rowid_ = rowid; }

  const std::string& sqlName() const { return sqlName_; }
  const std::string& rowName() const { return rowName_; }
  const std::vector<ColumnSpec<Row, Comp>>& columns() const { return columns_; }
  const std::string& primaryKey() const { return primaryKey_; }

  // The pointer refers into columns_ and lives only as long as the descriptor; an unknown name
  // gives nullptr.
  const ColumnDef* find(std::string_view sqlName) const {
    for (const auto& c : columns_)
      if (c.def.sqlName == sqlName) return &c.def;
    return nullptr;
  }

  std::string createSql() const {
    std::string sql = "CREATE TABLE IF NOT EXISTS \"" + sqlName_ + "\" (";
    bool autoKey = false;
    for (std::size_t i = 0; i < columns_.size(); ++i) {
      if (i) sql += ", ";
      sql += columns_[i].def.definition();
      autoKey = autoKey || columns_[i].def.autoIncrementKey;
    }
    // SQLite accepts one primary key per table, so this clause appears only when no column has
    // declared the key itself.
    if (!autoKey) sql += ", PRIMARY KEY (\"" + primaryKey_ + "\")";
    return sql + ");";
  }

  // SQLite adds a NOT NULL column only if it has a default other than NULL, and never a PRIMARY
  // KEY one, so columns meant for later migrations need a fitting definition.
  std::string addColumnSql(std::string_view column) const {
    const ColumnDef* def = find(column);
    if (!def) throw std::invalid_argument("no column " + std::string(column));
    return "ALTER TABLE \"" + sqlName_ + "\" ADD COLUMN " + def->definition() + ";";
  }

  std::string toString(const Row& r) const {
    std::string s = rowName_ + "(";
    for (std::size_t i = 0; i < columns_.size(); ++i) {
      if (i) s += ", ";
      s += columns_[i].def.field + ": " + columns_[i].rowText(r);
    }
    return s + ")";
  }

  std::string toString(const Comp& c) const {
    std::string s = compName_ + "(";
    for (std::size_t i = 0; i < columns_.size(); ++i) {
      if (i) s += ", ";
      s += columns_[i].def.field + ": " + columns_[i].compText(c);
    }
    if (rowid_) {
      const auto& v = c.*rowid_;
      s += ", rowid: " +
           (v.present() ? "Value(" + std::to_string(v.value()) + ")" : std::string("Value.absent()"));
    }
    return s + ")";
  }

  // ordered_json keeps insertion order, so keys follow the columns. Two columns sharing a jsonKey
  // would leave only the later value.
  nlohmann::ordered_json toJson(const Row& r) const {
    nlohmann::ordered_json j = nlohmann::ordered_json::object();
    for (const auto& c : columns_) j[c.def.jsonKey] = c.rowJson(r);
    return j;
  }

  // Folds the text of each field in column order, starting at 17 and multiplying by 31. std::hash
  // is only promised to be stable within one run, so do not store the result.
  std::size_t hash(const Row& r) const {
    std::size_t h = 17;
    for (const auto& c : columns_) h = h * 31 + std::hash<std::string>{}(c.rowText(r));
    return h;
  }

  // The present columns of a change set, in column order.
  ColumnValues columnValues(const Comp& c) const {
    ColumnValues out;
    for (const auto& col : columns_) {
      // The outer optional decides whether the column is written at all; a NULL inside it is still
      // a value and is passed on.
      if (auto v = col.compValue(c)) out.emplace_back(col.def.sqlName, std::move(*v));
    }
    if (rowid_ && (c.*rowid_).present()) out.emplace_back("rowid", (c.*rowid_).value());
    return out;
  }

  // The non-empty fields of a row record, in column order.
  ColumnValues columnValues(const Row& r) const {
    ColumnValues out;
    for (const auto& col : columns_) {
      if (auto v = col.rowValue(r)) out.emplace_back(col.def.sqlName, std::move(*v));
    }
    return out;
  }

  // Refuses a write before any SQL runs; enumeration columns are left to
  // SQLite's NOT NULL constraint.
  template <typename Object>
  void validateIntegrity(const Object& object, bool inserting) const {
    validateIntegrity(object, columnValues(object), inserting);
  }
  // The same with the object's column values already at hand.
  template <typename Object>
  void validateIntegrity(const Object& object, const ColumnValues& values, bool inserting) const {
    // Collects the problems first, so that one exception names each offending field.
    std::vector<std::pair<std::string, const char*>> problems;
    for (const auto& col : columns_) {
      if (col.def.kind == ColumnKind::enumeration) continue;
      auto it = std::find_if(values.begin(), values.end(),
                             [&](const auto& p) { return p.first == col.def.sqlName; });
      if (it != values.end()) {
        // Reached by change sets holding a present NULL; an empty optional in a row record was
        // already left out by rowValue.
        if (std::holds_alternative<std::monostate>(it->second) && !col.def.nullable) {
          problems.emplace_back(col.def.field, kNotNullableProblem);
        }
      } else if (inserting && col.def.requiredOnInsert()) {
        // On an update a missing column just stays unchanged. Inserting a CheckInsCompanion that
        // sets only balance reports beatPercent, but not id (INTEGER key) or
        // availableWatchOpportunities (default 3).
        problems.emplace_back(col.def.field, kRequiredProblem);
      }
    }
    if (problems.empty()) return;
    std::string message = "Sorry, " + toString(object) + " cannot be used for that because: \n";
    for (const auto& [field, problem] : problems) message += "\u2022 " + field + ": " + problem + "\n";
    throw InvalidDataException(message);
  }

  // With prefix "devices" the id column is read as "devices.id", which keeps equal names apart in
  // a join. A column missing from the result reads as NULL and so throws for a field that is not
  // optional.
  Row map(const RowReader& reader, const std::string& prefix = {}) const {
    const std::string keyPrefix = prefix.empty() ? std::string() : prefix + ".";
    Row row{};
    for (const auto& col : columns_) col.assign(row, reader.get(keyPrefix + col.def.sqlName));
    return row;
  }

 private:
  std::string sqlName_;
  std::string rowName_;
  std::string compName_;
  std::vector<ColumnSpec<Row, Comp>> columns_;
  std::string primaryKey_;
  // Null unless setRowid() was called; only then do the change set's text and values include the
  // row id.
  Value<std::int64_t> Comp::*rowid_ = nullptr;
};

}  // namespace zorva::db
