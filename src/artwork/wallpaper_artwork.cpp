/*
 * Turns an artwork spec into a BMP on disk and finds it again on later calls. rendered_wallpaper
 * derives the file's name from a digest, accepts a file of that name if its size is right, and
 * otherwise passes to prepare_wallpaper_image, which makes the folder, renders and writes. The
 * name is the only record of what a file shows, so whatever changes the pixels must also change
 * the digest.
 */
#include "artwork/wallpaper_artwork.h"

#include <fmt/format.h>
#include <openssl/evp.h>

#include <array>
#include <memory>
#include <system_error>

#include "artwork/artwork_render.h"
#include "artwork/bmp_file.h"
#include "core/create_folder.h"
#include "json/writer.h"
#include "manifest/manifest_writer.h"

namespace tamber {
namespace {

// Fed after the size, so a file rendered by an earlier renderer whose
// pictures differ (before the gradient was measured from the centre) is never
// taken for one this renderer would write: bump it whenever the pixels change.
constexpr std::string_view kRenderRule = "render-rule-2";

struct DigestFree {
  void operator()(EVP_MD_CTX* context) const { EVP_MD_CTX_free(context); }
};

// Fixes the byte order fed to the digest, so a size hashes alike whatever the machine's own order.
std::array<unsigned char, 4> little_endian(std::uint32_t value) {
  return {static_cast<unsigned char>(value), static_cast<unsigned char>(value >> 8),
          static_cast<unsigned char>(value >> 16), static_cast<unsigned char>(value >> 24)};
}

// The order of the updates is part of the name: changing it makes every file already in the cache
// miss.
std::uint64_t digest_prefix(std::string_view prefix, std::string_view spec_json, std::uint32_t width,
                            std::uint32_t height) {
  std::array<unsigned char, EVP_MAX_MD_SIZE> digest{};
  unsigned int length = 0;
  std::unique_ptr<EVP_MD_CTX, DigestFree> context(EVP_MD_CTX_new());
  const auto w = little_endian(width);
  const auto h = little_endian(height);
  // The chain stops at the first failure, a null context included, so no step runs on a context
  // that was not set up.
  const bool ok = context && EVP_DigestInit_ex(context.get(), EVP_sha256(), nullptr) == 1 &&
                  EVP_DigestUpdate(context.get(), prefix.data(), prefix.size()) == 1 &&
                  EVP_DigestUpdate(context.get(), spec_json.data(), spec_json.size()) == 1 &&
                  EVP_DigestUpdate(context.get(), w.data(), w.size()) == 1 &&
                  EVP_DigestUpdate(context.get(), h.data(), h.size()) == 1 &&
                  EVP_DigestUpdate(context.get(), kRenderRule.data(), kRenderRule.size()) == 1 &&
                  EVP_DigestFinal_ex(context.get(), digest.data(), &length) == 1;
  // SHA-256 in libcrypto fails only when out of memory; the name then still
  // carries the sizes' digest-free fallback rather than failing an install.
  if (!ok) return (static_cast<std::uint64_t>(width) << 32) | height;
  std::uint64_t value = 0;
  // Packs the bytes most significant first: digest bytes 01 ab ... become 0x01ab..., so the hex in
  // the name reads like the start of the digest, less any leading zeros.
  for (int n = 0; n < 8; ++n) value = (value << 8) | digest[static_cast<std::size_t>(n)];
  return value;
}

AppError unwritable_image(std::string detail) {
  return with_error_detail(with_error_hint(new_app_error(ErrorCode::Filesystem, "An image in this pack could not be decoded."),
                                           "Supported image formats are PNG, JPEG, WEBP and BMP."),
                           std::move(detail));
}

// Compares the size only and never reads the contents. The error_code overloads make a missing or
// unreadable file answer false instead of throwing, which leads the caller to render it.
bool complete_file(const std::filesystem::path& path, std::uint64_t expected_size) {
  std::error_code error;
  if (!std::filesystem::is_regular_file(path, error)) return false;
  const auto size = std::filesystem::file_size(path, error);
  return !error && size == expected_size;
}

}  // namespace

std::string artwork_cache_key(std::string_view prefix, const ArtworkSpec& spec, std::uint32_t width,
                              std::uint32_t height) {
  std::string spec_json;
  JsonWriter writer(spec_json);
  serialize_artwork_spec(writer, spec);
  return fmt::format("{}-{:x}.bmp", prefix, digest_prefix(prefix, spec_json, width, height));
}

Result<std::filesystem::path> prepare_wallpaper_image(const ArtworkSpec& spec, std::uint32_t width,
                                                      std::uint32_t height, const std::filesystem::path& target,
                                                      const FileSync& sync) {
  if (target.has_parent_path()) TRY_VOID(create_folder_tree(target.parent_path()));
  const ArtworkBitmap bitmap = render_artwork(spec, width, height);
  auto written = write_bmp_file(target, bitmap, sync);
  if (!written) {
    // A full disk keeps its own error so that the caller can tell it from the general image error
    // below.
    if (is_disk_full(written.error())) return fail(std::move(written).error());
    return fail(unwritable_image(fmt::format("cannot write {}: {}", target.string(), debug_string(written.error()))));
  }
  return target;
}

Result<std::filesystem::path> rendered_wallpaper(const std::filesystem::path& wallpapers_folder,
                                                 std::string_view prefix, const ArtworkSpec& spec, std::uint32_t width,
                                                 std::uint32_t height, const FileSync& sync) {
  const std::filesystem::path target = wallpapers_folder / artwork_cache_key(prefix, spec, width, height);
  // The name carries the requested size but the picture has the clamped one, so the expected
  // length must come from the clamped size. A request for 10000 by 5000 gives 7680 by 4320: 7680 *
  // 3 * 4320 + 54 = 99,532,854 bytes.
  const ArtworkSize size = clamp_artwork_size(width, height);
  if (complete_file(target, bmp_file_size(size.width, size.height))) return target;
  return prepare_wallpaper_image(spec, width, height, target, sync);
}

}  // namespace tamber
