/*
 * Checks the encoder byte by byte: a 44-byte header followed by the samples, or by nothing.
 */
#include "audio/wav_encoding.h"

#include <array>
#include <string>

#include <gtest/gtest.h>

namespace tamber {
namespace {

TEST(EncodeWav, WritesTheHeaderAndLittleEndianSamples) {
  const std::array<std::int16_t, 3> samples{1, -2, 0x1234};
  const std::string wav = encode_wav(samples);
  // The explicit length matters, as the literal contains zero bytes that would otherwise end it.
  // The RIFF size 0x2A is 42, the 50 bytes of the file less the first 8.
  const std::string expected_header(
      "RIFF\x2A\x00\x00\x00WAVEfmt \x10\x00\x00\x00\x01\x00\x01\x00"
      "\x44\xAC\x00\x00\x88\x58\x01\x00\x02\x00\x10\x00"
      "data\x06\x00\x00\x00",
      44);
  ASSERT_EQ(wav.size(), 50u);
  EXPECT_EQ(wav.substr(0, 44), expected_header);
  EXPECT_EQ(wav.substr(44), std::string("\x01\x00\xFE\xFF\x34\x12", 6));
}

TEST(EncodeWav, EmptySoundIsAHeaderAlone) {
  const std::string wav = encode_wav({});
  ASSERT_EQ(wav.size(), 44u);
  // 0x24 is 36: 44 less 8.
  EXPECT_EQ(wav.substr(4, 4), std::string("\x24\x00\x00\x00", 4));
  EXPECT_EQ(wav.substr(40, 4), std::string(4, '\0'));
}

}  // namespace
}  // namespace tamber
