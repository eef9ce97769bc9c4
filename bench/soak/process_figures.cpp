/*
 * Reads resident memory and thread count from /proc/self/status and counts the entries of
 * /proc/self/fd. If the status file can't be opened its figures stay 0, while an unreadable
 * descriptor folder gives -1.
 */
#include "process_figures.h"

#include <dirent.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace zorva::soak {
namespace {

int countOpenFiles() {
  DIR* dir = opendir("/proc/self/fd");
  if (!dir) return -1;
  int n = 0;
  while (const dirent* entry = readdir(dir)) {
    // Skips "." and "..", which are not descriptors.
    if (entry->d_name[0] != '.') ++n;
  }
  closedir(dir);
  // The directory being read is open too.
  return n - 1;
}

}  // namespace

ProcessFigures readProcessFigures() {
  ProcessFigures f;
  if (std::FILE* status = std::fopen("/proc/self/status", "r")) {
    char line[256];
    while (std::fgets(line, sizeof line, status)) {
      // atol skips the blanks and stops at the unit: "VmRSS:  5120 kB" gives 5120.
      if (std::strncmp(line, "VmRSS:", 6) == 0) f.residentKb = std::atol(line + 6);
      if (std::strncmp(line, "Threads:", 8) == 0) f.threads = std::atoi(line + 8);
    }
    std::fclose(status);
  }
  f.openFiles = countOpenFiles();
  return f;
}

}  // namespace zorva::soak
