/*
 * Makes time-ordered ids: generate() draws ten random bytes, bytesFor() lays them out after the
 * clock's milliseconds, and format() prints the result. Ids from the same millisecond have no
 * fixed order.
 */
#include "core/util/uuid_v7.h"

#include <QDateTime>
#include <QRandomGenerator>

namespace zorva {

std::array<uint8_t, 16> UuidV7::bytesFor(uint64_t unixMillis, const std::array<uint8_t, 10>& random) {
  std::array<uint8_t, 16> b{};
  // Highest byte first, so that comparing bytes or text follows time; bits above the lower 48 are
  // dropped.
  for (int i = 0; i < 6; ++i) b[i] = static_cast<uint8_t>(unixMillis >> (8 * (5 - i)));
  // A random 0xAB becomes 0x7B: its upper half makes way for the version.
  b[6] = static_cast<uint8_t>(0x70 | (random[0] & 0x0F));
  b[7] = random[1];
  b[8] = static_cast<uint8_t>(0x80 | (random[2] & 0x3F));
  for (int i = 3; i < 10; ++i) b[i + 6] = random[i];
  return b;
}

QString UuidV7::format(const std::array<uint8_t, 16>& bytes) {
  static const char* hex = "0123456789abcdef";
  QString out;
  out.reserve(36);
  for (int i = 0; i < 16; ++i) {
    if (i == 4 || i == 6 || i == 8 || i == 10) out.append(QLatin1Char('-'));
    out.append(QLatin1Char(hex[bytes[i] >> 4]));
    out.append(QLatin1Char(hex[bytes[i] & 0x0F]));
  }
  return out;
}

QString UuidV7::generate() {
  std::array<uint8_t, 10> random{};
  auto* gen = QRandomGenerator::system();
  for (auto& r : random) r = static_cast<uint8_t>(gen->bounded(256));
  const auto millis = static_cast<uint64_t>(QDateTime::currentMSecsSinceEpoch());
  return format(bytesFor(millis, random));
}

}  // namespace zorva
