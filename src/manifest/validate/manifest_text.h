// Reading a manifest.json that arrives from outside the database (an imported
// archive, the creator's starter manifest) into the manifest model, with every
// way the bytes can be unreadable turned into one error a user can act on.
// Whether the content is acceptable is validate_manifest's question.
#pragma once

#include <string_view>

#include "core/result.h"
#include "manifest/model.h"

namespace tamber {

/// The largest manifest.json read; larger files are refused before decoding.
inline constexpr std::size_t kMaxManifestBytes = 2 * 1024 * 1024;

/// The manifest, or "manifestInvalid": "unreasonably large" above the limit, or
/// the line and column of the first fault with the reader's description as the
/// hint and its full text as the log detail.
Result<PackManifest> parse_manifest_text(std::string_view bytes);

}  // namespace tamber
