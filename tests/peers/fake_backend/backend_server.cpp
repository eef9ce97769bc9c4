#include "backend_server.h"
#include "worker_pool.h"

#include <sys/socket.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <thread>

namespace fake_backend {
namespace {

std::vector<std::function<void(BackendServer&)>>& registry() {
  static std::vector<std::function<void(BackendServer&)>> installs;
  return installs;
}

std::string scriptKey(const std::string& method, const std::string& path) { return method + " " + path; }

// The HTTP library compresses "application/json" answers with brotli at its
// highest quality when the client accepts it: seconds for a page of thousands
// of records. Large answers go out plain (the library leaves a type with a
// charset alone); ordinary ones stay compressed, as a real server sends them.
const char* jsonType(std::size_t bodySize) {
  return bodySize > 64 * 1024 ? "application/json; charset=utf-8" : "application/json";
}

}  // namespace

RouteRegistrar::RouteRegistrar(std::function<void(BackendServer&)> install) {
  registry().push_back(std::move(install));
}

void RouteRegistrar::installAll(BackendServer& server) {
  for (auto& install : registry()) install(server);
}

BackendServer::BackendServer() : server_(std::make_unique<httplib::Server>()) { installHandlers(); }

BackendServer::BackendServer(const std::string& certFile, const std::string& keyFile)
    : server_(std::make_unique<httplib::SSLServer>(certFile.c_str(), keyFile.c_str())) {
  installHandlers();
}

void BackendServer::installHandlers() {
  // Every open event stream and every idle kept-alive connection holds a
  // worker; a client that reconnects often would use up the library's few.
  server_->new_task_queue = [] { return new WorkerPool(kWorkers); };
  // The library calls its logger once an answer is written: the connections
  // a refusal cuts are cut right after its own answer went out.
  server_->set_logger([this](const httplib::Request& req, const httplib::Response&) {
    if (req.path != "/__control/refuse") return;
    {
      std::lock_guard lock(mutex_);
      if (!cutPending_) return;
      cutPending_ = false;
    }
    endOpenConnections();
  });
  installControlRoutes();
}

// Runs once the body has been read, so scripted answers record it too. The
// routes' own control paths are neither recorded nor scripted.
void BackendServer::serve(const httplib::Request& req, httplib::Response& res, const Handler* handler,
                          const std::string& route) {
  const bool control = req.path.rfind("/__control/", 0) == 0;
  if (control) {
    answer(req, res, handler);
    return;
  }
  record(req);
  // A held reply carries the state of its arrival: a later change (the next
  // account signing in) does not reach it.
  if (answersOnArrival(req.path)) {
    if (!answerScripted(req, res, route)) answer(req, res, handler);
    waitWhileHeld(req.path);
    return;
  }
  waitWhileHeld(req.path);
  if (!answerScripted(req, res, route)) answer(req, res, handler);
}

void BackendServer::answer(const httplib::Request& req, httplib::Response& res, const Handler* handler) {
  if (handler)
    (*handler)(req, res, *this);
  else
    res.status = 404;
}

nlohmann::json BackendServer::pageAnswer(nlohmann::json content, int page, int size, int total) {
  const int pages = (total + size - 1) / size;
  return {{"content", std::move(content)},
          {"hasNext", page < pages},
          {"hasPrevious", page > 1},
          {"page", page},
          {"size", size},
          {"totalElements", total},
          {"totalPages", pages}};
}

void BackendServer::sendJson(httplib::Response& res, int status, const nlohmann::json& body) {
  res.status = status;
  std::string text = body.dump();
  const char* type = jsonType(text.size());
  res.set_content(std::move(text), type);
}

void BackendServer::record(const httplib::Request& req) {
  RecordedRequest r;
  r.method = req.method;
  r.path = req.path;
  r.target = req.target;
  for (const auto& [k, v] : req.params) {
    if (!r.query.empty()) r.query += "&";
    r.query += k + "=" + v;
  }
  for (const auto& [k, v] : req.headers) r.headers[k] = v;
  r.body = req.body;
  std::lock_guard lock(mutex_);
  requests_.push_back(std::move(r));
}

bool BackendServer::answerScripted(const httplib::Request& req, httplib::Response& res,
                                   const std::string& route) {
  ScriptedAnswer answer;
  {
    std::lock_guard lock(mutex_);
    auto it = scripts_.find(scriptKey(req.method, req.path));
    if ((it == scripts_.end() || it->second.empty()) && !route.empty())
      it = scripts_.find(scriptKey(req.method, "route:" + route));
    if (it == scripts_.end() || it->second.empty()) return false;
    // Its last use takes the answer rather than copying it: scripted bodies
    // may be many MiB.
    ScriptedAnswer& front = it->second.front();
    if (front.times <= 1) {
      answer = std::move(front);
      it->second.pop_front();
    } else {
      answer = front;
      --front.times;
    }
  }
  if (answer.delayMs > 0) std::this_thread::sleep_for(std::chrono::milliseconds(answer.delayMs));
  if (answer.hangMs > 0) {
    std::unique_lock lock(mutex_);
    const int epoch = hangEpoch_;
    heldChanged_.wait_for(lock, std::chrono::milliseconds(answer.hangMs),
                          [&] { return stopping_ || hangEpoch_ != epoch; });
  }
  res.status = answer.status;
  for (const auto& [k, v] : answer.headers) res.set_header(k, v);
  std::string type = jsonType(answer.body.size());
  if (auto h = answer.headers.find("Content-Type"); h != answer.headers.end()) type = h->second;
  if (answer.cutAfterBytes >= 0) {
    // The whole length is announced; the provider fails after the cut, and
    // the server then drops the connection.
    auto body = std::make_shared<std::string>(std::move(answer.body));
    const auto cut = static_cast<std::size_t>(answer.cutAfterBytes);
    res.set_content_provider(body->size(), type,
                             [body, cut](std::size_t offset, std::size_t, httplib::DataSink& sink) {
                               if (offset >= cut) return false;
                               return sink.write(body->data() + offset, std::min(cut, body->size()) - offset);
                             });
    return true;
  }
  if (!answer.chunked) {
    res.set_content(answer.body, type.c_str());
    return true;
  }
  auto body = std::make_shared<std::string>(std::move(answer.body));
  res.set_chunked_content_provider(type, [body](std::size_t offset, httplib::DataSink& sink) {
    if (offset >= body->size()) {
      sink.done();
      return true;
    }
    const std::size_t n = std::min<std::size_t>(64 * 1024, body->size() - offset);
    return sink.write(body->data() + offset, n);
  });
  return true;
}

void BackendServer::waitWhileHeld(const std::string& path) {
  std::unique_lock lock(mutex_);
  heldChanged_.wait(lock, [&] { return stopping_ || !held_.count(path); });
}

bool BackendServer::answersOnArrival(const std::string& path) {
  std::lock_guard lock(mutex_);
  const auto it = held_.find(path);
  return it != held_.end() && it->second;
}

void BackendServer::installControlRoutes() {
  // Holds every request to a path until it is released: {"path","held"}.
  // Held requests are recorded on arrival and answered after the release;
  // with "answerOnArrival": true their answers are made on arrival and only
  // sent after the release.
  server_->Post("/__control/hold", [this](const httplib::Request& req, httplib::Response& res) {
    auto j = nlohmann::json::parse(req.body, nullptr, false);
    if (j.is_discarded() || !j.contains("path") || !j["path"].is_string()) {
      sendJson(res, 400, {{"error", "path required"}});
      return;
    }
    {
      std::lock_guard lock(mutex_);
      if (j.value("held", true))
        held_[j["path"].get<std::string>()] = j.value("answerOnArrival", false);
      else
        held_.erase(j["path"].get<std::string>());
    }
    heldChanged_.notify_all();
    sendJson(res, 200, {{"ok", true}});
  });
  // Tests script answers: {"method","path","status","body","headers","delayMs","times"};
  // "repeat": n sends the body n times over (large answers without a large script);
  // "chunked": true sends it in chunks without a length; "cutAfterBytes": n
  // cuts the connection after n bytes of the body; "hangMs": n answers after
  // n ms or the next reset. "route" instead of "path" names a route's
  // pattern as /__control/routes lists it: the answer serves any path it
  // matches.
  server_->Post("/__control/script", [this](const httplib::Request& req, httplib::Response& res) {
    auto j = nlohmann::json::parse(req.body, nullptr, false);
    if (!j.is_discarded() && j.contains("route") && j["route"].is_string())
      j["path"] = "route:" + j["route"].get<std::string>();
    if (j.is_discarded() || !j.contains("method") || !j.contains("path")) {
      sendJson(res, 400, {{"error", "method and path required"}});
      return;
    }
    ScriptedAnswer a;
    a.status = j.value("status", 200);
    if (j.contains("body")) a.body = j["body"].is_string() ? j["body"].get<std::string>() : j["body"].dump();
    if (j.contains("headers")) {
      for (auto& [k, v] : j["headers"].items()) a.headers[k] = v.get<std::string>();
    }
    if (const std::size_t repeat = j.value("repeat", std::size_t{1}); repeat > 1 && !a.body.empty()) {
      // By doubling: a byte at a time is slow for bodies of many MiB.
      const std::size_t total = a.body.size() * repeat;
      std::string body = a.body;
      body.reserve(total);
      while (body.size() * 2 <= total) body += body;
      body.append(body, 0, total - body.size());
      a.body = std::move(body);
    }
    a.delayMs = j.value("delayMs", 0);
    a.times = j.value("times", 1);
    a.chunked = j.value("chunked", false);
    a.cutAfterBytes = j.value("cutAfterBytes", -1LL);
    a.hangMs = j.value("hangMs", 0);
    std::lock_guard lock(mutex_);
    scripts_[scriptKey(j["method"], j["path"])].push_back(std::move(a));
    sendJson(res, 200, {{"ok", true}});
  });
  server_->Get("/__control/requests", [this](const httplib::Request&, httplib::Response& res) {
    nlohmann::json out = nlohmann::json::array();
    std::lock_guard lock(mutex_);
    for (const auto& r : requests_) {
      out.push_back({{"method", r.method},
                     {"path", r.path},
                     {"query", r.query},
                     {"target", r.target},
                     {"headers", r.headers},
                     {"body", r.body}});
    }
    // Binary bodies (object-store parts) are not UTF-8: their bad bytes are replaced.
    res.set_content(out.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace), "application/json");
  });
  server_->Post("/__control/reset", [this](const httplib::Request&, httplib::Response& res) {
    {
      std::lock_guard lock(mutex_);
      scripts_.clear();
      requests_.clear();
      held_.clear();
      ++hangEpoch_;
    }
    heldChanged_.notify_all();
    sendJson(res, 200, {{"ok", true}});
  });
  // Every feature route: [{"method","pattern"}] in the order added.
  server_->Get("/__control/routes", [this](const httplib::Request&, httplib::Response& res) {
    nlohmann::json out = nlohmann::json::array();
    for (const auto& [method, pattern] : routes_) out.push_back({{"method", method}, {"pattern", pattern}});
    sendJson(res, 200, out);
  });
  // Connections are refused for {"ms": n}; the answer goes out first.
  server_->Post("/__control/refuse", [this](const httplib::Request& req, httplib::Response& res) {
    auto j = nlohmann::json::parse(req.body, nullptr, false);
    const int ms = j.is_object() ? j.value("ms", 0) : 0;
    if (ms <= 0) {
      sendJson(res, 400, {{"error", "ms required"}});
      return;
    }
    // The listening socket closes before the answer is written: a caller
    // that sends its next request the moment it reads the answer must find
    // no server. Open connections are cut once the answer is out.
    if (refuseFor(ms)) server_->stop();
    sendJson(res, 200, {{"ok", true}});
  });
  server_->Get("/__control/health", [](const httplib::Request&, httplib::Response& res) {
    sendJson(res, 200, {{"ok", true}});
  });
}

