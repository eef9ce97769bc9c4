/*
 * Turns the command line into a FakeOptions in one left-to-right pass, so a repeated switch keeps
 * its last value and a malformed one ends the process with status 2.
 */
#include "fake_options.h"

#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "leaf_service_session.h"

namespace {
[[noreturn]] void usage() {
  std::fprintf(stderr,
               "usage: fake_leaf_service [--pipe NAME] [--log FILE] [--configs PREFIX] [--hello MODE]\n"
               "       [--register running|stopped|none|wrong-pid|bad-state]\n"
               "       [--on METHOD=ACTION]... [--events-every MS] [--no-pipe]\n");
  std::exit(2);
}
}  // namespace

FakeOptions parse_options(int argc, char** argv) {
  FakeOptions o;
  o.pipe_name = leaf::client::kPipeName;
  for (int i = 1; i < argc; ++i) {
    std::string_view a = argv[i];
    // Advancing i here consumes the argument, so the loop does not read it as a switch. Any text
    // is accepted, even one that starts with dashes.
    auto value = [&]() -> std::string {
      if (i + 1 >= argc) usage();
      return argv[++i];
    };
    if (a == "--pipe") {
      o.pipe_name = value();
    } else if (a == "--log") {
      o.log_path = value();
    } else if (a == "--configs") {
      o.config_prefix = value();
    } else if (a == "--hello") {
      o.hello = value();
    } else if (a == "--register") {
      o.registration = value();
    } else if (a == "--events-every") {
      o.events_every_ms = std::atoi(value().c_str());
    } else if (a == "--no-pipe") {
      o.no_pipe = true;
    } else if (a == "--on") {
      std::string v = value();
      // Only the first '=' splits, so get_logs=error:busy:a=b stores error:busy:a=b under
      // get_logs.
      auto eq = v.find('=');
      if (eq == std::string::npos) usage();
      o.on[v.substr(0, eq)] = v.substr(eq + 1);
    } else {
      usage();
    }
  }
  return o;
}
