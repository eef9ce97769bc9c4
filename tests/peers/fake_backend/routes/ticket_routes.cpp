// Support tickets: the ticket list, one ticket, creation, replies, and the
// multipart upload of a log attachment with a small object store on the same
// server. Tests tune it through POST /__control/tickets (merged into the
// state) and read it back with GET /__control/tickets:
//   "tickets": [...]            the stored tickets as the backend sends them
//   "partPlan": [5, 5, 0]       part sizes; 0 is the rest of the archive
//   "lastPartExtra": n          the last part URL claims n bytes more
//   "partsAnswer": "none" | "two" | "other"   a wrong part-URL answer
//   "createStatus", "createUploadCompleted"   the create answer
//   "claimedPartCount": n       the create answer claims n parts
//   "complete503": n            the next n completions answer 503
//   "statusSequence": [{...}]   status answers, one per call, over a default
//   "etag": "quoted" | "missing" | "double"
//   "putStatus": 403, "putDelayMs": n
//   "contentLength": "<text>"   the signed Content-Length (default: the size)
//   "uploadUrlScheme": "ftp" ...  the scheme of the part URLs
//   "signedHeaders": {...}      the headers signed with a part URL
// A null value switches a setting off.
// Recorded: "puts" (attachment, part, size, headers), "completions".
#include <openssl/sha.h>

#include <chrono>
#include <cstdio>
#include <ctime>
#include <thread>

#include "account_state.h"

