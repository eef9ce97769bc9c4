// The revision filter and the decoding of replies, without the library.
#include <gtest/gtest.h>

#include <limits>

#include "core/trelis/desktop_service_revision_filter.h"
#include "core/trelis/trelis_error.h"
#include "core/trelis/wire_reader.h"

namespace zorva::trelis {
namespace {

using E = DesktopServiceEvent;
constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();

E status(std::int64_t rev) {
  DesktopServiceStatus s;
  s.statusRevision = rev;
  return E{E::StatusChanged{s}};
}
E stats(std::int64_t rev) {
  DesktopTrafficStats s;
  s.sampleRevision = rev;
  return E{E::StatsChanged{s}};
}

// The three revisions are set separately so that a test can make any part of a snapshot newer than
// the others.
DesktopServiceSnapshot snapshotOf(std::int64_t s, std::int64_t t, std::int64_t l) {
  DesktopServiceSnapshot snap;
  snap.status.statusRevision = s;
  snap.stats.sampleRevision = t;
  snap.logs.logRevision = l;
  return snap;
}

TEST(RevisionFilterTest, SnapshotPassesWholeOnceThenNothing) {
  DesktopServiceRevisionFilter filter;
  E snap{E::Snapshot{snapshotOf(3, 4, 5)}};
  EXPECT_EQ(filter.accept(snap), std::vector<E>{snap});
  // All three revisions now equal the stored ones, so no part is left to pass on.
  EXPECT_TRUE(filter.accept(snap).empty());
  EXPECT_EQ(filter.lastStatusRevision(), 3);
  EXPECT_EQ(filter.lastStatsRevision(), 4);
  EXPECT_EQ(filter.lastLogRevision(), 5);
}

TEST(RevisionFilterTest, PartlyNewSnapshotSplitsIntoItsNewParts) {
  DesktopServiceRevisionFilter filter;
  filter.accept(E{E::Snapshot{snapshotOf(3, 4, 5)}});
  // Against the stored 3, 4, 5 only the status revision rises, so the filter gives one status
  // event and no snapshot.
  const DesktopServiceSnapshot onlyStatus = snapshotOf(4, 4, 5);
  EXPECT_EQ(filter.accept(E{E::Snapshot{onlyStatus}}),
            std::vector<E>{E{E::StatusChanged{onlyStatus.status}}});

  // Status stays at 4 and is dropped, while statistics go from 4 to 9 and logs from 5 to 6. The
  // expected vector also fixes the order: statistics before logs.
  const DesktopServiceSnapshot statsAndLogs = snapshotOf(4, 9, 6);
  EXPECT_EQ(filter.accept(E{E::Snapshot{statsAndLogs}}),
            (std::vector<E>{E{E::StatsChanged{statsAndLogs.stats}}, E{E::LogsReset{statsAndLogs.logs}}}));
}

TEST(RevisionFilterTest, EachKindNeedsAStrictlyGreaterRevision) {
  DesktopServiceRevisionFilter filter;
  EXPECT_EQ(filter.accept(status(5)).size(), 1u);
  EXPECT_TRUE(filter.accept(status(5)).empty());
  EXPECT_TRUE(filter.accept(status(2)).empty());
  EXPECT_EQ(filter.lastStatusRevision(), 5);  // a smaller one does not lower it
  EXPECT_EQ(filter.accept(status(6)).size(), 1u);

  // The kinds keep their own slots; appended logs and a log reset share one.
  EXPECT_EQ(filter.accept(stats(1)).size(), 1u);
  E::LogsAppended appended;
  appended.logRevision = 7;
  EXPECT_EQ(filter.accept(E{appended}).size(), 1u);
  DesktopLogSnapshot reset;
  reset.logRevision = 7;
  // The appended entries above already moved the shared log slot to 7, so a reset at 7 is not
  // newer; 8 is.
  EXPECT_TRUE(filter.accept(E{E::LogsReset{reset}}).empty());
  reset.logRevision = 8;
  EXPECT_EQ(filter.accept(E{E::LogsReset{reset}}).size(), 1u);
}

// Lowest byte first, whatever the byte order of the host: 1700 is 0x6A4 and gives A4 06 followed
// by six zero bytes.
QByteArray le64(std::uint64_t v) {
  QByteArray b;
  for (int i = 0; i < 8; ++i) b.append(char(v >> (8 * i)));
  return b;
}
QByteArray le32(std::uint32_t v) {
  QByteArray b;
  for (int i = 0; i < 4; ++i) b.append(char(v >> (8 * i)));
  return b;
}

// A status event with this revision and optional last error bytes.
QByteArray statusEventBytes(std::uint64_t revision, const QByteArray& lastError = {}) {
  // The leading 0 is the event tag and the 2 decodes as the running state. The last byte tells
  // whether an error text follows, as a 32-bit byte count and then the bytes. The test is
  // isNull(), not isEmpty(), so an empty but non-null array still writes the flag and a zero
  // length.
  QByteArray b =
      le32(0) + le64(revision) + le32(2) + le64(1) + char(1) + le64(1700) + char(lastError.isNull() ? 0 : 1);
  if (!lastError.isNull()) b += le32(std::uint32_t(lastError.size())) + lastError;
  return b;
}

TEST(WireReaderTest, RevisionsAboveTheSignedMaximumAreHeldAtIt) {
  // The first value is 2^63, one above the signed maximum, and the second is 2^64 - 1. A plain
  // conversion to signed would make both negative, below every normal revision. Held at kMax they
  // become equal, so the filter passes the first and drops the second.
  WireReader a(statusEventBytes(std::uint64_t(kMax) + 1));
  WireReader b(statusEventBytes(~std::uint64_t(0)));
  E first = a.event();
  E second = b.event();
  EXPECT_EQ(std::get<0>(first.value).field0.statusRevision, kMax);
  DesktopServiceRevisionFilter filter;
  EXPECT_EQ(filter.accept(first).size(), 1u);
  EXPECT_TRUE(filter.accept(second).empty());
}

TEST(WireReaderTest, DecodesFieldsAndRefusesBadReplies) {
  WireReader ok(statusEventBytes(9, "caf\xc3\xa9"));
  const DesktopServiceStatus s = std::get<0>(ok.event().value).field0;
  EXPECT_EQ(s.state, DesktopServiceState::running);
  EXPECT_EQ(s.startedAt, 1700);
  EXPECT_EQ(s.lastError, QString::fromUtf8("caf\xc3\xa9"));
  // Nothing may be left over, which shows that the reader consumed exactly the bytes of the event.
  EXPECT_TRUE(ok.atEnd());

  WireReader badUtf8(statusEventBytes(9, "\xff\xfe"));
  EXPECT_THROW(badUtf8.event(), TrelisDecodeError);
  // The length prefix matches the four bytes present, so the failure comes from the text itself:
  // C3 opens a two-byte sequence that never ends.
  WireReader cutUtf8(statusEventBytes(9, "caf\xc3"));
  EXPECT_THROW(cutUtf8.event(), TrelisDecodeError);
  // Ten bytes hold the 4-byte tag and only 6 of the 8 revision bytes.
  WireReader shortReply(statusEventBytes(9).left(10));
  EXPECT_THROW(shortReply.event(), TrelisDecodeError);
  // The known tags run from 0 to 4. An unknown one raises a different error type from malformed
  // data.
  WireReader unknownTag(le32(5));
  EXPECT_THROW(unknownTag.event(), TrelisUnimplementedError);
  // Tag 2 is appended logs, here with revision 1 and a count of 2147483647 entries but no entry
  // bytes. The count has to be refused as a decode error, not by trying to reserve room for that
  // many.
  WireReader hugeList(le32(2) + le64(1) + le32(0x7fffffff));
  EXPECT_THROW(hugeList.event(), TrelisDecodeError);
}

TEST(RecordsTest, PrintedFormsAndEquality) {
  E::LogsAppended appended;
  appended.logRevision = 2;
  appended.entries = std::make_shared<const std::vector<DesktopLogEntry>>(
      std::vector<DesktopLogEntry>{{1, 3, "tunnel core started"}});
  EXPECT_EQ(
      toString(E{appended}),
      "DesktopServiceEvent.logsAppended(logRevision: 2, entries: [DesktopLogEntry(sequence: 1, level: 3, "
      "message: tunnel core started)])");
  EXPECT_TRUE(
      toString(status(4)).startsWith("DesktopServiceEvent.statusChanged(field0: DesktopServiceStatus("
                                     "statusRevision: 4, state: DesktopServiceState.stopped"));

  // Appended entries compare by element; a snapshot's list by identity.
  E::LogsAppended copy = appended;
  // A new vector with the same contents, so the pointers differ and only a comparison by element
  // can find the events equal. The hash has to follow the same rule.
  copy.entries = std::make_shared<const std::vector<DesktopLogEntry>>(*appended.entries);
  EXPECT_EQ(E{appended}, E{copy});
  EXPECT_EQ(hashValue(E{appended}), hashValue(E{copy}));
  DesktopLogSnapshot one, other;
  other.entries = std::make_shared<const std::vector<DesktopLogEntry>>();
  EXPECT_NE(one, other);
  // Copying the record copies the pointer to its list, so identity still holds.
  EXPECT_EQ(one, DesktopLogSnapshot(one));

  // Each handler returns the tag of its kind, which shows the argument order of when(): appended
  // logs (2), log reset (3), snapshot (4), statistics (1), status (0). A status event must
  // therefore reach the last handler.
  const int which = status(1).when([](auto, const auto&) { return 2; }, [](const auto&) { return 3; },
                                   [](const auto&) { return 4; }, [](const auto&) { return 1; },
                                   [](const auto&) { return 0; });
  EXPECT_EQ(which, 0);
}

}  // namespace
}  // namespace zorva::trelis
