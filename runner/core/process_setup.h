#pragma once

#include <string>
#include <vector>

namespace zorva::runner {

// The program's arguments without the program path, in UTF-8. On Windows
// they are read again from the process's command line (argv there is in the
// ANSI code page); elsewhere argv already holds the bytes as given.
std::vector<std::string> processArguments(int argc, char** argv);

// Started from a console: write to it. Started without one under a debugger:
// open one. Otherwise nothing (a GUI program opens no console window).
void attachConsole();

// Caps the allocator's arenas before any thread starts. Each thread that
// allocates would otherwise get an arena of its own, and every one keeps
// pages resident; the UI thread and the workers share two here.
void limitAllocatorArenas();

// The main thread's COM apartment (single-threaded) for the program's life.
class ComApartment {
 public:
  ComApartment();
  ~ComApartment();
  ComApartment(const ComApartment&) = delete;
  ComApartment& operator=(const ComApartment&) = delete;
};

}  // namespace zorva::runner
