/*
 * Checks the byte layout of version 7 UUIDs with fixed input, then the form, uniqueness and time
 * order of generated ones.
 */
#include "core/util/uuid_v7.h"

#include <gtest/gtest.h>

#include <QRegularExpression>
#include <QSet>

namespace zorva {
namespace {

TEST(UuidV7Test, LaysOutTimeVersionAndVariant) {
  std::array<uint8_t, 10> random{0xFF, 0xAB, 0xFF, 1, 2, 3, 4, 5, 6, 7};
  auto bytes = UuidV7::bytesFor(0x017F22E279B0ull, random);
  // The version takes the high half of the first random byte, so FF becomes 7f, and the variant
  // takes the top two bits of the third, so FF becomes bf.
  EXPECT_EQ(UuidV7::format(bytes), "017f22e2-79b0-7fab-bf01-020304050607");
}

TEST(UuidV7Test, GeneratedIdsAreWellFormedUniqueAndOrderedByTime) {
  static const QRegularExpression shape("^[0-9a-f]{8}-[0-9a-f]{4}-7[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$");
  QSet<QString> seen;
  QString previousPrefix;
  for (int i = 0; i < 200; ++i) {
    const QString id = UuidV7::generate();
    EXPECT_TRUE(shape.match(id).hasMatch()) << id.toStdString();
    seen.insert(id);
    const QString prefix = id.left(13);  // the 48-bit time
    // Ids made in the same millisecond share this prefix, so equality is allowed.
    EXPECT_GE(prefix, previousPrefix);
    previousPrefix = prefix;
  }
  EXPECT_EQ(seen.size(), 200);
}

}  // namespace
}  // namespace zorva
