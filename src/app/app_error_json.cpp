#include "app/app_error_json.h"

#include "core/utf.h"
#include "core/utf8_text.h"
#include "json/writer.h"

namespace tamber {
namespace {

// Messages may quote outside bytes (a file name, an argument); JSON text must
// be UTF-8, so what is not becomes U+FFFD.
std::string valid_text(std::string_view text) {
  return is_valid_utf8(text) ? std::string(text) : decode_utf8_lossy(text);
}

}  // namespace

std::string serialize_app_error(const AppError& error) {
  std::string out;
  JsonWriter writer(out);
  writer.begin_object();
  writer.member("code", error_code_json_text(error.code));
  writer.member("hint", error.hint ? std::optional<std::string>(valid_text(*error.hint)) : std::nullopt);
  writer.member("message", valid_text(error.message));
  writer.end_object();
  return out;
}

}  // namespace tamber
