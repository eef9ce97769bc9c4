#include "core/network/sha256_block.h"

#include <openssl/opensslv.h>

#include <QLibrary>

#include "core/network/pow_challenge_solver.h"

namespace zorva {

const Sha256Block& sha256Block() {
  // Loaded once and never unloaded; a thread-safe static, as searches run on
  // worker threads.
  static const Sha256Block block = [] {
    // libcrypto.so.3 for OpenSSL 3: the headers' own library version.
    QLibrary crypto(QStringLiteral("crypto"), OPENSSL_SHLIB_VERSION);
    crypto.setLoadHints(QLibrary::PreventUnloadHint);
    Sha256Block b{
        reinterpret_cast<int (*)(SHA256_CTX*)>(crypto.resolve("SHA256_Init")),
        reinterpret_cast<int (*)(SHA256_CTX*, const void*, size_t)>(crypto.resolve("SHA256_Update")),
        reinterpret_cast<void (*)(SHA256_CTX*, const unsigned char*)>(crypto.resolve("SHA256_Transform"))};
    return b;
  }();
  if (!block.init || !block.update || !block.transform)
    throw PowSolveError("the SHA-256 library cannot be loaded");
  return block;
}

}  // namespace zorva
