// This program started again as a child with a mode and arguments, for the
// behaviour that only shows between two processes.
#pragma once

#include <string>

struct ChildRun {
  unsigned long exit_code = 0;
  std::string output;  // what the child wrote to its standard output
};

// `arguments` is the rest of the child's command line, as given.
ChildRun runChild(const std::wstring& mode, const std::wstring& arguments);

// The child's side: runs the mode named after "--child" and returns the exit
// code, or -1 when this process is no child.
int childMain(int argc, char** argv);
