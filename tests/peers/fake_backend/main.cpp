// The fake backend: serves the client's REST and event endpoints on
// 127.0.0.1. Prints "listening on <port>" once ready, and "listening again
// on <port>" each time a refusal has ended, so that tests wait for that.
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <thread>

#include "backend_server.h"

namespace {
// A signal only raises the flag; a thread stops the server once it listens.
// Stopping a server that does not listen yet does nothing, so a signal that
// came right after the start would otherwise leave it running until killed.
std::atomic<bool> stopRequested{false};
void onSignal(int) { stopRequested = true; }

}  // namespace

int main(int argc, char** argv) {
  int port = 0;
  std::string cert;
  std::string key;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--port") == 0 && i + 1 < argc) port = std::atoi(argv[++i]);
    if (std::strcmp(argv[i], "--tls") == 0 && i + 2 < argc) {
      cert = argv[++i];
      key = argv[++i];
    }
  }
  auto serverPtr = cert.empty() ? std::make_unique<fake_backend::BackendServer>()
                                : std::make_unique<fake_backend::BackendServer>(cert, key);
  auto& server = *serverPtr;
  fake_backend::RouteRegistrar::installAll(server);
  const int bound = server.bind(port);
  if (bound < 0) {
    std::fprintf(stderr, "fake_backend: cannot bind port %d\n", port);
    return 1;
  }
  std::signal(SIGTERM, onSignal);
  std::signal(SIGINT, onSignal);
  std::atomic<bool> ended{false};
  std::thread stopper([&] {
    while (!ended) {
      if (stopRequested && server.isRunning()) {
        server.stop();
        fake_backend::BackendServer::endOpenConnections();
        return;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
  });
  std::printf("listening on %d\n", bound);
  std::fflush(stdout);
  server.run([](int again) {
    std::printf("listening again on %d\n", again);
    std::fflush(stdout);
  });
  ended = true;
  stopper.join();
  return 0;
}
