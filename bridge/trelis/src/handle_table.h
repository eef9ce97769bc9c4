// Process-wide table of the client handles the application holds.
#pragma once

#include <cstdint>
#include <memory>

#include "desktop_service_client.h"

namespace trelis {

inline constexpr std::uint64_t kLastHandleId = 2147483600;
inline constexpr std::int32_t kClientSizeHint = 120;

struct ClientCell {
  explicit ClientCell(DesktopServiceClient c) : client(std::move(c)) {}
  DesktopServiceClient client;
};

// Inserts with count 1 and returns the new identifier.
std::uint64_t insert_client(std::shared_ptr<ClientCell> cell);
// nullptr when the identifier is not in the table.
std::shared_ptr<ClientCell> find_client(std::uint64_t id);
// False when the identifier is not in the table.
bool retain_client(std::uint64_t id);
bool release_client(std::uint64_t id);
// For tests: the count of an identifier, 0 when absent.
std::int32_t client_count(std::uint64_t id);

}  // namespace trelis
