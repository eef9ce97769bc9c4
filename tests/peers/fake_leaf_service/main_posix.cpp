/*
 * Runs the fake service as a plain process until SIGTERM or SIGINT, whose handler drops the
 * registry entry before ending at once.
 */
#include <csignal>
#include <cstdlib>

#include "fake_service.h"
#include "service_registry.h"

namespace {
void on_signal(int) {
  leaf::client::registry::unregister_service("ZorvaVpnLeafService");
  std::_Exit(0);
}
}  // namespace

int main(int argc, char** argv) {
  FakeOptions options = parse_options(argc, argv);
  std::signal(SIGTERM, on_signal);
  std::signal(SIGINT, on_signal);
  FakeService service(std::move(options));
  return service.run();
}
