/*
 * Translates between the service's JSON messages and C++ values. Requests go out through
 * encode_request, which drives a Writer over a FrameBuffer and hands the finished body on. Replies
 * come in through parse_server_message, which checks UTF-8, parses, and lets decode_server_message
 * walk the tree: nested tagged objects are opened by read_tagged and plain records by
 * read_members. A `held` flag travels down that walk, and a mismatch at any level surfaces as one
 * schema error.
 */
#include "service_protocol.h"

#include <array>
#include <cstdio>

#include "debug_text.h"
#include "json_reader.h"
#include "member_reader.h"
#include "sensitive_text.h"
#include "typed_reader.h"

namespace leaf::api {

using json::JsonValue;

const char* method_name(Method m) {
  switch (m) {
    case Method::Hello:
      return "hello";
    case Method::Start:
      return "start";
    case Method::Stop:
      return "stop";
    case Method::Reload:
      return "reload";
    case Method::GetStatus:
      return "get_status";
    case Method::GetStats:
      return "get_stats";
    case Method::GetLogs:
      return "get_logs";
    case Method::ClearLogs:
      return "clear_logs";
  }
  return "get_status";
}

bool is_command(Method m) {
  return m == Method::Start || m == Method::Stop || m == Method::Reload || m == Method::ClearLogs;
}

// Like the factories below, sets only the method and the fields that method sends. The others,
// `id` among them, keep their defaults, so a caller that wants its own id sets it afterwards.
ServiceRequest ServiceRequest::hello(std::string client_version) {
  ServiceRequest r;
  r.method = Method::Hello;
  r.client_version = std::move(client_version);
  return r;
}
ServiceRequest ServiceRequest::start(std::string config) {
  ServiceRequest r;
  r.method = Method::Start;
  r.config = std::move(config);
  return r;
}
ServiceRequest ServiceRequest::reload(std::string config) {
  ServiceRequest r;
  r.method = Method::Reload;
  r.config = std::move(config);
  return r;
}
ServiceRequest ServiceRequest::of(Method m) {
  ServiceRequest r;
  r.method = m;
  return r;
}
ServiceRequest ServiceRequest::get_logs(std::uint64_t after_sequence, std::uint32_t limit) {
  ServiceRequest r;
  r.method = Method::GetLogs;
  r.after_sequence = after_sequence;
  r.limit = limit;
  return r;
}

// Wipes the full capacity, not just the current length, since a longer earlier config can leave
// bytes past the end.
ServiceRequest::~ServiceRequest() { json::secure_wipe(config.data(), config.capacity()); }

namespace {

// One byte above the limit, so a body of exactly kFrameLimit + 1 bytes still fits and is refused
// by the final size check in encode_request.
constexpr std::size_t kEncodeCeiling = kFrameLimit + 1;

// Builds JSON text piece by piece and remembers the first failure. After that each put does
// nothing and returns false, so callers can ignore the results and ask failed() once at the end.
class Writer {
 public:
  bool put(std::string_view s) {
    if (failed_) return false;
    std::size_t needed = out_.size() + s.size();
    switch (out_.append(s, kEncodeCeiling)) {
      case FrameBuffer::Append::Ok:
        return true;
      case FrameBuffer::Append::TooLarge:
        // The reported size is the total up to this piece, not that of the whole message, as
        // writing stops here.
        error_ = FrameError::too_large(needed, kFrameLimit);
        break;
      case FrameBuffer::Append::NoMemory:
        error_ = FrameError::encode("IPC frame allocation failed");
        break;
    }
    failed_ = true;
    return false;
  }
  bool number(std::uint64_t v) { return put(std::to_string(v)); }
  bool string(std::string_view s) {
    if (!put("\"")) return false;
    // `run` marks the start of the stretch not yet written. Plain bytes only extend it, so a
    // string with nothing to escape goes out in one put between the quotes.
    std::size_t run = 0;
    for (std::size_t i = 0; i < s.size(); ++i) {
      unsigned char c = static_cast<unsigned char>(s[i]);
      const char* esc = nullptr;
      char buf[8];
      switch (c) {
        case '"':
          esc = "\\\"";
          break;
        case '\\':
          esc = "\\\\";
          break;
        case '\b':
          esc = "\\b";
          break;
        case '\t':
          esc = "\\t";
          break;
        case '\n':
          esc = "\\n";
          break;
        case '\f':
          esc = "\\f";
          break;
        case '\r':
          esc = "\\r";
          break;
        default:
          if (c < 0x20) {
            std::snprintf(buf, sizeof buf, "\\u%04x", c);
            esc = buf;
          }
      }
      if (esc == nullptr) continue;
      // Writes the stretch before the special byte, then its escape: for a"b this puts a, then \",
      // and the b is left for the final put.
      if (!put(s.substr(run, i - run)) || !put(esc)) return false;
      run = i + 1;
    }
    return put(s.substr(run)) && put("\"");
  }
  FrameBuffer& out() { return out_; }
  bool failed() const { return failed_; }
  FrameError error() const { return error_; }

