// Stand-in for the PNG, JPEG and WebP codecs in the Windows test program, which
// is built without those libraries. Every call refuses, as a codec does with
// an image it cannot read, so a writer that meets such an image skips it.
// BMP reading and writing, the cursor file and resizing are the real code.
#include "imaging/decode.h"
#include "imaging/encode.h"

namespace tamber {
namespace {
constexpr std::string_view kNotBuiltIn = "this build has no codec for ";
std::string refusal(std::string_view format) { return std::string(kNotBuiltIn) + std::string(format); }
}  // namespace

ImageResult<Image> decode_png(std::span<const std::uint8_t>) { return std::unexpected(refusal("PNG")); }
ImageResult<Image> decode_jpeg(std::span<const std::uint8_t>) { return std::unexpected(refusal("JPEG")); }
ImageResult<Image> decode_webp(std::span<const std::uint8_t>) { return std::unexpected(refusal("WebP")); }
ImageResult<std::vector<std::uint8_t>> encode_png(const Image&) { return std::unexpected(refusal("PNG")); }

}  // namespace tamber
