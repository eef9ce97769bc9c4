/*
 * Turns a JSON read error into two texts: one worded by kind, giving the byte offset only for
 * syntax and limit errors, and one that lists every field but masks the detail.
 */
#include "json_error.h"

namespace leaf::json {

namespace {
const char* kind_name(ErrorKind kind) {
  switch (kind) {
    case ErrorKind::Syntax:
      return "Syntax";
    case ErrorKind::NestingLimit:
      return "NestingLimit";
    case ErrorKind::ValueLimit:
      return "ValueLimit";
    case ErrorKind::Allocation:
      return "Allocation";
    case ErrorKind::Schema:
      return "Schema";
  }
  // Reached only if `kind` holds a value outside the enumerators.
  return "Syntax";
}
}  // namespace

std::string Error::display() const {
  switch (kind) {
    case ErrorKind::Syntax:
      return "invalid JSON syntax at byte " + std::to_string(offset);
    case ErrorKind::NestingLimit:
      return "JSON nesting limit exceeded at byte " + std::to_string(offset);
    case ErrorKind::ValueLimit:
      return "JSON value limit exceeded at byte " + std::to_string(offset);
    case ErrorKind::Allocation:
      return "sensitive JSON allocation failed";
    case ErrorKind::Schema:
      // Error::schema() sets no detail and so gets the general text.
      return detail ? *detail : "JSON value does not match target schema";
  }
  return {};
}

std::string Error::diagnostic() const {
  // Tells whether a detail exists, never its wording.
  return std::string("Error { kind: ") + kind_name(kind) + ", offset: " + std::to_string(offset) +
         ", detail: " + (detail ? "Some(\"<redacted>\")" : "None") + " }";
}

}  // namespace leaf::json
