/*
 * Decides which words of a start reach the toolkit and which reach the app, and builds the argv
 * for the toolkit. Only a start without a link gives both the same arguments.
 */
#include "launch_arguments.h"

#include <algorithm>
#include <cctype>

namespace zorva::runner {

namespace {

bool startsWithScheme(const std::string& word, const std::string& scheme) {
  // The size check also keeps the index in range: with the scheme "zorvavpn" (8 characters),
  // "ZorvaVPN:x" matches, while "zorvavpn" alone does not.
  if (word.size() <= scheme.size() || word[scheme.size()] != ':') return false;
  return std::equal(scheme.begin(), scheme.end(), word.begin(), [](char a, char b) {
    return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
  });
}

}  // namespace

LaunchArguments launchArguments(const std::string& programName, const std::vector<std::string>& arguments,
                                const std::string& scheme) {
  LaunchArguments out;
  out.toolkit.push_back(programName);
  if (!arguments.empty() && arguments.front() == "--url") {
    if (arguments.size() > 1) out.app.append(QString::fromStdString(arguments[1]));
    return out;
  }
  if (!arguments.empty() && startsWithScheme(arguments.front(), scheme)) {
    out.app.append(QString::fromStdString(arguments.front()));
    return out;
  }
  for (const std::string& a : arguments) {
    out.toolkit.push_back(a);
    out.app.append(QString::fromStdString(a));
  }
  return out;
}

// The pointers refer to the strings in words_, which must not change afterwards. The closing null
// is not counted in argc_.
ToolkitArgv::ToolkitArgv(std::vector<std::string> words) : words_(std::move(words)) {
  for (std::string& w : words_) pointers_.push_back(w.data());
  argc_ = static_cast<int>(words_.size());
  pointers_.push_back(nullptr);
}

}  // namespace zorva::runner
