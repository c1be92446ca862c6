// libFuzzer target for the image decoders: any bytes, read as PNG, JPEG, WebP
// or BMP (the first byte chooses), must decode or fail with a reason, never
// crash, hang or allocate past the pixel cap. A decoded image must resize and
// encode as the theming does with it.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "imaging/decode.h"
#include "imaging/encode.h"
#include "imaging/resize.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const auto format = static_cast<tamber::ImageFormat>(data[0] % 4);
  const auto image = tamber::decode_image(std::span(data + 1, size - 1), format);
  if (!image) return 0;
  const std::size_t expected = std::size_t{image->width} * image->height * tamber::channel_count(image->format);
  if (image->pixels.size() != expected || image->width > tamber::kMaxImageSide ||
      image->height > tamber::kMaxImageSide) {
    std::abort();
  }
  // Small ones only: the point is the decoders, not the resampler's speed.
  if (expected <= 64 * 64 * 4) {
    const auto cursor = tamber::build_cursor_file(tamber::resize_lanczos3(*image, 32, 32), 16, 16);
    if (cursor.size() != 4286) std::abort();
    if (!tamber::encode_ico(*image)) std::abort();
  }
  return 0;
}
