/*
 * Builds the file by shifting bytes out of integers instead of copying memory, so the layout does
 * not depend on the machine's byte order.
 */
#include "audio/wav_encoding.h"

#include <string_view>

#include "audio/tone_synth.h"

namespace tamber {
namespace {

void put_u16(std::string& out, std::uint16_t value) {
  out.push_back(static_cast<char>(value & 0xFF));
  out.push_back(static_cast<char>(value >> 8));
}

void put_u32(std::string& out, std::uint32_t value) {
  for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<char>((value >> shift) & 0xFF));
}

}  // namespace

std::string encode_wav(std::span<const std::int16_t> samples) {
  constexpr std::uint16_t kChannels = 1;
  constexpr std::uint16_t kBytesPerFrame = 2;
  // The size fields have 32 bits, so the samples must take fewer than 2^32 - 36 bytes.
  const auto data_size = static_cast<std::uint32_t>(samples.size() * kBytesPerFrame);
  std::string out;
  out.reserve(44 + data_size);
  out += "RIFF";
  // Counts what follows this field: 4 bytes of "WAVE", 24 of format chunk and 8 of data chunk
  // header, plus samples.
  put_u32(out, 36 + data_size);
  out += "WAVE";
  out += "fmt ";
  put_u32(out, 16);
  put_u16(out, 1);  // PCM
  put_u16(out, kChannels);
  put_u32(out, kSoundSampleRate);
  put_u32(out, kSoundSampleRate * kBytesPerFrame);
  put_u16(out, kBytesPerFrame);
  put_u16(out, 16);
  out += "data";
  put_u32(out, data_size);
  for (const std::int16_t sample : samples) put_u16(out, static_cast<std::uint16_t>(sample));
  return out;
}

}  // namespace tamber
