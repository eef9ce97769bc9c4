#include "process_setup.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace zorva::runner {

std::vector<std::string> processArguments(int argc, char** argv) {
  std::vector<std::string> arguments;
  for (int i = 1; i < argc; ++i) arguments.emplace_back(argv[i] ? argv[i] : "");
  return arguments;
}

// A POSIX program inherits its terminal; there is nothing to attach.
void attachConsole() {}

void limitAllocatorArenas() {
#if defined(__GLIBC__)
  mallopt(M_ARENA_MAX, 2);
#endif
}

ComApartment::ComApartment() = default;
ComApartment::~ComApartment() = default;

}  // namespace zorva::runner
