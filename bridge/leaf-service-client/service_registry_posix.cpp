/*
 * Keeps service records as small text files in one folder and reads them back for the identity
 * check. register_service writes a state and a process id, query_service parses them and reports
 * the first step that failed, and both refuse a folder that fails the ownership and mode test. The
 * environment is read again on each call, so writer and reader must see the same variables to meet
 * in the same folder.
 */
#include "service_registry.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace leaf::client::registry {

namespace {
// An empty variable counts as unset.
std::string env_or(const char* name, const std::string& fallback) {
  const char* v = std::getenv(name);
  return (v != nullptr && *v != '\0') ? std::string(v) : fallback;
}

// The folder must be ours and closed to others, or anyone could register.
bool folder_is_private(const std::string& dir) {
  struct stat st {};
  if (::stat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return false;
  // Only the group and other write bits matter: 0755 & 0022 is 0 and passes, 0775 & 0022 leaves
  // 0020 and fails.
  return st.st_uid == ::getuid() && (st.st_mode & 0022) == 0;
}
}  // namespace

std::string registry_dir() {
  const char* explicit_dir = std::getenv("ZORVA_SERVICE_REGISTRY_DIR");
  if (explicit_dir != nullptr && *explicit_dir != '\0') return explicit_dir;
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  if (runtime != nullptr && *runtime != '\0') return std::string(runtime) + "/zorvavpn-services";
  return "/tmp/zorvavpn-services-" + std::to_string(::getuid());
}

std::variant<ServiceStatusProcess, Failure> query_service(const std::string& name) {
  std::string dir = registry_dir();
  if (!folder_is_private(dir)) return Failure::OpenManager;
  std::ifstream in(dir + "/" + name);
  if (!in) return Failure::OpenService;
  ServiceStatusProcess s;
  std::string key;
  bool have_state = false, have_pid = false;
  // The keys may come in either order, and a repeated key overwrites the earlier value. An unknown
  // key or an unreadable number ends the parse as QueryStatus, as does a file lacking either key.
  while (in >> key) {
    if (key == "state" && (in >> s.current_state)) {
      have_state = true;
    } else if (key == "pid" && (in >> s.process_id)) {
      have_pid = true;
    } else {
      return Failure::QueryStatus;
    }
  }
  if (!have_state || !have_pid) return Failure::QueryStatus;
  if (s.current_state < 1 || s.current_state > 7) return Failure::InvalidState;
  return s;
}

bool register_service(const std::string& name, std::uint32_t state, std::uint32_t pid) {
  std::string dir = registry_dir();
  ::mkdir(dir.c_str(), 0700);
  // The mkdir result is ignored because the folder may already exist; this test decides whether it
  // is usable.
  if (!folder_is_private(dir)) return false;
  std::string path = dir + "/" + name;
  std::string tmp = path + ".tmp";
  {
    std::ofstream out(tmp, std::ios::trunc);
    if (!out) return false;
    out << "state " << state << "\npid " << pid << "\n";
    if (!out) return false;
  }
  // The stream is closed by now, and the rename replaces the old record in one step, so a reader
  // never finds a half-written one.
  return std::rename(tmp.c_str(), path.c_str()) == 0;
}

void unregister_service(const std::string& name) {
  std::string path = registry_dir() + "/" + name;
  std::remove(path.c_str());
}

std::string pipe_socket_path(const std::string& pipe_name) {
  std::string dir = env_or("ZORVA_PIPE_DIR", env_or("XDG_RUNTIME_DIR", "/tmp"));
  // Both separators are accepted: \\.\pipe\demo becomes demo.sock in the chosen folder.
  std::size_t cut = pipe_name.find_last_of("\\/");
  std::string leaf = cut == std::string::npos ? pipe_name : pipe_name.substr(cut + 1);
  return dir + "/" + leaf + ".sock";
}

}  // namespace leaf::client::registry
