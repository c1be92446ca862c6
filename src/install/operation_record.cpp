/*
 * Defines the JSON form of operation records, for the install's answer and for the stored history
 * text. One field table describes a record, and the list functions hand whole vectors to the JSON
 * layer. The text written for storage is what the strict reader takes back, so both depend on the
 * same keys and words.
 */
#include "install/operation_record.h"

#include <array>

#include "json/reader.h"

namespace tamber {
namespace {

// In the order of OperationStatus: Reverted is 3 and gives "reverted".
constexpr std::array<std::string_view, 4> kStatusWords{"applied", "recorded", "failed", "reverted"};

// Stored lists depend on these names: as each key is required, renaming or adding one makes the
// lists already stored unreadable.
constexpr auto kOperationRecordFields = json_fields<OperationRecord>({
    json_field<&OperationRecord::operation_id>("operationId", Presence::Required),
    json_field<&OperationRecord::component_id>("componentId", Presence::Required),
    json_field<&OperationRecord::title>("title", Presence::Required),
    json_field<&OperationRecord::action>("action", Presence::Required),
    json_field<&OperationRecord::status>("status", Presence::Required),
    json_field<&OperationRecord::started_at>("startedAt", Presence::Required),
    json_field<&OperationRecord::finished_at>("finishedAt", Presence::Required),
    json_field<&OperationRecord::message>("message", Presence::Required),
});

}  // namespace

std::span<const std::string_view> json_words(std::type_identity<OperationStatus>) { return kStatusWords; }

const JsonRecord<OperationRecord>& json_record(std::type_identity<OperationRecord>) {
  // Static, so the returned reference stays valid after the call.
  static constexpr JsonRecord<OperationRecord> record{"OperationRecord", kOperationRecordFields};
  return record;
}

// Needs an object already open in the writer, as it adds one member and neither begins nor ends
// the object.
void serialize_operation_records_field(JsonWriter& writer, const std::vector<OperationRecord>& records) {
  writer.key("operations");
  JsonCodec<std::vector<OperationRecord>>::write(writer, records);
}

std::string operation_records_json(const std::vector<OperationRecord>& records) { return write_json_text(records); }

JsonRead<std::vector<OperationRecord>> deserialize_operation_records(std::string_view text) {
  return read_json_text<std::vector<OperationRecord>>(text);
}

}  // namespace tamber
