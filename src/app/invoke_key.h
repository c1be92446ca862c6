// The invoke key: a fresh secret per start that the command bridge requires
// on every call, so that only our own pages reach the dispatcher. It is 16
// random bytes written as Z85 (ZeroMQ RFC 32), 20 characters, and lives only in
// memory.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>

#include "core/result.h"

namespace tamber {

inline constexpr std::size_t kInvokeKeyBytes = 16;

/// Z85 text of `bytes`, whose length must be a multiple of 4 (five characters
/// per group of four bytes, read big-endian).
std::string z85_encode(std::span<const std::uint8_t> bytes);

/// Fills the buffer with random bytes; false when the source failed.
using RandomSource = std::function<bool(std::span<std::uint8_t>)>;

/// The system's random source (OpenSSL RAND_bytes).
RandomSource system_random_source();

/// A new key from `random`; fails with Internal when the source fails.
Result<std::string> new_invoke_key(const RandomSource& random);

/// Compares a presented key with ours in time that does not depend on where they differ.
bool invoke_key_matches(std::string_view expected, std::string_view presented);

}  // namespace tamber
