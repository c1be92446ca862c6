// Operation records: what became of each planned step an install ran. The
// list is part of the install's answer and is stored with its history row.
// Reading a stored list is strict: one record that does not read (a missing
// key, an unknown action or status) makes the whole list unreadable.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "install/install_plan.h"
#include "json/read_error.h"
#include "json/record.h"

namespace tamber {

/// "applied": the step made its change; "recorded": a recordOnly step ran;
/// "failed": the step ended with an error; "reverted": an applied step that a
/// rollback then undid.
enum class OperationStatus : std::uint8_t { Applied, Recorded, Failed, Reverted };
std::span<const std::string_view> json_words(std::type_identity<OperationStatus>);

struct OperationRecord {
  std::string operation_id;
  std::string component_id;
  std::string title;
  InstallAction action = InstallAction::RecordOnly;
  OperationStatus status = OperationStatus::Applied;
  std::string started_at;
  std::string finished_at;
  std::string message;  // the step's result text, or the error's message
  friend bool operator==(const OperationRecord&, const OperationRecord&) = default;
};

/// Eight required keys, in this order: operationId, componentId, title,
/// action, status, startedAt, finishedAt, message. Also read as an array of
/// exactly those eight values.
const JsonRecord<OperationRecord>& json_record(std::type_identity<OperationRecord>);

/// The member "operations" with the records in order.
void serialize_operation_records_field(JsonWriter& writer, const std::vector<OperationRecord>& records);
/// The compact JSON array of the records, as `operations_json` stores it.
std::string operation_records_json(const std::vector<OperationRecord>& records);
/// Reads a stored `operations_json`.
JsonRead<std::vector<OperationRecord>> deserialize_operation_records(std::string_view text);

}  // namespace tamber
