// Stand-in for the Windows service control manager on POSIX: one file per
// registered service in a private folder (owner-only), holding the
// service's state code (1-7, 4 = running) and process id. The tunnel
// service registers itself there; the identity check reads it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <variant>

namespace leaf::client::registry {

inline constexpr int kStateStopped = 1;
inline constexpr int kStateRunning = 4;

// The service manager wrapper's text for any failed call.
inline constexpr const char* kWinapiError = "IO error in winapi call";

// $ZORVA_SERVICE_REGISTRY_DIR, else $XDG_RUNTIME_DIR/zorvavpn-services,
// else /tmp/zorvavpn-services-<uid>.
std::string registry_dir();

struct ServiceStatusProcess {
  std::uint32_t current_state = 0;
  std::uint32_t process_id = 0;
};

// The step that failed, in the order of the Windows calls.
enum class Failure { OpenManager, OpenService, QueryStatus, InvalidState };

std::variant<ServiceStatusProcess, Failure> query_service(const std::string& name);

// Used by the tunnel service itself (and the fake one in tests).
bool register_service(const std::string& name, std::uint32_t state, std::uint32_t pid);
void unregister_service(const std::string& name);

// $ZORVA_PIPE_DIR, else $XDG_RUNTIME_DIR, else /tmp; then the pipe name's
// last component and ".sock".
std::string pipe_socket_path(const std::string& pipe_name);

}  // namespace leaf::client::registry
