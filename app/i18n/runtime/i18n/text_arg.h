#pragma once

#include <concepts>

#include <QString>

namespace zorva {

// An argument of a translated text: any value, inserted in its plain text
// form. Whole numbers print in decimal; callers format amounts and dates.
class TextArg {
 public:
  TextArg(const QString& text) : text_(text) {}  // NOLINT: implicit by design
  TextArg(const char* text) : text_(QString::fromUtf8(text)) {}
  TextArg(QStringView text) : text_(text.toString()) {}
  template <std::integral I>
  TextArg(I value) : text_(QString::number(value)) {}
  TextArg(double value);

  const QString& text() const { return text_; }

 private:
  QString text_;
};

// The plain text of a count: "3" for 3.0, "1.5" for 1.5.
QString formatCount(double count);

}  // namespace zorva
