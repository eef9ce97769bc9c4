#pragma once

#include <QString>
#include <stdexcept>

namespace zorva::trelis {

// An error text of the library, raised unchanged; callers match on it.
class TrelisError : public std::runtime_error {
 public:
  explicit TrelisError(const QString& text) : std::runtime_error(text.toStdString()), text_(text) {}
  const QString& text() const { return text_; }

 private:
  QString text_;
};

// The library could not be loaded or belongs to another build of the bridge.
class TrelisLoadError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A call out of turn: before initialisation, or a second event stream.
class TrelisStateError : public std::logic_error {
 public:
  using std::logic_error::logic_error;
};

// A reply that these bindings cannot read (an unknown event tag).
class TrelisUnimplementedError : public std::runtime_error {
 public:
  TrelisUnimplementedError() : std::runtime_error("") {}
};

// A reply whose bytes do not decode.
class TrelisDecodeError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace zorva::trelis
