/*
 * Turns raw manifest bytes into a PackManifest or into a single error. The size limit is applied
 * before the reader is given the bytes. When reading fails, the reader's text is used twice: whole
 * as the detail, and shortened by hint_from_reader_text as the hint.
 */
#include "manifest/validate/manifest_text.h"

#include <fmt/format.h>

#include "core/utf8_text.h"
#include "manifest/manifest_reader.h"

namespace tamber {
namespace {

std::string hint_from_reader_text(std::string_view full_text) {
  std::string_view description = full_text.substr(0, full_text.find(" at line"));
  description = trim_white_space(description);
  if (description.empty()) return "Check the manifest against PACK_FORMAT.md.";
  std::string hint(description);
  if (hint[0] >= 'a' && hint[0] <= 'z') hint[0] = static_cast<char>(hint[0] - 'a' + 'A');
  hint += '.';
  return hint;
}

}  // namespace

Result<PackManifest> parse_manifest_text(std::string_view bytes) {
  if (bytes.size() > kMaxManifestBytes) {
    return fail(new_app_error(ErrorCode::ManifestInvalid, "This pack's manifest.json is unreasonably large."));
  }
  JsonRead<PackManifest> manifest = parse_pack_manifest_bytes(bytes);
  if (manifest) return std::move(*manifest);
  const JsonReadError& error = manifest.error();
  const std::string full_text = error.full_text();
  return fail(with_error_detail(
      with_error_hint(new_app_error(ErrorCode::ManifestInvalid,
                                    fmt::format("This pack's manifest.json could not be read (line {}, column {}).",
                                                error.line, error.column)),
                      hint_from_reader_text(full_text)),
      full_text));
}

}  // namespace tamber
