// The event stream as the backend sends it: bytes in arbitrary pieces, split
// into lines, and each "data: " line read as an event record.
#include <fuzzer/FuzzedDataProvider.h>

#include <QJsonDocument>
#include <QJsonObject>
#include <optional>
#include <stdexcept>

#include "core/network/sse_event.h"
#include "core/network/sse_line_decoder.h"
#include "fuzz_check.h"

namespace {

using zorva::SseEvent;
using zorva::SseLineDecoder;

// The lines of the whole stream, or none when the decoder refused it.
std::optional<QStringList> decode(const QByteArray& stream, const std::vector<qsizetype>& cuts) {
  SseLineDecoder decoder;
  QStringList lines;
  try {
    qsizetype from = 0;
    for (qsizetype cut : cuts) {
      lines += decoder.feed(stream.mid(from, cut - from));
      from = cut;
    }
    lines += decoder.feed(stream.mid(from));
    lines += decoder.finish();
  } catch (const zorva::MalformedUtf8Error&) {
    return std::nullopt;
  } catch (const zorva::SseLineTooLongError&) {
    return std::nullopt;
  }
  return lines;
}

void readEvent(const QString& line) {
  if (!line.startsWith(QLatin1String("data: "))) return;
  const QString payload = line.mid(6);
  QJsonParseError error{};
  const QJsonDocument doc = QJsonDocument::fromJson(payload.toUtf8(), &error);
  if (error.error != QJsonParseError::NoError || !doc.isObject()) return;
  SseEvent event;
  try {
    event = SseEvent::fromJson(doc.object());
  } catch (const std::invalid_argument&) {
    return;
  }
  (void)event.toString();
  // What the client writes of an event reads back as the same event.
  const SseEvent again = SseEvent::fromJson(QJsonObject::fromVariantMap(event.toJson()));
  FUZZ_CHECK(again == event);
  FUZZ_CHECK(again.tag == event.tag);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzedDataProvider in(data, size);
  const int pieces = in.ConsumeIntegralInRange(0, 8);
  std::vector<size_t> raw;
  for (int i = 0; i < pieces; ++i) raw.push_back(in.ConsumeIntegral<uint16_t>());
  const std::string rest = in.ConsumeRemainingBytesAsString();
  const QByteArray stream(rest.data(), static_cast<qsizetype>(rest.size()));

  std::vector<qsizetype> cuts;
  for (size_t r : raw) cuts.push_back(static_cast<qsizetype>(r % (stream.size() + 1)));
  std::sort(cuts.begin(), cuts.end());

  // However the bytes are cut into pieces, the stream decodes the same.
  const std::optional<QStringList> whole = decode(stream, {});
  const std::optional<QStringList> cut = decode(stream, cuts);
  FUZZ_CHECK(whole.has_value() == cut.has_value());
  if (!whole) return 0;
  FUZZ_CHECK(*whole == *cut);
  for (const QString& line : *whole) {
    FUZZ_CHECK(!line.contains('\n') && !line.contains('\r'));
    readEvent(line);
  }
  return 0;
}