namespace fake_backend {
namespace {

// Used on both ends: the parts route writes it into the upload URL and the object store expects it
// back in the query.
constexpr const char* kSignature = "sig-0f1e2d3c";

// Received part bytes by "attachment/part", outside the JSON state (they are
// binary). Guarded by the server's mutex.
std::map<std::string, std::string>& partBytes() {
  static std::map<std::string, std::string> bytes;
  return bytes;
}

// Creates the state on first use and returns it by reference, so callers hold the mutex. The
// optional settings are absent from the defaults, which means off: their readers use value(),
// contains() or a type check. The three counters hand out ids, so the first ticket is 1, the first
// message 1000 and the first attachment 7.
nlohmann::json& ticketState(BackendServer& s) {
  auto& t = s.data()["tickets"];
  if (!t.is_object()) {
    t = {{"tickets", nlohmann::json::array()},
         {"nextTicketId", 1},
         {"nextMessageId", 1000},
         {"nextAttachmentId", 7},
         {"attachments", nlohmann::json::object()},
         {"puts", nlohmann::json::array()},
         {"completions", nlohmann::json::array()},
         {"etag", "quoted"}};
  }
  return t;
}

// Formats in UTC, to match the literal Z. Taking the time as an argument lets the same format
// serve both the present moment and an expiry in the future.
std::string isoAt(std::time_t t) {
  char buf[32];
  std::tm tm{};
  gmtime_r(&t, &tm);
  std::strftime(buf, sizeof buf, "%Y-%m-%dT%H:%M:%SZ", &tm);
  return buf;
}

std::string nowIso() { return isoAt(std::time(nullptr)); }

// Gives 64 lower-case hex digits, high half of the byte first: 0xaf becomes "af". The completion
// route compares this as text with the digest the client announced, so that one has to be in lower
// case as well.
std::string hexSha256(const std::string& data) {
  unsigned char digest[SHA256_DIGEST_LENGTH];
  SHA256(reinterpret_cast<const unsigned char*>(data.data()), data.size(), digest);
  static const char* hex = "0123456789abcdef";
  std::string out;
  for (unsigned char c : digest) {
    out += hex[c >> 4];
    out += hex[c & 15];
  }
  return out;
}

void badTicketRequest(httplib::Response& res, const char* code) {
  BackendServer::sendJson(res, 400, {{"errorCode", code}, {"message", code}});
}

// Returns a pointer into the stored array, or null when no ticket has the id. It lets the caller
// change the ticket in place, but adding a ticket or replacing the list can make it dangle, so it
// must not outlive the lock.
nlohmann::json* findTicket(nlohmann::json& t, long long id) {
  for (auto& ticket : t["tickets"]) {
    if (ticket["id"].get<long long>() == id) return &ticket;
  }
  return nullptr;
}

// Turns the plan into part sizes for one archive. With [5, 5, 0] and 12 bytes the parts are 5, 5
// and 2, because 0 stands for what the earlier parts left over. Sizes other than 0 are taken as
// given and not checked against the total. Without a plan the archive is a single part, so the
// result has at least one entry.
std::vector<long long> partSizes(const nlohmann::json& t, long long size) {
  std::vector<long long> out;
  long long used = 0;
  const auto plan = t.value("partPlan", nlohmann::json::array());
  for (const auto& p : plan) {
    long long n = p.get<long long>();
    if (n == 0) n = size - used;
    out.push_back(n);
    used += n;
  }
  if (out.empty()) out.push_back(size);
  return out;
}

// Shared by creation and completion, so both describe the attachment alike. partSizeBytes is the
// size of the first part; reading index 0 is fine because partSizes() returns at least one entry.
nlohmann::json uploadAnswer(const nlohmann::json& a) {
  return {{"attachmentId", a["id"]},     {"status", a["status"]},         {"expiresAt", a["expiresAt"]},
          {"partSizeBytes", a["sizes"][0]}, {"partCount", a["sizes"].size()}, {"uploadCompleted", a["completed"]}};
}

// An upload passes through several of these routes: creation fixes the part sizes, the parts route
// hands out one URL at a time, the PUT stores the bytes and a tag, and the PATCH checks tags and
// digest. Later a ticket or a reply refers to the attachment by id. The attachment entry in the
// state carries the data from step to step.
const RouteRegistrar kTickets([](BackendServer& server) {
  server.addRoute("POST", "/__control/tickets",
                  [](const httplib::Request& req, httplib::Response& res, BackendServer& s) {
                    auto j = bodyOf(req);
                    std::lock_guard lock(s.mutex());
                    if (j.is_object()) {
                      auto& t = ticketState(s);
                      // Replaces whole top-level values, so a "tickets" list that is sent takes
                      // the place of the stored one.
                      t.update(j);
                      // A null switches a setting off.
                      for (auto it = t.begin(); it != t.end();) it = it->is_null() ? t.erase(it) : std::next(it);
                    }
                    res.set_content(ticketState(s).dump(), "application/json");
                  });
  server.addRoute("GET", "/__control/tickets", [](const httplib::Request&, httplib::Response& res, BackendServer& s) {
    std::lock_guard lock(s.mutex());
    res.set_content(ticketState(s).dump(), "application/json");
  });

  server.addRoute("GET", "/api/v1/private/tickets",
                  [](const httplib::Request& req, httplib::Response& res, BackendServer& s) {
                    std::lock_guard lock(s.mutex());
                    if (!requireAuthorized(req, res, s)) return;
                    // The complete list goes out as one page; paging parameters in the request are
                    // not looked at, and hasNext is fixed to false.
                    const auto& tickets = ticketState(s)["tickets"];
                    BackendServer::sendJson(res, 200,
                                            {{"content", tickets},
                                             {"hasNext", false},
                                             {"hasPrevious", false},
                                             {"page", 1},
                                             {"size", 20},
                                             {"totalElements", tickets.size()},
                                             {"totalPages", 1}});
                  });

  server.addRoute("POST", "/api/v1/private/tickets",
                  [](const httplib::Request& req, httplib::Response& res, BackendServer& s) {
                    auto body = bodyOf(req);
                    std::lock_guard lock(s.mutex());
                    if (!requireAuthorized(req, res, s)) return;
                    // A field that is missing reads as null and fails its type test, so absent and
                    // mistyped fields get the same 400. The object check comes first because a key
                    // lookup in other JSON kinds can throw.
                    if (!body.is_object() || !body["content"].is_string() || !body["issueType"].is_string() ||
                        !body["imageAssetIds"].is_array()) {
                      badTicketRequest(res, "ILLEGAL_ARGUMENT");
                      return;
                    }
                    auto& t = ticketState(s);
                    // Number and increment happen under one lock, so two requests at the same time
                    // cannot get the same id.
                    const long long id = t["nextTicketId"].get<long long>();
                    t["nextTicketId"] = id + 1;
                    // Message ids come from one counter for all tickets; replies draw on it too.
                    const long long mid = t["nextMessageId"].get<long long>();
                    t["nextMessageId"] = mid + 1;
                    // The extra braces around the message make "messages" an array with one
                    // object, to which the reply route later appends.
                    t["tickets"].push_back(
                        {{"closed", false},
                         {"createdAt", nowIso()},
                         {"createdFromApp", true},
                         {"id", id},
                         {"issueType", body["issueType"]},
                         {"messages",
                          {{{"content", body["content"]}, {"createdAt", nowIso()}, {"id", mid}, {"senderType", "USER"}}}},
                         {"updatedAt", nowIso()},
                         {"userId", 42}});
                    for (const auto& a : body.value("logAttachmentIds", nlohmann::json::array())) {
                      auto& att = t["attachments"][std::to_string(a.get<long long>())];
                      // Marks the uploads this ticket refers to. An id without a stored attachment
                      // is passed over, and the ticket is created all the same.
                      if (att.is_object()) att["status"] = "ATTACHED";
                    }
                    res.status = 204;
                  });

  server.addRoute("GET", R"(/api/v1/private/tickets/(\d+))",
                  [](const httplib::Request& req, httplib::Response& res, BackendServer& s) {
                    std::lock_guard lock(s.mutex());
                    if (!requireAuthorized(req, res, s)) return;
                    // The pattern lets only digits through, so the conversion meets no sign or
                    // letter.
                    auto* ticket = findTicket(ticketState(s), std::stoll(req.matches[1]));
                    if (!ticket) {
                      BackendServer::sendJson(res, 404, {{"errorCode", "TICKET_NOT_FOUND"}});
                      return;
                    }
                    BackendServer::sendJson(res, 200, *ticket);
                  });

  server.addRoute("POST", R"(/api/v1/private/tickets/(\d+)/replies)",
                  [](const httplib::Request& req, httplib::Response& res, BackendServer& s) {
                    auto body = bodyOf(req);
                    std::lock_guard lock(s.mutex());
                    if (!requireAuthorized(req, res, s)) return;
                    auto& t = ticketState(s);
                    // The pointer stays good down to the end of the handler, because the code
                    // below changes counters and attachments but adds nothing to the ticket list.
                    auto* ticket = findTicket(t, std::stoll(req.matches[1]));
                    if (!ticket) {
                      BackendServer::sendJson(res, 404, {{"errorCode", "TICKET_NOT_FOUND"}});
                      return;
                    }
                    if (!body.is_object() || !body["content"].is_string()) {
                      badTicketRequest(res, "ILLEGAL_ARGUMENT");
                      return;
                    }
                    const long long mid = t["nextMessageId"].get<long long>();
                    t["nextMessageId"] = mid + 1;
                    nlohmann::json m = {{"content", body["content"]}, {"createdAt", nowIso()}, {"id", mid}};
                    // The "images" key appears only when the reply sent asset ids; an empty list
                    // gives an empty array and not a missing key.
                    if (body.contains("imageAssetIds")) {
                      m["images"] = nlohmann::json::array();
                      for (const auto& i : body["imageAssetIds"])
                        // Served by this backend's image route, so clients load them locally.
                        m["images"].push_back("http://" + req.get_header_value("Host") + "/images/asset" +
                                              std::to_string(i.get<long long>()) + ".png");
                    }
                    if (body.contains("logAttachmentIds")) {
                      m["logAttachments"] = nlohmann::json::array();
                      for (const auto& a : body["logAttachmentIds"]) {
                        const auto key = std::to_string(a.get<long long>());
                        auto& att = t["attachments"][key];
                        if (att.is_object()) att["status"] = "ATTACHED";
                        // Copies name, size and digest as they were given when the attachment was
                        // created, so the ticket shows them without a further lookup.
                        m["logAttachments"].push_back({{"id", a},
                                                       {"fileName", att.value("fileName", "")},
                                                       {"contentType", "application/zip"},
                                                       {"sizeBytes", att.value("sizeBytes", 0)},
                                                       {"sha256", att.value("sha256", "")},
                                                       {"downloadUrl", "https://files.example/" + key},
                                                       {"createdAt", nowIso()}});
                      }
                    }
                    // The message is completed before it is appended, since push_back stores a
                    // copy and later changes to m would not reach the ticket.
                    m["senderType"] = "USER";
                    (*ticket)["messages"].push_back(m);
                    (*ticket)["updatedAt"] = nowIso();
                    res.status = 204;
                  });

  server.addRoute("POST", "/api/v1/private/ticket-log-attachments",
                  [](const httplib::Request& req, httplib::Response& res, BackendServer& s) {
                    auto body = bodyOf(req);
                    std::lock_guard lock(s.mutex());
                    if (!requireAuthorized(req, res, s)) return;
                    // The size must be a JSON integer, so "12" as text is refused, and
                    // application/zip is the one content type accepted.
                    if (!body.is_object() || !body["fileName"].is_string() || !body["sha256"].is_string() ||
                        !body["sizeBytes"].is_number_integer() || body.value("contentType", "") != "application/zip") {
                      badTicketRequest(res, "ILLEGAL_ARGUMENT");
                      return;
                    }
                    auto& t = ticketState(s);
                    const long long id = t["nextAttachmentId"].get<long long>();
                    t["nextAttachmentId"] = id + 1;
                    const long long size = body["sizeBytes"].get<long long>();
                    // The part sizes are worked out here and kept, so a "partPlan" changed later
                    // affects new attachments only. "createStatus" and "createUploadCompleted" can
                    // make an attachment look finished from the start. "expiresInSeconds" may be
                    // negative: -60 gives an upload that expired a minute ago.
                    nlohmann::json a = {{"id", id},
                                        {"fileName", body["fileName"]},
                                        {"sizeBytes", size},
                                        {"sha256", body["sha256"]},
                                        {"sizes", partSizes(t, size)},
                                        {"status", t.value("createStatus", "UPLOADING")},
                                        {"completed", t.value("createUploadCompleted", false)},
                                        {"expiresAt", isoAt(std::time(nullptr) + t.value("expiresInSeconds", 3600))},
                                        {"parts", nlohmann::json::object()}};
                    // The id becomes text because JSON object keys are strings. The state gets a
                    // copy of a, so later routes change the stored entry and not this local one.
                    t["attachments"][std::to_string(id)] = a;
                    auto answer = uploadAnswer(a);
                    // Only the answer is bent; the stored sizes keep the true number, against
                    // which the later routes still check.
                    if (t.contains("claimedPartCount")) answer["partCount"] = t["claimedPartCount"];
                    BackendServer::sendJson(res, 200, answer);
                  });

  server.addRoute(
      "POST", R"(/api/v1/private/ticket-log-attachments/(\d+)/parts)",
      [](const httplib::Request& req, httplib::Response& res, BackendServer& s) {
        auto body = bodyOf(req);
        std::lock_guard lock(s.mutex());
        if (!requireAuthorized(req, res, s)) return;
        auto& t = ticketState(s);
        auto& a = t["attachments"][req.matches[1].str()];
        // Accepts exactly one part number per call; a client with three parts asks three times.
        if (!a.is_object() || !body.is_object() || !body["partNumbers"].is_array() || body["partNumbers"].size() != 1) {
          badTicketRequest(res, "ILLEGAL_ARGUMENT");
          return;
        }
        const long long n = body["partNumbers"][0].get<long long>();
        const auto& sizes = a["sizes"];
        // Part numbers start at 1 while the array starts at 0, hence the range test here and the n
        // - 1 below. With three parts, 0 and 4 are both refused.
        if (n < 1 || n > static_cast<long long>(sizes.size())) {
          badTicketRequest(res, "ILLEGAL_ARGUMENT");
          return;
        }
        long long size = sizes[n - 1].get<long long>();
        // Changes what this answer claims and not the stored size: with parts of 5, 5 and 2 and an
        // extra of 3, part 3 is announced as 5 bytes. The default Content-Length below grows along
        // with it.
        if (n == static_cast<long long>(sizes.size())) size += t.value("lastPartExtra", 0);
        // The URL is built from the host the client used for this request, so the upload comes
        // back to this same server whatever address and port it runs on.
        const std::string host = req.get_header_value("Host");
        const std::string url = t.value("uploadUrlScheme", "http") + "://" + host + "/__objectstore/" +
                                req.matches[1].str() + "/" + std::to_string(n) +
                                "?X-Amz-Algorithm=AWS4-HMAC-SHA256&X-Amz-Signature=" + kSignature;
        // Content-Length is sent as text, which lets a test put in something that is no number.
        // The part number in x-amz-meta-part has to come back with the PUT, where it is compared
        // with the one in the path.
        nlohmann::json headers = {{"Content-Length", t.value("contentLength", std::to_string(size))},
                                  {"x-amz-meta-part", std::to_string(n)}};
        // Replaces the whole set and does not merge. If the test's headers lack x-amz-meta-part
        // and the client sends just those, the object store answers 403.
        if (t.contains("signedHeaders")) headers = t["signedHeaders"];
        nlohmann::json part = {{"partNumber", n},
                               {"uploadUrl", url},
                               {"sizeBytes", size},
                               {"expiresAt", a["expiresAt"]},
                               {"headers", headers}};
        nlohmann::json parts = nlohmann::json::array({part});
        // Each mode breaks the one-part answer differently: "none" sends an empty list, "two"
        // sends the same part twice, and "other" names part n + 1 in place of n.
        const std::string wrong = t.value("partsAnswer", "");
        if (wrong == "none") parts = nlohmann::json::array();
        if (wrong == "two") parts.push_back(part);
        if (wrong == "other") parts[0]["partNumber"] = n + 1;
        BackendServer::sendJson(res, 200, {{"parts", parts}});
      });

  // The object store: checks the signature in the query, the signed headers
  // and Content-Length against the body; answers the part's ETag.
  server.addRoute("PUT", R"(/__objectstore/(\d+)/(\d+))",
                  [](const httplib::Request& req, httplib::Response& res, BackendServer& s) {
                    int delay = 0;
                    {
                      // The delay is read under a lock of its own, which ends with the block, so a
                      // slow upload does not hold up other requests. The second lock is taken
                      // after the wait and sees the state as it is then.
                      std::lock_guard lock(s.mutex());
                      delay = ticketState(s).value("putDelayMs", 0);
                    }
                    if (delay > 0) std::this_thread::sleep_for(std::chrono::milliseconds(delay));
                    std::lock_guard lock(s.mutex());
                    auto& t = ticketState(s);
                    const std::string key = req.matches[1].str();
                    const long long n = std::stoll(req.matches[2].str());
                    auto& a = t["attachments"][key];
                    nlohmann::json headers = nlohmann::json::object();
                    // Copies the headers into an object so a test can read them back; when a name
                    // occurs twice, the later value overwrites the earlier.
                    for (const auto& [k, v] : req.headers) headers[k] = v;
                    // Recorded ahead of the checks, so refused uploads and retries appear in
                    // "puts" as well.
                    t["puts"].push_back({{"attachmentId", std::stoll(key)},
                                         {"partNumber", n},
                                         {"size", req.body.size()},
                                         {"headers", headers}});
                    const int forced = t.value("putStatus", 0);
                    // A forced status ends the request before bytes or tag are stored, so the part
                    // still counts as not uploaded when completion is tried.
                    if (forced) {
                      res.status = forced;
                      res.set_content("<Error>AccessDenied</Error>", "application/xml");
                      return;
                    }
                    // Three conditions: the known signature, the part header matching the path,
                    // and no Authorization header. The last one catches a client that sends its
                    // account token along to the storage URL.
                    const bool signedOk = req.get_param_value("X-Amz-Signature") == kSignature &&
                                          req.get_header_value("x-amz-meta-part") == std::to_string(n) &&
                                          !req.has_header("Authorization");
                    // Compared as text with the bytes that arrived. An upload without the header,
                    // such as a chunked one, compares an empty string and gets 403.
                    const bool lengthOk =
                        req.get_header_value("Content-Length") == std::to_string(req.body.size());
                    if (!a.is_object() || !signedOk || !lengthOk) {
                      res.status = 403;
                      res.set_content("<Error>SignatureDoesNotMatch</Error>", "application/xml");
                      return;
                    }
                    // The quotes belong to the tag: part 1 of attachment 7 is stored as "etag-7-1"
                    // with them, and the completion request has to return it in that form.
                    const std::string tag = "\"etag-" + key + "-" + std::to_string(n) + "\"";
                    // Uploading a part again overwrites both its tag entry and its bytes, so a
                    // retry leaves no trace of the earlier attempt here.
                    a["parts"][std::to_string(n)] = {{"etag", tag}, {"size", req.body.size()}};
                    partBytes()[key + "/" + std::to_string(n)] = req.body;
                    const std::string mode = t.value("etag", "quoted");
                    // The mode affects just the header: with "missing" none is sent, although the
                    // part and its tag are stored.
                    if (mode == "quoted") res.set_header("ETag", tag);
                    if (mode == "double") {
                      res.set_header("ETag", tag);
                      // set_header adds a header and does not replace the one of the same name, so
                      // the client sees two ETag values.
                      res.set_header("ETag", "\"other\"");
                    }
                    res.status = 200;
                  });

  server.addRoute(
      "PATCH", R"(/api/v1/private/ticket-log-attachments/(\d+))",
      [](const httplib::Request& req, httplib::Response& res, BackendServer& s) {
        auto body = bodyOf(req);
        std::lock_guard lock(s.mutex());
        if (!requireAuthorized(req, res, s)) return;
        auto& t = ticketState(s);
        auto& a = t["attachments"][req.matches[1].str()];
        if (!a.is_object() || !body.is_object() || !body["completedParts"].is_array()) {
          badTicketRequest(res, "ILLEGAL_ARGUMENT");
          return;
        }
        // Noted before the 503 branch, so attempts that were put off are listed too: with
        // "complete503": 2, the third call is the first to go through and "completions" then holds
        // three entries.
        t["completions"].push_back(body["completedParts"]);
        if (t.value("complete503", 0) > 0) {
          // Counts down one per refused call and leaves the attachment untouched, so the client
          // can repeat the same request.
          t["complete503"] = t["complete503"].get<int>() - 1;
          BackendServer::sendJson(res, 503, {{"message", "completion pending"}});
          return;
        }
        // The object is whole when every ETag matches and the bytes hash to the digest.
        std::string all;
        // Catches a list that is too short or too long, which the comparison of single tags would
        // not notice.
        bool tagsOk = body["completedParts"].size() == a["sizes"].size();
        for (const auto& p : body["completedParts"]) {
          const auto& stored = a["parts"][std::to_string(p.value("partNumber", 0))];
          if (!stored.is_object() || stored["etag"] != p.value("eTag", "")) {
            // One wrong or unknown part settles the result; its bytes are left out, and the loop
            // moves on to the next entry.
            tagsOk = false;
            continue;
          }
          // Joins the bytes in the order the client lists the parts. Naming part 2 before part 1
          // gives correct tags but, as a rule, a different digest.
          all += partBytes()[req.matches[1].str() + "/" + std::to_string(p.value("partNumber", 0))];
        }
        // A mismatch is no error status: the answer is still 200, with uploadCompleted false.
        a["completed"] = tagsOk && hexSha256(all) == a["sha256"].get<std::string>();
        // Moves on only from UPLOADING, so an attachment already marked ATTACHED, or created with
        // another status, keeps it. This happens even when the digest did not match.
        if (a["status"] == "UPLOADING") a["status"] = "PENDING";
        BackendServer::sendJson(res, 200, uploadAnswer(a));
      });

  server.addRoute("GET", R"(/api/v1/private/ticket-log-attachments/(\d+)/upload-session)",
                  [](const httplib::Request& req, httplib::Response& res, BackendServer& s) {
                    std::lock_guard lock(s.mutex());
                    if (!requireAuthorized(req, res, s)) return;
                    auto& t = ticketState(s);
                    auto& a = t["attachments"][req.matches[1].str()];
                    if (!a.is_object()) {
                      BackendServer::sendJson(res, 404, {{"errorCode", "NOT_FOUND"}});
                      return;
                    }
                    // The base answer: ids, status, expiry and part figures come from the
                    // attachment, while objectStatus, uploadCompleted and completionRetryable are
                    // fixed and do not follow its "completed" field. Tests script other values
                    // through the sequence below.
                    nlohmann::json status = {{"attachmentId", a["id"]},
                                             {"status", a["status"]},
                                             {"objectStatus", "COMPLETING"},
                                             {"expiresAt", a["expiresAt"]},
                                             {"partSizeBytes", a["sizes"][0]},
                                             {"partCount", a["sizes"].size()},
                                             {"uploadCompleted", true},
                                             {"completionRetryable", false}};
                    auto& sequence = t["statusSequence"];
                    if (sequence.is_array() && !sequence.empty()) {
                      // Lays one scripted step over the base and uses it up. A step names only the
                      // fields that differ; once the sequence is empty, further calls get the
                      // plain base answer.
                      status.update(sequence[0]);
                      sequence.erase(sequence.begin());
                    }
                    // A null in a step removes that field from the answer, which lets a test leave
                    // out, say, "objectStatus". erase() already returns the following element, so
                    // the iterator is advanced only when nothing was removed.
                    for (auto it = status.begin(); it != status.end();) {
                      it = it->is_null() ? status.erase(it) : std::next(it);
                    }
                    BackendServer::sendJson(res, 200, status);
                  });
});

}  // namespace
}  // namespace fake_backend
