#pragma once

#define OPENSSL_SUPPRESS_DEPRECATED
#include <openssl/sha.h>

namespace zorva {

// OpenSSL's SHA-256 steps the proof-of-work search drives itself. On Linux the
// library is loaded on the first search rather than with the program: most
// runs never meet a challenge. Throws PowSolveError when it cannot be loaded.
struct Sha256Block {
  int (*init)(SHA256_CTX*);
  int (*update)(SHA256_CTX*, const void*, size_t);
  void (*transform)(SHA256_CTX*, const unsigned char*);
};
const Sha256Block& sha256Block();

}  // namespace zorva
