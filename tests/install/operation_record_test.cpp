/*
 * Covers operation records going to JSON and back. Writing has one fixed form, an array of objects
 * with eight keys in a set order. Reading is looser about layout, taking keys in any order,
 * unknown keys and a positional form, but strict about content, so one bad record rejects the
 * list. The sample record and its JSON text are shared by the writing and reading tests and must
 * be changed together.
 */
#include "install/operation_record.h"

#include <gtest/gtest.h>

#include "json/writer.h"

namespace tamber {
namespace {

OperationRecord sample_record() {
  return OperationRecord{"op-1",
                         "wallpaper",
                         "Set desktop wallpaper",
                         InstallAction::SetWallpaper,
                         OperationStatus::Applied,
                         "2026-12-13T17:35:12.345Z",
                         "2026-12-13T17:35:12.400Z",
                         "Your desktop wallpaper was changed."};
}

// The text of sample_record without the surrounding brackets, so that tests can put it in a list
// or use it bare.
constexpr std::string_view kSampleJson =
    R"({"operationId":"op-1","componentId":"wallpaper","title":"Set desktop wallpaper","action":"setWallpaper",)"
    R"("status":"applied","startedAt":"2026-12-13T17:35:12.345Z","finishedAt":"2026-12-13T17:35:12.400Z",)"
    R"("message":"Your desktop wallpaper was changed."})";

TEST(OperationRecord, WritesEightKeysInOrder) {
  EXPECT_EQ(operation_records_json({sample_record()}), "[" + std::string(kSampleJson) + "]");
  EXPECT_EQ(operation_records_json({}), "[]");

  std::string out;
  JsonWriter writer(out);
  writer.begin_object();
  // Writes the key and its array into an object that the caller has already opened and must close.
  // An empty list still gets its key.
  serialize_operation_records_field(writer, {});
  writer.end_object();
  EXPECT_EQ(out, R"({"operations":[]})");
}

TEST(OperationRecord, ReadsObjectsInAnyOrderAndTheArrayForm) {
  // The keys are shuffled, an unknown key holds a nested object that has to be skipped whole, and
  // there are spaces around the array.
  const auto from_object = deserialize_operation_records(
      R"( [{"message":"Your desktop wallpaper was changed.","extra":{"kept":false},"status":"applied",)"
      R"("action":"setWallpaper","finishedAt":"2026-12-13T17:35:12.400Z","startedAt":"2026-12-13T17:35:12.345Z",)"
      R"("title":"Set desktop wallpaper","componentId":"wallpaper","operationId":"op-1"}] )");
  ASSERT_TRUE(from_object) << from_object.error().full_text();
  EXPECT_EQ(*from_object, std::vector<OperationRecord>{sample_record()});
  // The extra key is not carried over.
  EXPECT_EQ(operation_records_json(*from_object), "[" + std::string(kSampleJson) + "]");

  // In this form a record is an array of its eight values with no keys, so position alone decides
  // the meaning. The order is the one used for writing.
  const auto from_array = deserialize_operation_records(
      R"([["op-1","wallpaper","Set desktop wallpaper","setWallpaper","applied","2026-12-13T17:35:12.345Z",)"
      R"("2026-12-13T17:35:12.400Z","Your desktop wallpaper was changed."]])");
  ASSERT_TRUE(from_array) << from_array.error().full_text();
  EXPECT_EQ(*from_array, std::vector<OperationRecord>{sample_record()});
}

// The reader gives back either the full list or an error, so a caller never gets a shortened list
// that looks complete.
TEST(OperationRecord, OneBadRecordMakesTheWholeListUnreadable) {
  const std::string good(kSampleJson);
  struct Case {
    const char* name;
    std::string text;
  };
  // The first case puts a good record ahead of the bad one, so records already read must be
  // dropped too. Seven and nine values sit on either side of the required eight. A repeated key is
  // an error, not a case of the last one winning, and the last case is a valid record that lacks
  // its enclosing array.
  const Case cases[] = {
      {"missing componentId", "[" + good +
                                  R"(,{"operationId":"x","title":"t","action":"recordOnly","status":)"
                                  R"("recorded","startedAt":"a","finishedAt":"b","message":"m"}])"},
      {"unknown action", R"([{"operationId":"x","componentId":"c","title":"t","action":"paint","status":"applied",)"
                         R"("startedAt":"a","finishedAt":"b","message":"m"}])"},
      {"unknown status", R"([{"operationId":"x","componentId":"c","title":"t","action":"recordOnly","status":"done",)"
                         R"("startedAt":"a","finishedAt":"b","message":"m"}])"},
      {"repeated key", R"([{"operationId":"x","operationId":"y","componentId":"c","title":"t","action":"recordOnly",)"
                       R"("status":"applied","startedAt":"a","finishedAt":"b","message":"m"}])"},
      {"null message", R"([{"operationId":"x","componentId":"c","title":"t","action":"recordOnly",)"
                       R"("status":"applied","startedAt":"a","finishedAt":"b","message":null}])"},
      {"seven values", R"([["x","c","t","recordOnly","applied","a","b"]])"},
      {"nine values", R"([["x","c","t","recordOnly","applied","a","b","m","n"]])"},
      {"text after the array", "[] x"},
      {"not an array", good},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_FALSE(deserialize_operation_records(c.text));
  }
}

}  // namespace
}  // namespace tamber
