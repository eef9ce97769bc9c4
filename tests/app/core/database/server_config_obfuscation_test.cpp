/*
 * Checks that a text survives scrambling and unscrambling, that the result is deterministic,
 * padded, URL-safe base64, and that malformed input is refused with std::invalid_argument. The
 * scrambling XORs the text with a key, repeated where the text is longer, before encoding. The
 * extra-config functions apply it in place to the presharedKey of a JSON object and keep the order
 * of its entries.
 */
#include <gtest/gtest.h>

#include "core/database/server_config_obfuscation.h"

namespace zorva::db::test {
namespace {

using O = ServerConfigObfuscation;

TEST(ServerConfigObfuscation, RoundTripsAndIsDeterministic) {
  EXPECT_EQ(O::buildKey().size(), 33u);
  const std::string texts[] = {
      "", "b2f4c1d0-5e6f-4a3b-9c8d-7e6f5a4b3c2d", "密码-пароль-🔑",
      std::string(100, 'x'),  // longer than the key: it repeats
  };
  for (const auto& text : texts) {
    const std::string scrambled = O::obfuscate(text);
    EXPECT_EQ(O::deobfuscate(scrambled), text);
    EXPECT_EQ(O::obfuscate(text), scrambled) << "no random element";
    EXPECT_EQ(scrambled.size() % 4, 0u);
    EXPECT_EQ(scrambled.find_first_of("+/"), std::string::npos) << "URL-safe alphabet";
    if (!text.empty()) {
      EXPECT_EQ(scrambled.find(text), std::string::npos);
    }
  }
  EXPECT_EQ(O::obfuscate(""), "");
}

TEST(ServerConfigObfuscation, KnownFormAndFailures) {
  const std::string key(33, 'k');
  // "a" ^ 'k' = 0x0a, base64url "Cg==".
  EXPECT_EQ(O::obfuscate("a", key), "Cg==");
  EXPECT_EQ(O::deobfuscate("Cg==", key), "a");
  EXPECT_NE(O::deobfuscate(O::obfuscate("secret", key), std::string(33, 'j')), "secret");

  // The first lacks its padding, since "Cg" has 2 characters and not a multiple of 4; the other
  // two have full length but hold a character outside the alphabet.
  const char* bad[] = {"Cg", "C*==", "abc$"};
  for (const char* text : bad) EXPECT_THROW(O::deobfuscate(text, key), std::invalid_argument) << text;
  // 0xff alone is not UTF-8.
  const std::string invalidUtf8 = O::obfuscate(std::string(1, static_cast<char>(0xff ^ 'k')), key);
  EXPECT_THROW(O::deobfuscate(invalidUtf8, key), std::invalid_argument);
}

TEST(ServerConfigObfuscation, PresharedKeyScrambledInPlaceKeepingKeyOrder) {
  auto extra = nlohmann::ordered_json::parse(
      R"({"system":false,"interfaceName":"wg0","mtu":1420,"dns":null,"presharedKey":"psk=","peerPublicKey":"pub"})");
  O::obfuscateExtraConfig(extra);
  EXPECT_EQ(extra["presharedKey"], O::obfuscate("psk="));
  // ordered_json keeps insertion order, so the keys can be compared as a sequence.
  std::vector<std::string> keys;
  for (auto it = extra.begin(); it != extra.end(); ++it) keys.push_back(it.key());
  EXPECT_EQ(keys, (std::vector<std::string>{"system", "interfaceName", "mtu", "dns", "presharedKey",
                                            "peerPublicKey"}));
  O::deobfuscateExtraConfig(extra);
  EXPECT_EQ(extra["presharedKey"], "psk=");

  // A null key has to stay null rather than be turned into text.
  auto none = nlohmann::ordered_json::parse(R"({"presharedKey":null})");
  O::obfuscateExtraConfig(none);
  EXPECT_TRUE(none["presharedKey"].is_null());
}

}  // namespace
}  // namespace zorva::db::test
