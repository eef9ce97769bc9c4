// Error of the bounded JSON reader. Its texts never quote the input.
#pragma once

#include <cstddef>
#include <optional>
#include <string>

namespace leaf::json {

enum class ErrorKind { Syntax, NestingLimit, ValueLimit, Allocation, Schema };

struct Error {
  ErrorKind kind = ErrorKind::Syntax;
  std::size_t offset = 0;
  std::optional<std::string> detail;

  static Error schema() { return Error{ErrorKind::Schema, 0, std::nullopt}; }

  // The text users and logs see.
  std::string display() const;
  // Record form for debugging; the detail is always redacted.
  std::string diagnostic() const;

  bool operator==(const Error&) const = default;
};

}  // namespace leaf::json
