// What a support ticket sends: multipart bodies built from texts and files
// the user picked, and log lines scrubbed before they go into the
// diagnostic archive. A body must read back as exactly the parts it was
// given, whatever the names hold.
#include <fuzzer/FuzzedDataProvider.h>

#include <QStringList>

#include "core/data/multipart_body.h"
#include "feature/ticket/data/local/log_line_scrubber.h"
#include "fuzz_check.h"

namespace {

using namespace zorva;

// Fixed rather than random, so readBack and the marker count search for the very bytes that
// buildMultipartBody is given.
const QByteArray kBoundary = "zorva-fuzz-0f3c9a";

// max counts input bytes, not characters. fromUtf8 replaces malformed sequences, so later checks
// compare against the resulting QString, never the raw input.
QString textOf(FuzzedDataProvider& in, size_t max) {
  const std::string s = in.ConsumeRandomLengthString(max);
  return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

QByteArray bytesOf(const std::string& s) { return QByteArray(s.data(), static_cast<qsizetype>(s.size())); }

// A quoted header parameter that nothing inside can end early.
bool isSealedQuote(const QByteArray& q) {
  // The size test matters for a lone quote, which both starts and ends with one.
  if (q.size() < 2 || !q.startsWith('"') || !q.endsWith('"')) return false;
  const QByteArray inner = q.mid(1, q.size() - 2);
  return !inner.contains('"') && !inner.contains('\r') && !inner.contains('\n');
}

struct Part {
  QList<QByteArray> headers;
  QByteArray content;
};

// Cuts off the closing delimiter, then walks from one opening delimiter to the next; at stands on
// the first byte after a delimiter. A body without parts is the closing delimiter alone and gives
// an empty list.
std::vector<Part> readBack(const QByteArray& body) {
  const QByteArray close = "--" + kBoundary + "--\r\n";
  FUZZ_CHECK(body.endsWith(close));
  const QByteArray open = "--" + kBoundary + "\r\n";
  const QByteArray rest = body.left(body.size() - close.size());
  std::vector<Part> parts;
  if (rest.isEmpty()) return parts;
  FUZZ_CHECK(rest.startsWith(open));
  qsizetype at = open.size();
  while (at <= rest.size()) {
    qsizetype next = rest.indexOf("\r\n" + open, at);
    // The last part has no delimiter after it, only its own line break, which is not content and
    // is left out here.
    const qsizetype end = next < 0 ? rest.size() - 2 : next;
    FUZZ_CHECK(end >= at);
    if (next < 0) FUZZ_CHECK(rest.endsWith("\r\n"));
    const QByteArray raw = rest.mid(at, end - at);
    const qsizetype split = raw.indexOf("\r\n\r\n");
    FUZZ_CHECK(split >= 0);
    // Only the first blank line splits, so later ones stay in the content. "A\r\nB\r\n\r\nx" gives
    // headers "A\r" and "B" and content "x": every header but the last keeps its '\r'.
    parts.push_back({raw.left(split).split('\n'), raw.mid(split + 4)});
    if (next < 0) break;
    // Skips the line break before the delimiter, then the delimiter with its own: 2 + 21 bytes, so
    // a match at 100 continues at 123.
    at = next + 2 + open.size();
  }
  return parts;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzedDataProvider in(data, size);
  std::vector<std::pair<QString, QString>> fields;
  const int fieldCount = in.ConsumeIntegralInRange(0, 3);
  for (int i = 0; i < fieldCount; ++i) {
    QString name = textOf(in, 64);
    fields.push_back({name, textOf(in, 256)});
  }
  const QString fileField = textOf(in, 64);
  std::vector<MultipartFilePart> files;
  const int fileCount = in.ConsumeIntegralInRange(0, 3);
  for (int i = 0; i < fileCount; ++i) {
    MultipartFilePart f;
    f.fileName = textOf(in, 64);
    // Free text may hold line breaks, which the header checks below must not find in the body.
    f.contentType = in.ConsumeBool() ? mediaTypeForFileName(f.fileName) : textOf(in, 64);
    f.bytes = bytesOf(in.ConsumeRandomLengthString(512));
    files.push_back(f);
  }
  // Taken last, because it uses up the input.
  const QString log = QString::fromUtf8(bytesOf(in.ConsumeRemainingBytesAsString()));

  static const LogLineScrubber scrubber;
  for (const QString& line : log.split('\n')) (void)scrubber.scrub(line);

  const MultipartBody body = buildMultipartBody(fields, fileField, files, kBoundary);
  // Only a random boundary is ever used; a part holding this one proves nothing.
  const QByteArray marker = "--" + kBoundary;
  // One marker per part plus the closing one: two fields and one file need 4.
  if (body.bytes.count(marker) != static_cast<qsizetype>(fields.size() + files.size() + 1)) return 0;
  const std::vector<Part> parts = readBack(body.bytes);
  FUZZ_CHECK(parts.size() == fields.size() + files.size());
  const QByteArray disposition = "Content-Disposition: form-data; name=";
  for (size_t i = 0; i < parts.size(); ++i) {
    const Part& p = parts[i];
    const bool isFile = i >= fields.size();
    // A line break let through from a name or content type would show up here as an extra header.
    FUZZ_CHECK(p.headers.size() == (isFile ? 2 : 1));
    QByteArray first = p.headers[0];
    if (isFile) {
      FUZZ_CHECK(first.endsWith('\r'));
      first.chop(1);
    }
    FUZZ_CHECK(first.startsWith(disposition));
    const QByteArray params = first.mid(disposition.size());
    if (!isFile) {
      FUZZ_CHECK(isSealedQuote(params));
      FUZZ_CHECK(p.content == fields[i].second.toUtf8());
      continue;
    }
    // The name's closing quote is the first quote after the opening one.
    const qsizetype close = params.indexOf('"', 1);
    FUZZ_CHECK(close > 0);
    FUZZ_CHECK(isSealedQuote(params.left(close + 1)));
    FUZZ_CHECK(params.mid(close + 1).startsWith("; filename="));
    // "; filename=" is 11 bytes long, so its value starts at close + 1 + 11.
    FUZZ_CHECK(isSealedQuote(params.mid(close + 12)));
    FUZZ_CHECK(p.headers[1].startsWith("Content-Type: "));
    FUZZ_CHECK(!p.headers[1].contains('\r'));
    FUZZ_CHECK(p.content == files[i - fields.size()].bytes);
  }
  return 0;
}
