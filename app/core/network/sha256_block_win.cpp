/*
 * Hands out the SHA-256 functions linked with the program; no loading step can fail here.
 */
#include "core/network/sha256_block.h"

namespace zorva {

const Sha256Block& sha256Block() {
  static const Sha256Block block{&SHA256_Init, &SHA256_Update, &SHA256_Transform};
  return block;
}

}  // namespace zorva