 private:
  FrameBuffer out_;
  bool failed_ = false;
  FrameError error_;
};

}  // namespace

EncodeResult encode_request(const ServiceRequest& r) {
  Writer w;
  // The result of the chain is dropped because Writer keeps the failure, so the puts that follow a
  // failed one add nothing. With id 7, GetStatus comes out as {"id":7,"method":"get_status"}.
  w.put("{\"id\":") && w.number(r.id) && w.put(",\"method\":") && w.string(method_name(r.method));
  switch (r.method) {
    case Method::Hello:
      w.put(",\"params\":{\"protocol_version\":") && w.number(kProtocolVersion) &&
          w.put(",\"client_version\":") && w.string(r.client_version) && w.put("}");
      break;
    case Method::Start:
    case Method::Reload:
      w.put(",\"params\":{\"config\":") && w.string(r.config) && w.put("}");
      break;
    case Method::GetLogs:
      w.put(",\"params\":{\"after_sequence\":") && w.number(r.after_sequence) && w.put(",\"limit\":") &&
          w.number(r.limit) && w.put("}");
      break;
    default:
      break;
  }
  w.put("}");
  if (w.failed()) return EncodeResult{w.error()};
  // Catches the single length above the limit that put lets through, 16842753 bytes.
  if (w.out().size() > kFrameLimit) return EncodeResult{FrameError::too_large(w.out().size(), kFrameLimit)};
  return EncodeResult{std::move(w.out())};
}

std::array<std::uint8_t, 4> frame_header(std::uint32_t n) {
  // Lowest byte first, whatever the host's byte order: 258 gives 2, 1, 0, 0.
  return {static_cast<std::uint8_t>(n), static_cast<std::uint8_t>(n >> 8), static_cast<std::uint8_t>(n >> 16),
          static_cast<std::uint8_t>(n >> 24)};
}

const char* code_name(ServiceErrorCode c) {
  // Indexed by the enum's numeric value, so the order must follow ServiceErrorCode and `c` must be
  // one of these ten.
  static const char* names[] = {
      "IncompatibleVersion", "HandshakeRequired", "InvalidRequest", "ConfigTooLarge", "Busy",
      "NotRunning",          "StartupFailed",     "RuntimeFailed",  "ReloadFailed",   "Internal"};
  return names[static_cast<int>(c)];
}

namespace {

// Reads an object made of a tag member and a content member. `read_data`
// gets the variant index, the content (nullptr when absent) and whether it
// was held before the tag was known.
template <class F>
bool read_tagged(const JsonValue& v, std::string_view tag, std::string_view content,
                 std::initializer_list<std::string_view> names, F&& read_data) {
  // Members may come in either order. Tag first: the content is read as soon as it appears.
  // Content first: its address is kept until the tag names the variant, and it is then read with
  // the held flag set. Members with other names are ignored.
  const json::JsonObject* obj = v.as_object();
  if (obj == nullptr) return false;
  std::optional<int> index;
  const JsonValue* held = nullptr;
  bool content_seen = false;
  bool data_read = false;
  for (const json::JsonMember& m : *obj) {
    std::string_view name = m.name.view();
    if (name == tag) {
      // A second tag is refused, even if it repeats the same name.
      if (index) return false;
      index = json::read_enum(m.value, names);
      if (!index) return false;
      if (held != nullptr) {
        if (!read_data(*index, held, true)) return false;
        data_read = true;
      }
    } else if (name == content) {
      if (content_seen) return false;
      content_seen = true;
      if (index) {
        if (!read_data(*index, &m.value, false)) return false;
        data_read = true;
      } else {
        // Checked before the tag is known, so a number such as 1e400 fails here even in a member
        // that the variant's reader would skip.
        if (!json::held_value_converts(m.value)) return false;
        held = &m.value;
      }
    }
  }
  if (!index) return false;
  // The tag came without content; read_data decides whether its variant allows that.
  if (!data_read) return read_data(*index, nullptr, false);
  return true;
}

// `kind` is the position in the name list, 0 for hello to 4 for logs, so reordering the names
// means renumbering the cases below.
bool read_result(const JsonValue& v, bool outer_held, std::optional<ResponseResult>& out) {
  return read_tagged(v, "kind", "data", {"hello", "ack", "status", "stats", "logs"},
                     [&](int kind, const JsonValue* data, bool held) -> bool {
                       // What lies inside a held object was held too, so the flag is only ever
                       // raised on the way down.
                       held = held || outer_held;
                       if (kind == 1) {
                         // An ack is the one result whose data may be absent; null is accepted as
                         // well.
                         if (data != nullptr && !data->is_null()) return false;
                         out = AckResult{};
                         return true;
                       }
                       if (data == nullptr) return false;
                       switch (kind) {
                         case 0: {
                           HelloResult h;
                           bool caps_ok = true;
                           // Bit i of `seen` stands for name i, so 0b111 demands all three
                           // members; without capabilities the mask is 0b011 and the result is
                           // refused.
                           auto seen =
                               read_members(*data, {"protocol_version", "server_version", "capabilities"},
                                            [&](int i, const JsonValue& m) -> bool {
                                              if (i == 0) {
                                                auto x = json::read_u32(m);
                                                if (!x) return false;
                                                h.protocol_version = *x;
                                                return true;
                                              }
                                              if (i == 1) {
                                                auto t = json::read_text(m);
                                                if (!t) return false;
                                                h.server_version = std::move(*t);
                                                return true;
                                              }
                                              auto cs = read_members(m, {"hot_reload", "logs", "stats"},
                                                                     [&](int c, const JsonValue& b) -> bool {
                                                                       auto x = json::read_bool(b);
                                                                       if (!x) return false;
                                                                       (c == 0   ? h.capabilities.hot_reload
                                                                        : c == 1 ? h.capabilities.logs
                                                                                 : h.capabilities.stats) = *x;
                                                                       return true;
                                                                     });
                                              // The three flags are all required too, so the mask
                                              // of the inner walk gets its own check.
                                              caps_ok = cs && has_all(*cs, 0b111);
                                              return caps_ok;
                                            });
                           if (!seen || !has_all(*seen, 0b111)) return false;
                           out = std::move(h);
                           return true;
                         }
                         case 2: {
                           auto s = read_service_status(*data, held);
                           if (!s) return false;
                           out = std::move(*s);
                           return true;
                         }
                         case 3: {
                           auto s = read_traffic_stats(*data, held);
                           if (!s) return false;
                           out = std::move(*s);
                           return true;
                         }
                         default: {
                           auto s = read_log_snapshot(*data, held);
                           if (!s) return false;
                           out = std::move(*s);
                           return true;
                         }
                       }
                     });
}

std::optional<ServiceError> read_error(const JsonValue& v) {
  ServiceError e;
  auto seen = read_members(v, {"code", "message"}, [&](int i, const JsonValue& m) -> bool {
    if (i == 0) {
      auto c = json::read_enum(
          m, {"incompatible_version", "handshake_required", "invalid_request", "config_too_large", "busy",
              "not_running", "startup_failed", "runtime_failed", "reload_failed", "internal"});
      if (!c) return false;
      // The cast relies on the names above standing in the order of ServiceErrorCode's values.
      e.code = static_cast<ServiceErrorCode>(*c);
      return true;
    }
    auto t = json::read_text(m);
    if (!t) return false;
    e.message = std::move(*t);
    return true;
  });
  if (!seen || !has_all(*seen, 0b11)) return std::nullopt;
  return e;
}

std::optional<ServiceResponse> read_response(const JsonValue& v, bool held) {
  ServiceResponse r;
  auto seen = read_members(v, {"id", "result", "error"}, [&](int i, const JsonValue& m) -> bool {
    if (i == 0) {
      auto id = json::read_u64(m);
      if (!id) return false;
      r.id = *id;
      return true;
    }
    // A null result or error is treated as if absent and leaves its optional empty.
    if (m.is_null()) return true;
    if (i == 1) return read_result(m, held, r.result);
    r.error = read_error(m);
    return r.error.has_value();
  });
  // Only id is required, so a response with neither result nor error, or with both, passes.
  if (!seen || !has_all(*seen, 0b1)) return std::nullopt;
  return r;
}

std::optional<ServiceEvent> read_event(const JsonValue& v, bool outer_held) {
  std::optional<ServiceEvent> out;
  bool ok =
      read_tagged(v, "event", "data", {"status_changed", "stats_changed", "logs_appended", "logs_reset"},
                  [&](int kind, const JsonValue* data, bool held) -> bool {
                    held = held || outer_held;
                    if (data == nullptr) return false;
                    switch (kind) {
                      case 0: {
                        auto s = read_service_status(*data, held);
                        if (s) out = std::move(*s);
                        return s.has_value();
                      }
                      case 1: {
                        auto s = read_traffic_stats(*data, held);
                        if (s) out = std::move(*s);
                        return s.has_value();
                      }
                      case 2: {
                        auto s = read_logs_appended(*data, held);
                        if (s) out = std::move(*s);
                        return s.has_value();
                      }
                      default: {
                        auto s = read_log_snapshot(*data, held);
                        // The alternative is chosen by index, not by the type of the value; 3
                        // matches the place of logs_reset in the name list.
                        if (s) out = ServiceEvent(std::in_place_index<3>, std::move(*s));
                        return s.has_value();
                      }
                    }
                  });
  if (!ok) return std::nullopt;
  return out;
}

}  // namespace

// The outermost layer: `type` picks the reader and `payload` is what it reads. A payload that
// comes before its type is read as held, and the flag is passed on to the readers below.
std::optional<ServerMessage> decode_server_message(const JsonValue& root) {
  std::optional<ServerMessage> out;
  bool ok = read_tagged(root, "type", "payload", {"response", "event"},
                        [&](int kind, const JsonValue* payload, bool held) -> bool {
                          if (payload == nullptr) return false;
                          if (kind == 0) {
                            auto r = read_response(*payload, held);
                            if (r) out = std::move(*r);
                            return r.has_value();
                          }
                          auto e = read_event(*payload, held);
                          if (e) out = std::move(*e);
                          return e.has_value();
                        });
  if (!ok) return std::nullopt;
  return out;
}

ParsedMessage parse_server_message(std::string_view body) {
  // The parser requires valid UTF-8, so this check has to come first; its error carries the offset
  // of the first bad byte.
  std::size_t bad = json::find_invalid_utf8(body);
  if (bad != std::string_view::npos) {
    return ParsedMessage{json::Error{json::ErrorKind::Syntax, bad, {}}};
  }
  // The tree borrows from `body` and lives in `parsed`, so both must last until the decoding below
  // is done.
  json::ParseResult parsed = json::parse_sensitive_json(body);
  if (!parsed.ok()) return ParsedMessage{parsed.error()};
  if (parsed.value().as_object() == nullptr) return ParsedMessage{json::Error::schema()};
  auto msg = decode_server_message(parsed.value());
  // The decoder reports no cause or place, so a missing member, a wrong type and a duplicate all
  // give the same schema error.
  if (!msg) return ParsedMessage{json::Error::schema()};
  return ParsedMessage{std::move(*msg)};
}

std::string to_string(const ResponseResult& r) {
  // The case numbers are positions in ResponseResult, so they must change along with the order of
  // its alternatives.
  switch (r.index()) {
    case 0: {
      const auto& h = std::get<0>(r);
      return "Hello { protocol_version: " + std::to_string(h.protocol_version) +
             ", server_version: " + quote_text(h.server_version) +
             ", capabilities: ServiceCapabilities { hot_reload: " + yes_no(h.capabilities.hot_reload) +
             ", logs: " + yes_no(h.capabilities.logs) + ", stats: " + yes_no(h.capabilities.stats) + " } }";
    }
    case 1:
      return "Ack";
    case 2:
      return "Status(" + to_string(std::get<2>(r)) + ")";
    case 3:
      return "Stats(" + to_string(std::get<3>(r)) + ")";
    default:
      return "Logs(" + to_string(std::get<4>(r)) + ")";
  }
}

}  // namespace leaf::api
