// Command-line switches of the fake tunnel service.
#pragma once

#include <cstdint>
#include <map>
#include <string>

struct FakeOptions {
  std::string pipe_name;
  std::string log_path;  // one line per received frame
  // Each configuration of a start or reload, byte for byte, into
  // PREFIX.<n> (n counts from 1).
  std::string config_prefix;
  // Handshake: ok, event-first, wrong-id, both, neither, wrong-kind,
  // wrong-version, wrong-build, error, silent, close, size:N.
  std::string hello = "ok";
  // Registration: running, stopped, none, wrong-pid, bad-state.
  std::string registration = "running";
  // Per method: silent, close, close-after-read, disconnect, both, neither,
  // error:CODE:MESSAGE, kind:KIND, zero-length, bad-utf8, size:N,
  // unknown-id, late:MS, events:N (N status events before the first such
  // answer).
  std::map<std::string, std::string> on;
  int events_every_ms = 1000;  // periodic traffic events, 0 = none
  // Registers (or runs as the service) without serving the pipe, so that
  // another process can serve it.
  bool no_pipe = false;
};

// Exits with a usage text on a bad switch.
FakeOptions parse_options(int argc, char** argv);
