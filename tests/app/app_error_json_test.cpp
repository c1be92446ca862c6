/*
 * Pins the exact JSON text an application error becomes, comparing whole strings so that key
 * order, null values and escaping all count.
 */
#include "app/app_error_json.h"

#include <gtest/gtest.h>

namespace tamber {
namespace {

TEST(AppErrorJson, WritesCodeHintMessageInOrder) {
  // An error without a hint still writes the key, as null, so a reader finds the same three keys
  // either way.
  EXPECT_EQ(serialize_app_error(new_app_error(ErrorCode::NotFound, "That pack is not in your catalogue.")),
            R"({"code":"notFound","hint":null,"message":"That pack is not in your catalogue."})");
  EXPECT_EQ(serialize_app_error(manifest_json_error("trailing comma at line 3 column 9")),
            R"({"code":"manifestInvalid","hint":"Check the manifest for a trailing comma or an unquoted value.",)"
            R"("message":"A manifest could not be read as valid JSON."})");
}

TEST(AppErrorJson, KeepsTheLogDetailOut) {
  const AppError plain = new_app_error(ErrorCode::Database, "The local application database could not be updated.");
  // Equal output with and without the detail shows that the database's own wording does not reach
  // the JSON.
  EXPECT_EQ(serialize_app_error(with_error_detail(plain, "no such table: packs")), serialize_app_error(plain));
}

TEST(AppErrorJson, EscapesTexts) {
  EXPECT_EQ(serialize_app_error(with_error_hint(new_app_error(ErrorCode::Internal, "Say \"hi\"\n"), "a\\b")),
            R"({"code":"internal","hint":"a\\b","message":"Say \"hi\"\n"})");
}

// A message may quote outside bytes; the JSON text stays UTF-8.
TEST(AppErrorJson, ReplacesBytesThatAreNotUtf8) {
  // Each invalid byte becomes one U+FFFD, so ff fe gives two; the lone c3 opens a two-byte
  // sequence that never ends and gives one.
  EXPECT_EQ(serialize_app_error(with_error_hint(new_app_error(ErrorCode::NotFound, "No file \xff\xfe.png"), "Try \xc3")),
            "{\"code\":\"notFound\",\"hint\":\"Try \xEF\xBF\xBD\",\"message\":\"No file \xEF\xBF\xBD\xEF\xBF\xBD.png\"}");
}

}  // namespace
}  // namespace tamber
