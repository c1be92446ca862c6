/*
 * Reads and writes records from a table of field descriptors, so the same untemplated loops serve
 * different record types. Reading peeks at the next value and picks the object or the array form;
 * both hand a value to its field's own read function, which stores it through the untyped record
 * pointer. A false from the source ends the read at once and leaves the record partly filled.
 */
#include "json/record.h"

#include <cstdint>

#include <fmt/format.h>

namespace tamber::json_detail {
namespace {

constexpr std::size_t kNotAField = static_cast<std::size_t>(-1);

std::size_t find_field(std::span<const FieldDescriptor> fields, std::string_view key) {
  for (std::size_t i = 0; i < fields.size(); ++i) {
    if (fields[i].key == key) return i;
  }
  return kNotAField;
}

bool read_object_form(JsonSource& source, std::span<const FieldDescriptor> fields, void* out) {
  if (!source.begin_object("")) return false;
  // Bit i stands for fields[i], so index 3 sets the value 8; a table must stay within 64 fields
  // for the shift to hold.
  std::uint64_t seen = 0;  // records have far fewer than 64 fields
  for (;;) {
    std::string_view key;
    bool present = false;
    if (!source.next_key(key, present)) return false;
    if (!present) break;
    const std::size_t index = find_field(fields, key);
    if (index == kNotAField) {
      if (!source.enter_member_value() || !source.skip_value()) return false;
      continue;
    }
    const std::uint64_t bit = std::uint64_t{1} << index;
    // Checked before enter_member_value(), so a repeated value never overwrites the first and
    // `key` is still valid for the message.
    if (seen & bit) return source.fail(fmt::format("duplicate field `{}`", key), FaultPlace::Value);
    seen |= bit;
    if (!source.enter_member_value() || !fields[index].read(source, out)) return false;
  }
  for (std::size_t i = 0; i < fields.size(); ++i) {
    if (fields[i].presence == Presence::Required && !(seen & (std::uint64_t{1} << i))) {
      return source.fail(fmt::format("missing field `{}`", fields[i].key), FaultPlace::RecordEnd);
    }
  }
  return true;
}

bool read_array_form(JsonSource& source, std::string_view name, std::span<const FieldDescriptor> fields, void* out) {
  if (!source.begin_array("")) return false;
  for (std::size_t i = 0; i < fields.size(); ++i) {
    bool present = false;
    if (!source.next_element(present)) return false;
    if (!present) {
      // The fields past the end keep their defaults, up to a required one.
      for (std::size_t j = i; j < fields.size(); ++j) {
        if (fields[j].presence == Presence::Required) {
          // `j` is the index of the first missing required field: with fields Required, Required,
          // Optional and one element, i and j are both 1, which gives "invalid length 1" and "3
          // elements".
          return source.fail(fmt::format("invalid length {}, expected struct {} with {} elements", j, name,
                                         fields.size()),
                             FaultPlace::RecordEnd);
        }
      }
      // next_element() has already closed the array here, so end_fixed_array() must not follow.
      return true;
    }
    if (!fields[i].read(source, out)) return false;
  }
  return source.end_fixed_array();
}

}  // namespace

bool read_record(JsonSource& source, std::string_view name, std::span<const FieldDescriptor> fields, void* out) {
  JsonKind kind{};
  if (!source.peek(kind)) return false;
  switch (kind) {
    case JsonKind::Object: return read_object_form(source, fields, out);
    case JsonKind::Array: return read_array_form(source, name, fields, out);
    default: return source.fail_invalid_type(fmt::format("struct {}", name));
  }
}

void write_record_fields(JsonWriter& writer, std::span<const FieldDescriptor> fields, const void* record) {
  for (const FieldDescriptor& field : fields) {
    if (field.left_out && field.left_out(record)) continue;
    writer.key(field.key);
    field.write(writer, record);
  }
}

}  // namespace tamber::json_detail
