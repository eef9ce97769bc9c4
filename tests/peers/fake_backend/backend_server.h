#pragma once

#include <httplib.h>

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

namespace fake_backend {

// One received request, as tests read it back.
struct RecordedRequest {
  std::string method;
  std::string path;
  std::string query;
  // The request line's target as sent: path and query in their order.
  std::string target;
  std::map<std::string, std::string> headers;
  std::string body;
};

// A scripted answer that replaces the route's own handler for the next
// `times` requests to method + path.
struct ScriptedAnswer {
  int status = 200;
  std::string body;
  std::map<std::string, std::string> headers;
  int delayMs = 0;
  int times = 1;
  // Sent with chunked transfer coding, without a Content-Length.
  bool chunked = false;
  // The connection is cut after this many bytes of the body (which keeps
  // announcing its whole length); -1: the whole body goes out.
  long long cutAfterBytes = -1;
  // No answer for this long; a reset or a stop ends the wait early.
  int hangMs = 0;
};

class BackendServer;
using Handler = std::function<void(const httplib::Request&, httplib::Response&, BackendServer&)>;

// The fake backend: a route table that feature files extend through
// RouteRegistrar, scripted answers, and a log of every request.
class BackendServer {
 public:
  // Connections served at once.
  static constexpr std::size_t kWorkers = 64;

  BackendServer();
  // Serves HTTPS with the given certificate and key files instead of HTTP.
  BackendServer(const std::string& certFile, const std::string& keyFile);

  // Routes must all be added before bind().
  void addRoute(const std::string& method, const std::string& pattern, Handler handler);
  // A POST route that reads a multipart body part by part, so the handler
  // also learns the order in which the parts were sent ("partOrder" of the
  // shared state's caller; req.files is sorted by name).
  using MultipartHandler =
      std::function<void(const httplib::Request&, const std::vector<std::string>& partOrder,
                         httplib::Response&, BackendServer&)>;
  void addMultipartPost(const std::string& pattern, MultipartHandler handler);
  // Binds 127.0.0.1:port (0 = any free port); returns the bound port or -1.
  int bind(int port);
  // Serves until stop(); a refusal (refuseFor) closes the listening socket
  // and every open connection, and listens again on the same port after it,
  // then calls listeningAgain with the port.
  void run(const std::function<void(int port)>& listeningAgain = {});
  bool isRunning() const { return server_->is_running(); }
  // New connections are refused for `ms` from now on, and the open ones are
  // cut once the answer of the request that asked for it is written; the
  // state stays. False while a refusal already runs.
  bool refuseFor(int ms);
  // Shuts down every socket of this process (idle keep-alive connections
  // hold their worker until they are ended).
  static void endOpenConnections();
  void stop();

  // Shared state of the routes (accounts, tokens ...), guarded by mutex().
  nlohmann::json& data() { return data_; }
  std::mutex& mutex() { return mutex_; }

  static void sendJson(httplib::Response& res, int status, const nlohmann::json& body);
  // The backend's page answer: `content` as page `page` (from 1) of `size`
  // out of `total` items, with its has-next/previous and page counts.
  static nlohmann::json pageAnswer(nlohmann::json content, int page, int size, int total);

 private:
  void installControlRoutes();
  void installFallbackRoutes();
  // `route` is the pattern the request matched ("" for none): answers
  // scripted for the route apply to every path it matches.
  void serve(const httplib::Request& req, httplib::Response& res, const Handler* handler,
             const std::string& route = {});
  void answer(const httplib::Request& req, httplib::Response& res, const Handler* handler);
  bool answerScripted(const httplib::Request& req, httplib::Response& res, const std::string& route);
  // Blocks a request to a held path (after it was recorded) until released.
  void waitWhileHeld(const std::string& path);
  bool answersOnArrival(const std::string& path);
  void record(const httplib::Request& req);

  void installHandlers();
  std::unique_ptr<httplib::Server> server_;
  std::mutex mutex_;
  std::map<std::string, std::deque<ScriptedAnswer>> scripts_;
  std::vector<RecordedRequest> requests_;
  // Held paths; true: the answer is made on arrival and sent on release.
  std::map<std::string, bool> held_;
  bool stopping_ = false;
  // Bumped by a reset: hanging answers end.
  int hangEpoch_ = 0;
  int port_ = -1;
  // Set while connections are refused: when to listen again.
  std::optional<std::chrono::steady_clock::time_point> refusedUntil_;
  // A refusal waits for the answer being written to go out.
  bool cutPending_ = false;
  // Every feature route as added: method and pattern.
  std::vector<std::pair<std::string, std::string>> routes_;
  std::condition_variable heldChanged_;
  nlohmann::json data_ = nlohmann::json::object();
};

// Feature route files register their routes at static initialisation.
class RouteRegistrar {
 public:
  explicit RouteRegistrar(std::function<void(BackendServer&)> install);
  static void installAll(BackendServer& server);
};

}  // namespace fake_backend
