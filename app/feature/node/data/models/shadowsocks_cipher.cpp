/*
 * Translates Shadowsocks methods to cipher texts and back; the reverse lookup calls the forward
 * switch for each enum value, so a new method needs its case there to be found by its written
 * spelling.
 */
#include "feature/node/data/models/shadowsocks_cipher.h"

namespace zorva {

QString shadowsocksCipherName(ShadowsocksEncryption encryption) {
  switch (encryption) {
    case ShadowsocksEncryption::blake3Aes128Gcm:
      return QStringLiteral("2022-blake3-aes-128-gcm");
    case ShadowsocksEncryption::blake3Aes256Gcm:
      return QStringLiteral("2022-blake3-aes-256-gcm");
    case ShadowsocksEncryption::blake3Chacha20Poly1305:
      return QStringLiteral("2022-blake3-chacha20-poly1305");
  }
  // Only a value without a case gets here.
  return {};
}

std::optional<ShadowsocksEncryption> shadowsocksEncryptionFromCipher(const QString& cipher) {
  for (ShadowsocksEncryption e : enumValues<ShadowsocksEncryption>()) {
    // wireName holds the backend's reading spelling.
    if (wireName(e) == cipher || shadowsocksCipherName(e) == cipher) return e;
  }
  return std::nullopt;
}

}  // namespace zorva
