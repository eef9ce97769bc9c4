/*
 * Pins the byte layout by comparing WireEncoder output with literal bytes, and feeds WireDecoder
 * truncated, negative-count and non-UTF-8 input, where each read must come back empty.
 */
#include <gtest/gtest.h>

#include "desktop_records.h"
#include "wire_decoder.h"

using namespace trelis;
using Bytes = std::vector<std::uint8_t>;

namespace {

TEST(WireEncoding, PrimitivesAndRecords) {
  WireEncoder w;
  w.string("");
  w.string("abc");
  w.string("\xC3\xA9\xC3\xA9\xC3\xA9");
  // Counts are four bytes, lowest first, and count bytes, not characters: three two-byte
  // characters give 6.
  EXPECT_EQ(w.bytes(),
            (Bytes{0, 0, 0, 0, 3, 0, 0, 0, 'a', 'b', 'c', 6, 0, 0, 0, 0xC3, 0xA9, 0xC3, 0xA9, 0xC3, 0xA9}));

  WireEncoder absent, present;
  encode(absent, leaf::api::ServiceStatus{});
  leaf::api::ServiceStatus s;
  s.started_at = 5;
  encode(present, s);
  // Exactly 8 more: absence must be marked with as many bytes as presence.
  EXPECT_EQ(present.bytes().size(), absent.bytes().size() + 8);

  WireEncoder appended;
  encode(appended, DesktopServiceEvent(std::in_place_index<2>, leaf::api::LogsAppended{7, {}}));
  // Alternative index 2 in four bytes, 7 in eight, then a four-byte zero for the empty list.
  EXPECT_EQ(appended.bytes(), (Bytes{2, 0, 0, 0, 7, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
}

TEST(WireDecoding, RefusesBrokenArguments) {
  const Bytes good = {3, 0, 0, 0, 'a', 'b', 'c'};
  WireDecoder ok(good.data(), good.size());
  EXPECT_EQ(ok.string(), "abc");
  EXPECT_EQ(ok.position(), good.size());

  const Bytes cases[] = {
      {3, 0, 0, 0, 'a'},         // ends early
      {0xFF, 0xFF, 0xFF, 0xFF},  // negative count
      {2, 0, 0, 0, 0xC3, 0x28},  // not UTF-8
      {1, 0},                    // short count
  };
  for (const Bytes& b : cases) {
    WireDecoder d(b.data(), b.size());
    EXPECT_FALSE(d.string());
  }
  const Bytes short_u64 = {1, 2, 3};
  WireDecoder d(short_u64.data(), short_u64.size());
  EXPECT_FALSE(d.u64());
}

}  // namespace
