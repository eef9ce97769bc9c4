/*
 * Prints doubles: whole values below 9.0e15 in magnitude as integers, others with up to 15
 * significant digits.
 */
#include "i18n/text_arg.h"

#include <cmath>

namespace zorva {

TextArg::TextArg(double value) : text_(formatCount(value)) {}

QString formatCount(double count) {
  if (std::isfinite(count) && std::trunc(count) == count && std::fabs(count) < 9.0e15) {
    return QString::number(static_cast<qint64>(count));
  }
  return QString::number(count, 'g', 15);
}

}  // namespace zorva
