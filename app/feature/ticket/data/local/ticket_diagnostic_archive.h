#pragma once

#include <QDateTime>
#include <QString>
#include <cstdint>

namespace zorva {

// A finished diagnostic archive under its final name.
struct TicketDiagnosticArchive {
  QString filePath;
  QString contentType = QStringLiteral("application/zip");
  std::int64_t sizeBytes = 0;
  // 64 lower-case hexadecimal characters.
  QString sha256;
  // UTC; also encoded in the file name.
  QDateTime createdAt;

  bool operator==(const TicketDiagnosticArchive&) const = default;
};

}  // namespace zorva
