// JPEG through libjpeg-turbo. libjpeg reports errors by calling error_exit,
// which must not return; it jumps back to the one frame below that holds no
// C++ object, and everything that frame fills lives in the caller's record.
#include <csetjmp>
#include <cstdio>

#include <jpeglib.h>

#include "imaging/decode.h"

namespace tamber {
namespace {

struct JpegErrors {
  jpeg_error_mgr manager;
  std::jmp_buf jump;
  char message[JMSG_LENGTH_MAX];
};

struct JpegJob {
  std::span<const std::uint8_t> bytes;
  Image* image = nullptr;
  std::string* failure = nullptr;
};

void jpeg_fail(j_common_ptr info) {
  auto* errors = reinterpret_cast<JpegErrors*>(info->err);
  info->err->format_message(info, errors->message);
  std::longjmp(errors->jump, 1);
}

void jpeg_quiet(j_common_ptr, int) {}

// Plain C-style frame: nothing here has a destructor for the jump to skip.
bool run_jpeg(JpegJob* job, jpeg_decompress_struct* info, JpegErrors* errors) {
  info->err = jpeg_std_error(&errors->manager);
  errors->manager.error_exit = jpeg_fail;
  errors->manager.emit_message = jpeg_quiet;
  errors->message[0] = '\0';
  if (setjmp(errors->jump) != 0) {
    *job->failure = std::string("JPEG: ") + errors->message;
    jpeg_destroy_decompress(info);
    return false;
  }
  jpeg_create_decompress(info);
  jpeg_mem_src(info, job->bytes.data(), static_cast<unsigned long>(job->bytes.size()));
  jpeg_read_header(info, TRUE);
  if (auto size = check_image_size(info->image_width, info->image_height); !size) {
    *job->failure = size.error();
    jpeg_destroy_decompress(info);
    return false;
  }
  const bool grey = info->jpeg_color_space == JCS_GRAYSCALE;
  info->out_color_space = grey ? JCS_GRAYSCALE : JCS_RGB;
  jpeg_start_decompress(info);
  Image& image = *job->image;
  image.width = info->output_width;
  image.height = info->output_height;
  image.format = grey ? PixelFormat::Grey : PixelFormat::Rgb;
  const std::size_t stride = static_cast<std::size_t>(image.width) * static_cast<std::size_t>(info->output_components);
  image.pixels.resize(stride * image.height);
  while (info->output_scanline < info->output_height) {
    JSAMPROW row = image.pixels.data() + static_cast<std::size_t>(info->output_scanline) * stride;
    jpeg_read_scanlines(info, &row, 1);
  }
  jpeg_finish_decompress(info);
  jpeg_destroy_decompress(info);
  return true;
}

}  // namespace

ImageResult<Image> decode_jpeg(std::span<const std::uint8_t> bytes) {
  if (bytes.empty()) return std::unexpected(std::string("JPEG: empty file"));
  Image image;
  std::string failure;
  JpegJob job{bytes, &image, &failure};
  jpeg_decompress_struct info{};
  JpegErrors errors{};
  if (!run_jpeg(&job, &info, &errors)) return std::unexpected(failure);
  return image;
}

}  // namespace tamber