void BackendServer::addRoute(const std::string& method, const std::string& pattern, Handler handler) {
  const bool control = pattern.rfind("/__control/", 0) == 0;
  if (!control) routes_.emplace_back(method, pattern);
  auto wrapped = [this, handler, route = control ? std::string() : pattern](const httplib::Request& req,
                                                                            httplib::Response& res) {
    serve(req, res, &handler, route);
  };
  if (method == "GET")
    server_->Get(pattern, wrapped);
  else if (method == "POST")
    server_->Post(pattern, wrapped);
  else if (method == "PUT")
    server_->Put(pattern, wrapped);
  else if (method == "PATCH")
    server_->Patch(pattern, wrapped);
  else if (method == "DELETE")
    server_->Delete(pattern, wrapped);
}

void BackendServer::addMultipartPost(const std::string& pattern, MultipartHandler handler) {
  routes_.emplace_back("POST", pattern);
  server_->Post(pattern, [this, handler, pattern](const httplib::Request& req, httplib::Response& res,
                                                  const httplib::ContentReader& reader) {
    httplib::Request copy = req;
    std::vector<std::string> order;
    if (req.is_multipart_form_data()) {
      std::string name;
      reader(
          [&](const httplib::MultipartFormData& file) {
            order.push_back(file.name);
            name = file.name;
            copy.files.emplace(file.name, file);
            return true;
          },
          [&](const char* data, size_t length) {
            // The part being read is the last one of its name.
            auto range = copy.files.equal_range(name);
            if (range.first != range.second) std::prev(range.second)->second.content.append(data, length);
            return true;
          });
    } else {
      reader([&](const char* data, size_t length) {
        copy.body.append(data, length);
        return true;
      });
    }
    const Handler wrapped = [handler, order](const httplib::Request& r, httplib::Response& out,
                                             BackendServer& s) { handler(r, order, out, s); };
    serve(copy, res, &wrapped, pattern);
  });
}

