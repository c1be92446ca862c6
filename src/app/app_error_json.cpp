#include "app/app_error_json.h"

#include "json/writer.h"

namespace tamber {

std::string serialize_app_error(const AppError& error) {
  std::string out;
  JsonWriter writer(out);
  writer.begin_object();
  writer.member("code", error_code_json_text(error.code));
  writer.member("hint", error.hint);
  writer.member("message", error.message);
  writer.end_object();
  return out;
}

}  // namespace tamber
