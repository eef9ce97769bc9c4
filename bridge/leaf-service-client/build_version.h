// The client build string the handshake sends; the service must report it
// back unchanged, so both take it from the same generated build info.
#pragma once

#include <string>

namespace leaf::client {

inline constexpr const char* kClientLibraryVersion = "0.1.0";

std::string build_client_version();

}  // namespace leaf::client
