#pragma once

#include <QString>
#include <array>
#include <cstdint>

namespace zorva {

// UUID version 7: 48 bits of Unix milliseconds, then version, 12 random bits,
// variant and 62 random bits. Ids made later sort after earlier ones.
class UuidV7 {
 public:
  // Canonical lower-case 8-4-4-4-12 form.
  static QString generate();
  // The 16 bytes for a given time and random source (for tests).
  static std::array<uint8_t, 16> bytesFor(uint64_t unixMillis, const std::array<uint8_t, 10>& random);
  static QString format(const std::array<uint8_t, 16>& bytes);
};

}  // namespace zorva
