/*
 * Picks one of three argument lists by the first input byte modulo 3, decodes the remaining bytes
 * as that list, and traps if the position passes their end.
 */
#include <cstddef>
#include <cstdint>

#include "wire_decoder.h"

// Decodes the argument lists of the dispatcher's function ids.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  trelis::WireDecoder d(data + 1, size - 1);
  switch (data[0] % 3) {
    case 0:
      (void)d.u64();
      break;
    case 1:
      (void)d.u64(), (void)d.u64(), (void)d.u32();
      break;
    default:
      (void)d.u64(), (void)d.string();
      break;
  }
  if (d.position() > size - 1) __builtin_trap();
  return 0;
}
