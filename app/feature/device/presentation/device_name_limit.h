#pragma once
// Stops typing beyond 30 user-perceived characters (counted on the untrimmed
// text, so a 31st character is refused even when it is a blank).
#include <QValidator>

namespace zorva {

class DeviceNameLimit : public QValidator {
 public:
  explicit DeviceNameLimit(QObject* parent = nullptr) : QValidator(parent) {}
  State validate(QString& input, int& pos) const override;
};

}  // namespace zorva
