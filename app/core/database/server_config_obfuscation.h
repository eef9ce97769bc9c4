#pragma once

#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace zorva::db {

// Keeps the line credentials of `cached_server_configs` from standing as
// readable text in the database file: UTF-8 bytes XOR a 33-byte key
// (repeating), written as padded base64url. Deterministic, no integrity
// check; rows written under one key read back only under the same key.
// The key is the build setting ZORVA_SERVER_CONFIG_KEY.
class ServerConfigObfuscation {
 public:
  static constexpr std::size_t keyLength = 33;

  static std::string obfuscate(std::string_view text);
  // Throws std::invalid_argument for text that is not padded base64url or
  // does not unscramble to valid UTF-8.
  static std::string deobfuscate(std::string_view scrambled);

  // The WireGuard settings of extra_config_json carry a second secret,
  // "presharedKey": scrambled the same way in place (a null stays null), so
  // the key order of the object is kept.
  static void obfuscateExtraConfig(nlohmann::ordered_json& extraConfig);
  static void deobfuscateExtraConfig(nlohmann::ordered_json& extraConfig);

  // Exposed for tests of other keys.
  static std::string obfuscate(std::string_view text, std::string_view key);
  static std::string deobfuscate(std::string_view scrambled, std::string_view key);
  static std::string_view buildKey();
};

}  // namespace zorva::db
