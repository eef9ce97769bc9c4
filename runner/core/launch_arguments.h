#pragma once

#include <QStringList>
#include <string>
#include <vector>

namespace zorva::runner {

// How one start's arguments are used. A start by a link ("--url <link>", or
// the link alone as the scheme's older registration passes it) builds the
// toolkit from the program name only, since the toolkit honours options of
// its own (-platformpluginpath loads plugins from a named folder) and a
// crafted link can break out of its quotes into further words. Only the link
// goes on to the app; any words after it are dropped.
struct LaunchArguments {
  std::vector<std::string> toolkit;  // program name first
  QStringList app;
};

LaunchArguments launchArguments(const std::string& programName, const std::vector<std::string>& arguments,
                                const std::string& scheme);

// argc and argv over the toolkit's words, alive as long as this object (the
// application object keeps referring to them).
class ToolkitArgv {
 public:
  explicit ToolkitArgv(std::vector<std::string> words);
  ToolkitArgv(const ToolkitArgv&) = delete;
  ToolkitArgv& operator=(const ToolkitArgv&) = delete;

  int& argc() { return argc_; }
  char** argv() { return pointers_.data(); }

 private:
  std::vector<std::string> words_;
  std::vector<char*> pointers_;
  int argc_ = 0;
};

}  // namespace zorva::runner
