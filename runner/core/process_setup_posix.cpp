#include "process_setup.h"

namespace zorva::runner {

std::vector<std::string> processArguments(int argc, char** argv) {
  std::vector<std::string> arguments;
  for (int i = 1; i < argc; ++i) arguments.emplace_back(argv[i] ? argv[i] : "");
  return arguments;
}

// A POSIX program inherits its terminal; there is nothing to attach.
void attachConsole() {}

ComApartment::ComApartment() = default;
ComApartment::~ComApartment() = default;

}  // namespace zorva::runner
