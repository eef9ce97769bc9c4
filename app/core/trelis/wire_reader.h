#pragma once

#include <QByteArray>
#include <QString>
#include <cstdint>

#include "core/trelis/desktop_service_records.h"

namespace zorva::trelis {

// Reads the library's little-endian reply encoding; throws TrelisDecodeError
// on a short or malformed reply.
class WireReader {
 public:
  explicit WireReader(const QByteArray& bytes) : bytes_(bytes) {}

  std::uint8_t u8();
  bool boolean() { return u8() != 0; }
  std::int32_t i32();
  std::uint32_t u32();
  // Unsigned on the wire, clamped to the signed maximum.
  std::int64_t u64();
  std::uint64_t rawU64();
  QString text();
  bool atEnd() const { return pos_ == bytes_.size(); }
  void expectEnd() const;

  DesktopServiceStatus status();
  DesktopTrafficStats stats();
  DesktopLogEntry logEntry();
  DesktopLogSnapshot logSnapshot();
  DesktopServiceSnapshot snapshot();
  DesktopServiceEvent event();

 private:
  const char* take(qsizetype n);
  DesktopLogEntries entries();

  QByteArray bytes_;
  qsizetype pos_ = 0;
};

}  // namespace zorva::trelis
