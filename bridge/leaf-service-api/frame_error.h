// Failures of the frame layer, with the texts the client errors show.
#pragma once

#include <cstdint>
#include <string>

#include "json_error.h"

namespace leaf::api {

// Describes a failure as a kind plus the fields that kind uses. The factory functions set those
// fields and leave the rest at their defaults, and text() reads back only what the kind fills in.
// No limit is enforced here; too_large just records the size and limit its caller gives.
inline constexpr std::uint64_t kFrameLimit = 16842752;  // 16 MiB + 64 KiB
inline constexpr std::uint64_t kHandshakeFrameLimit = 65536;

struct FrameError {
  enum class Kind { Io, ZeroLength, TooLarge, Encode, Decode };
  Kind kind = Kind::Io;
  std::string io_text;  // Io: the I/O error's text; Encode: the writer's text
  std::uint64_t size = 0;
  std::uint64_t limit = 0;
  json::Error decode;

  static FrameError io(std::string text) { return {Kind::Io, std::move(text), 0, 0, {}}; }
  static FrameError zero_length() { return {Kind::ZeroLength, {}, 0, 0, {}}; }
  static FrameError too_large(std::uint64_t size, std::uint64_t limit) {
    return {Kind::TooLarge, {}, size, limit, {}};
  }
  // Shares io_text with Io; the kind alone decides which prefix text() puts before it.
  static FrameError encode(std::string text) { return {Kind::Encode, std::move(text), 0, 0, {}}; }
  static FrameError decoding(json::Error e) { return {Kind::Decode, {}, 0, 0, std::move(e)}; }

  std::string text() const {
    switch (kind) {
      case Kind::Io:
        return "IPC I/O failed: " + io_text;
      case Kind::ZeroLength:
        return "IPC frame length must not be zero";
      case Kind::TooLarge:
        return "IPC frame size " + std::to_string(size) + " exceeds limit " + std::to_string(limit);
      case Kind::Encode:
        return "encode IPC JSON failed: " + io_text;
      case Kind::Decode:
        return "decode IPC JSON failed: " + decode.display();
    }
    // Reached only if `kind` holds a value outside the five enumerators, and gives an empty
    // string.
    return {};
  }
};

}  // namespace leaf::api
