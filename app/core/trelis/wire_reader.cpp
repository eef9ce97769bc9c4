/*
 * Decodes a reply by walking one cursor over its bytes. The reads all go through take, which
 * checks the bounds and moves the cursor; the record readers are built from the number and text
 * readers. Fields carry no names or tags, so the order of the reads is the format, and a swapped
 * pair of lines would misread what follows. event picks the record by a leading tag and leaves the
 * check for surplus bytes to expectEnd.
 */
#include "core/trelis/wire_reader.h"

#include <QStringDecoder>
#include <limits>

#include "core/trelis/trelis_error.h"

namespace zorva::trelis {

const char* WireReader::take(qsizetype n) {
  // Comparing with the bytes left avoids an overflow in pos_ + n. A refused read leaves the cursor
  // where it was.
  if (n < 0 || bytes_.size() - pos_ < n) throw TrelisDecodeError("reply ends early");
  const char* p = bytes_.constData() + pos_;
  pos_ += n;
  return p;
}

std::uint8_t WireReader::u8() { return static_cast<std::uint8_t>(*take(1)); }

std::uint32_t WireReader::u32() {
  // Unsigned bytes keep values from 0x80 up from being sign-extended before the shifts; 01 02 00
  // 00 reads as 513.
  const auto* p = reinterpret_cast<const unsigned char*>(take(4));
  return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 |
         std::uint32_t(p[3]) << 24;
}

std::int32_t WireReader::i32() { return static_cast<std::int32_t>(u32()); }

std::uint64_t WireReader::rawU64() {
  const auto* p = reinterpret_cast<const unsigned char*>(take(8));
  std::uint64_t v = 0;
  for (int i = 0; i < 8; ++i) v |= std::uint64_t(p[i]) << (8 * i);
  return v;
}

std::int64_t WireReader::u64() {
  const std::uint64_t v = rawU64();
  constexpr auto max = std::numeric_limits<std::int64_t>::max();
  // 2^63 and above become 2^63 - 1, so a huge revision cannot turn negative; rawU64 keeps the full
  // range.
  return v > static_cast<std::uint64_t>(max) ? max : static_cast<std::int64_t>(v);
}

QString WireReader::text() {
  const std::int32_t n = i32();
  if (n < 0) throw TrelisDecodeError("negative text length");
  const char* p = take(n);
  // Stateless makes a sequence cut off at the end count as an error instead of being kept for a
  // next call. hasError is asked after the conversion to QString, which does the decoding.
  QStringDecoder decode(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
  QString s = decode(QByteArrayView(p, n));
  if (decode.hasError()) throw TrelisDecodeError("text is not valid UTF-8");
  return s;
}

void WireReader::expectEnd() const {
  if (!atEnd()) throw TrelisDecodeError("bytes left over after the reply");
}

DesktopServiceStatus WireReader::status() {
  DesktopServiceStatus s;
  s.statusRevision = u64();
  const std::int32_t state = i32();
  // Checked before the cast, so no value outside 0 to 5 becomes a DesktopServiceState.
  if (state < 0 || state > 5) throw TrelisDecodeError("unknown service state");
  s.state = static_cast<DesktopServiceState>(state);
  s.generation = u64();
  // An optional field is a flag byte, followed by the value if the flag is not zero; a zero flag
  // leaves the field unset.
  if (boolean()) s.startedAt = u64();
  if (boolean()) s.lastError = text();
  return s;
}

DesktopTrafficStats WireReader::stats() {
  DesktopTrafficStats s;
  s.sampleRevision = u64();
  if (boolean()) s.runtimeEpoch = u64();
  s.trafficAvailable = boolean();
  s.connectionsIn = u32();
  s.connectionsOut = u32();
  s.uplink = u64();
  s.downlink = u64();
  s.uplinkTotal = u64();
  s.downlinkTotal = u64();
  return s;
}

DesktopLogEntry WireReader::logEntry() {
  DesktopLogEntry e;
  e.sequence = u64();
  e.level = i32();
  e.message = text();
  return e;
}

DesktopLogEntries WireReader::entries() {
  const std::int32_t n = i32();
  if (n < 0) throw TrelisDecodeError("negative list length");
  // The 16 bytes are 8 for the sequence, 4 for the level and 4 for the text length. A count of
  // 1000000 with 160 bytes left reserves 10 entries, and the loop then throws when the bytes run
  // out.
  std::vector<DesktopLogEntry> out;
  // Each entry takes at least 16 bytes: no reservation beyond what the reply can hold.
  out.reserve(static_cast<std::size_t>(std::min<qsizetype>(n, (bytes_.size() - pos_) / 16)));
  for (std::int32_t i = 0; i < n; ++i) out.push_back(logEntry());
  return std::make_shared<const std::vector<DesktopLogEntry>>(std::move(out));
}

DesktopLogSnapshot WireReader::logSnapshot() {
  DesktopLogSnapshot s;
  s.logRevision = u64();
  s.reset = boolean();
  s.cursor = u64();
  s.entries = entries();
  return s;
}

DesktopServiceSnapshot WireReader::snapshot() {
  DesktopServiceSnapshot s;
  s.status = status();
  s.stats = stats();
  s.logs = logSnapshot();
  return s;
}

DesktopServiceEvent WireReader::event() {
  using E = DesktopServiceEvent;
  // The tags run in the same order as the alternatives that DesktopServiceRevisionFilter::accept
  // reads by index.
  switch (i32()) {
    case 0:
      return E{E::StatusChanged{status()}};
    case 1:
      return E{E::StatsChanged{stats()}};
    case 2: {
      E::LogsAppended a;
      a.logRevision = u64();
      a.entries = entries();
      return E{std::move(a)};
    }
    case 3:
      return E{E::LogsReset{logSnapshot()}};
    case 4:
      return E{E::Snapshot{snapshot()}};
    default:
      throw TrelisUnimplementedError();
  }
}

}  // namespace zorva::trelis
