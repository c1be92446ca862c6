// The WAV container of the generated sounds: 16-bit PCM, one channel, 44,100 Hz,
// a 44-byte RIFF header and the samples, all little-endian.
#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace tamber {

/// The bytes of a WAV file holding the samples.
std::string encode_wav(std::span<const std::int16_t> samples);

}  // namespace tamber
