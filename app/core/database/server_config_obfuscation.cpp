/*
 * Scrambles text by XOR with a repeating key and writes it as padded base64url, then reverses both
 * steps. One XOR helper serves both directions, because applying the same key twice restores the
 * bytes. The one-argument forms supply the build key, and the JSON forms rewrite a single string
 * member through them.
 */
#include "core/database/server_config_obfuscation.h"

#include <QByteArray>
#include <QStringDecoder>
#include <stdexcept>

#ifndef ZORVA_SERVER_CONFIG_KEY
#error "ZORVA_SERVER_CONFIG_KEY must be set by the build"
#endif

namespace zorva::db {

namespace {

constexpr std::string_view kKey = ZORVA_SERVER_CONFIG_KEY;
static_assert(kKey.size() == ServerConfigObfuscation::keyLength,
              "the scrambling key has 33 printable ASCII characters");

constexpr const char* kPresharedKey = "presharedKey";

// The array is a by-value copy, so the caller's bytes stay as they were. Byte i meets key[i %
// key.size()]: with 33 key bytes, byte 33 starts again at key[0]. The key must not be empty.
QByteArray xorWith(QByteArray bytes, std::string_view key) {
  for (qsizetype i = 0; i < bytes.size(); ++i) {
    bytes[i] = static_cast<char>(bytes[i] ^ key[static_cast<std::size_t>(i) % key.size()]);
  }
  return bytes;
}

}  // namespace

std::string_view ServerConfigObfuscation::buildKey() { return kKey; }

std::string ServerConfigObfuscation::obfuscate(std::string_view text, std::string_view key) {
  const QByteArray bytes(text.data(), static_cast<qsizetype>(text.size()));
  return xorWith(bytes, key).toBase64(QByteArray::Base64UrlEncoding).toStdString();
}

std::string ServerConfigObfuscation::deobfuscate(std::string_view scrambled, std::string_view key) {
  const QByteArray input(scrambled.data(), static_cast<qsizetype>(scrambled.size()));
  // Padded base64 comes in groups of four, e.g. 33 bytes give 44 characters. Empty input passes
  // and yields an empty string.
  if (input.size() % 4 != 0) throw std::invalid_argument("scrambled text is not padded base64url");
  auto decoded = QByteArray::fromBase64Encoding(
      input, QByteArray::Base64UrlEncoding | QByteArray::AbortOnBase64DecodingErrors);
  if (!decoded) throw std::invalid_argument("scrambled text is not base64url");
  const QByteArray plain = xorWith(*decoded, key);
  QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
  // The conversion runs when decode()'s result becomes a QString, so hasError() must come after
  // it. The QString serves only this check; the raw bytes are returned.
  const QString checked = utf8.decode(plain);
  if (utf8.hasError()) throw std::invalid_argument("scrambled text does not unscramble to UTF-8");
  return plain.toStdString();
}

std::string ServerConfigObfuscation::obfuscate(std::string_view text) { return obfuscate(text, kKey); }

std::string ServerConfigObfuscation::deobfuscate(std::string_view scrambled) {
  return deobfuscate(scrambled, kKey);
}

void ServerConfigObfuscation::obfuscateExtraConfig(nlohmann::ordered_json& extraConfig) {
  if (!extraConfig.is_object()) return;
  auto it = extraConfig.find(kPresharedKey);
  if (it != extraConfig.end() && it->is_string()) *it = obfuscate(it->get<std::string>());
}

void ServerConfigObfuscation::deobfuscateExtraConfig(nlohmann::ordered_json& extraConfig) {
  if (!extraConfig.is_object()) return;
  auto it = extraConfig.find(kPresharedKey);
  if (it != extraConfig.end() && it->is_string()) *it = deobfuscate(it->get<std::string>());
}

}  // namespace zorva::db
