#pragma once

#include <QString>
#include <optional>

#include "core/model/enums.h"

namespace zorva {

// The cipher text of a Shadowsocks method as the tunnel configuration and the
// written lines records use it ("2022-blake3-aes-128-gcm").
QString shadowsocksCipherName(ShadowsocksEncryption encryption);

// The method of a cipher text of the lines answer. The backend spells the AES
// methods without the hyphen before the key size ("2022-blake3-aes128-gcm");
// the written spelling is read as the same method, so a record written back
// reads as it was. None for any other text.
std::optional<ShadowsocksEncryption> shadowsocksEncryptionFromCipher(const QString& cipher);

}  // namespace zorva
