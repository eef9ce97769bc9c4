/*
 * Turns raw response bodies into JSON values, with a full parse for single answers and a trimmed
 * one for pages. Both refuse a blank or malformed body with std::invalid_argument. The page parse
 * filters elements through a callback while the parser runs, and counts them even when it drops
 * them, so the caller can compare the count with its limit and log the warning.
 */
#include "core/data/json_reading.h"

#include <algorithm>
#include <cctype>
#include <stdexcept>

#include "core/logger/logger.h"

namespace zorva {
namespace {

bool isBlankBody(const QByteArray& body) {
  // An empty body counts as blank too, since all_of is true on an empty range. The cast matters
  // because isspace is undefined for negative char values.
  return std::all_of(body.begin(), body.end(), [](char c) { return std::isspace(static_cast<unsigned char>(c)); });
}

const Logger& jsonPageLogger() {
  static const Logger log(QStringLiteral("JsonPage"));
  return log;
}

}  // namespace

json::Json parseJsonBody(const QByteArray& body) {
  if (isBlankBody(body)) throw std::invalid_argument("the answer has no body");
  // With exceptions switched off, a syntax error comes back as a discarded value, so callers meet
  // std::invalid_argument and not the library's own parse error.
  auto j = json::Json::parse(body.constData(), body.constData() + body.size(), nullptr, false);
  if (j.is_discarded()) throw std::invalid_argument("the answer is not JSON");
  return j;
}

ParsedPage parsePageBody(const QByteArray& body, std::size_t keep) {
  if (isBlankBody(body)) throw std::invalid_argument("the answer has no body");
  using Event = json::Json::parse_event_t;
  ParsedPage out;
  // Depth 1 holds the page's own keys, depth 2 the elements of its lists.
  bool contentNext = false;
  bool inContent = false;
  auto keepValue = [&](int depth, Event event, json::Json& parsed) {
    if (depth == 1) {
      // A key is reported before its value, so the flag tells whether the array that starts next
      // is the "content" list.
      if (event == Event::key) contentNext = parsed == "content";
      if (event == Event::array_start) inContent = contentNext;
      if (event == Event::array_end) inContent = false;
      return true;
    }
    // End events are left out, so an object or array element is counted once, at its start.
    const bool itemStarts = event == Event::object_start || event == Event::array_start || event == Event::value;
    if (depth != 2 || !inContent || !itemStarts) return true;
    // The count rises for dropped elements too: with keep 2 and three elements, the tests 0 < 2
    // and 1 < 2 keep, 2 < 2 drops, and answered ends at 3.
    return out.answered++ < keep;
  };
  out.value = json::Json::parse(body.constData(), body.constData() + body.size(), keepValue, false);
  if (out.value.is_discarded()) throw std::invalid_argument("the answer is not JSON");
  return out;
}

void warnPageCut(int page, std::size_t answered, int size) {
  jsonPageLogger().warning(QStringLiteral("Page %1 answered %2 records for a page of %3; kept %3")
                           .arg(page)
                           .arg(static_cast<qulonglong>(answered))
                           .arg(size));
}

}  // namespace zorva
