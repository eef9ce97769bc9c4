/*
 * Formats log records as text lines and writes them to a C stream.
 */
#include "core/logger/console_printer.h"

namespace zorva {

QString ConsolePrinter::formatLine(const LogRecord& r) {
  QString time = r.time.time().toString("HH:mm:ss.zzz");
  // With 123 ms and 45 µs the time ends in ".123045"; zero microseconds leave it at ".123".
  if (r.microsecond != 0) time += QString::number(r.microsecond).rightJustified(3, '0');
  const QString level = ("[" + levelName(r.level).toUpper() + "]").leftJustified(10, ' ');
  return time + " " + level + " " + r.loggerName + " " + ": " + r.message;
}

void ConsolePrinter::onLog(const LogRecord& record) {
  QByteArray line = formatLine(record).toUtf8() + '\n';
  if (!record.stackTrace.isEmpty()) line += record.stackTrace.toUtf8() + '\n';
  std::fwrite(line.constData(), 1, static_cast<size_t>(line.size()), out_);
  // Flushing after each record gets it out before a possible crash.
  std::fflush(out_);
}

}  // namespace zorva
