#pragma once
// The POSIX stand-in's script, for tests: what it answers and which files it
// was asked to start.
#include <filesystem>
#include <vector>

#include "package_installer.h"

namespace zorva::runner {

void scriptInstallerAnswer(InstallerStart answer);
std::vector<std::filesystem::path> recordedInstallerCalls();
// Forgets the calls and answers failure again.
void clearInstallerCalls();

}  // namespace zorva::runner