// Paths without a route still get scripted answers and are recorded; these
// come after every feature route, since the first matching pattern wins.
void BackendServer::installFallbackRoutes() {
  auto fallback = [this](const httplib::Request& req, httplib::Response& res) { serve(req, res, nullptr); };
  server_->Get(".*", fallback);
  server_->Post(".*", fallback);
  server_->Put(".*", fallback);
  server_->Patch(".*", fallback);
  server_->Delete(".*", fallback);
}

int BackendServer::bind(int port) {
  installFallbackRoutes();
  port_ = port == 0 ? server_->bind_to_any_port("127.0.0.1")
                    : (server_->bind_to_port("127.0.0.1", port) ? port : -1);
  return port_;
}

void BackendServer::run(const std::function<void(int port)>& listeningAgain) {
  for (;;) {
    server_->listen_after_bind();
    std::unique_lock lock(mutex_);
    if (stopping_ || !refusedUntil_) return;
    heldChanged_.wait_until(lock, *refusedUntil_, [&] { return stopping_; });
    refusedUntil_.reset();
    if (stopping_) return;
    lock.unlock();
    // The listening socket was closed when the refusal began, and the
    // library binds with SO_REUSEADDR: the port is free again.
    if (!server_->bind_to_port("127.0.0.1", port_)) {
      std::fprintf(stderr, "fake backend: port %d could not be bound again\n", port_);
      return;
    }
    if (listeningAgain) listeningAgain(port_);
  }
}

bool BackendServer::refuseFor(int ms) {
  {
    std::lock_guard lock(mutex_);
    if (refusedUntil_) return false;
    refusedUntil_ = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    cutPending_ = true;
    ++hangEpoch_;
  }
  heldChanged_.notify_all();
  return true;
}

void BackendServer::endOpenConnections() {
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd", error)) {
    const int fd = std::atoi(entry.path().filename().c_str());
    struct stat info {};
    if (::fstat(fd, &info) == 0 && S_ISSOCK(info.st_mode)) ::shutdown(fd, SHUT_RDWR);
  }
}

void BackendServer::stop() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  heldChanged_.notify_all();
  server_->stop();
}

}  // namespace fake_backend
