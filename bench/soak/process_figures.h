#pragma once

namespace zorva::soak {

// What this process holds right now, as the kernel reports it.
struct ProcessFigures {
  long residentKb = 0;  // VmRSS
  int openFiles = 0;    // entries of /proc/self/fd
  int threads = 0;
};

ProcessFigures readProcessFigures();

}  // namespace zorva::soak
