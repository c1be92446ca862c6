// Typed records: a record lists its fields once, as a table of
// FieldDescriptor (key, member, presence when reading, omission when
// writing), and the generic reader and writer here use that table. Reading
// follows the one set of rules for records:
//   - object form: members in any order; unknown keys skipped with their value;
//     a repeated key refused ("duplicate field `k`") before its value is read;
//     the first absent Required field in field order reported ("missing field `k`");
//   - array form: the field values in field order; the array may stop after the
//     last Required field ("invalid length N, expected struct X with M
//     elements" otherwise); more elements than fields are refused;
//   - anything else: "invalid type: {found}, expected struct X".
// Writing emits the keys in field order and leaves out what the omission rule
// says, never writing null for a missing value.
//
// Declaring a record (in the record's module):
//   // header
//   struct PackAuthor { std::string id; std::string name; std::optional<std::string> url; };
//   const JsonRecord<PackAuthor>& json_record(std::type_identity<PackAuthor>);
//   // source
//   constexpr auto kAuthorFields = json_fields<PackAuthor>({
//       json_field<&PackAuthor::id>("id", Presence::Required),
//       json_field<&PackAuthor::name>("name", Presence::Required),
//       json_field<&PackAuthor::url>("url", Presence::Optional),
//   });
//   const JsonRecord<PackAuthor>& json_record(std::type_identity<PackAuthor>) {
//     static constexpr JsonRecord<PackAuthor> record{"PackAuthor", kAuthorFields};
//     return record;
//   }
// Then read_json_text<PackAuthor>, read_json_value<PackAuthor> and
// write_json_text(author) work, and so do lists and optionals of it.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <span>
#include <string_view>
#include <type_traits>

#include "json/codec.h"

namespace tamber {

/// What reading does when a field's key is absent.
enum class Presence : std::uint8_t {
  Required,  // "missing field"; null refused
  Optional,  // no value (std::optional); null also means no value
  Default,   // the member keeps its default; null refused
};

/// When writing leaves a field out.
enum class Omit : std::uint8_t {
  Never,
  WhenAbsent,  // a std::optional without a value
  WhenEmpty,   // an empty list
};

/// One field of a record, with its member reached through type-erased functions.
struct FieldDescriptor {
  std::string_view key;
  Presence presence = Presence::Required;
  Omit omit = Omit::Never;
  bool (*read)(JsonSource& source, void* record) = nullptr;
  void (*write)(JsonWriter& writer, const void* record) = nullptr;
  bool (*left_out)(const void* record) = nullptr;  // null when always written
};

/// A FieldDescriptor known to belong to record R (see json_fields()).
template <class R>
struct JsonField {
  FieldDescriptor erased;
};

template <class R>
struct JsonRecord {
  std::string_view name;  // as descriptions name it: "struct {name}"
  std::span<const FieldDescriptor> fields;
};

/// A type whose module declares `const JsonRecord<R>& json_record(std::type_identity<R>)`.
template <class R>
concept JsonRecordType = requires {
  { json_record(std::type_identity<R>{}) } -> std::same_as<const JsonRecord<R>&>;
};

namespace json_detail {

template <class>
struct MemberOf;
template <class R, class M>
struct MemberOf<M R::*> {
  using Record = R;
  using Type = M;
};

template <class T>
inline constexpr bool kIsOptional = false;
template <class T>
inline constexpr bool kIsOptional<std::optional<T>> = true;

bool read_record(JsonSource& source, std::string_view name, std::span<const FieldDescriptor> fields, void* out);
void write_record_fields(JsonWriter& writer, std::span<const FieldDescriptor> fields, const void* record);

}  // namespace json_detail

/// The field for `Member` under `key`. Without an explicit rule, a
/// std::optional member is left out when it has no value and any other
/// member is always written.
template <auto Member>
constexpr JsonField<typename json_detail::MemberOf<decltype(Member)>::Record> json_field(
    std::string_view key, Presence presence, std::optional<Omit> omit = std::nullopt) {
  using R = typename json_detail::MemberOf<decltype(Member)>::Record;
  using M = typename json_detail::MemberOf<decltype(Member)>::Type;
  FieldDescriptor field;
  field.key = key;
  field.presence = presence;
  field.omit = omit.value_or(json_detail::kIsOptional<M> ? Omit::WhenAbsent : Omit::Never);
  field.read = [](JsonSource& source, void* record) {
    return JsonCodec<M>::read(source, static_cast<R*>(record)->*Member);
  };
  field.write = [](JsonWriter& writer, const void* record) {
    const M& value = static_cast<const R*>(record)->*Member;
    if constexpr (json_detail::kIsOptional<M>) {
      if (value) {
        JsonCodec<typename M::value_type>::write(writer, *value);
      } else {
        writer.null();
      }
    } else {
      JsonCodec<M>::write(writer, value);
    }
  };
  if (field.omit == Omit::WhenAbsent) {
    if constexpr (json_detail::kIsOptional<M>) {
      field.left_out = [](const void* record) { return !(static_cast<const R*>(record)->*Member).has_value(); };
    }
  } else if (field.omit == Omit::WhenEmpty) {
    if constexpr (requires(const M& m) { m.empty(); }) {
      field.left_out = [](const void* record) { return (static_cast<const R*>(record)->*Member).empty(); };
    }
  }
  return JsonField<R>{field};
}

/// The field table of record R; a field of another record does not compile.
template <class R, std::size_t N>
constexpr std::array<FieldDescriptor, N> json_fields(const JsonField<R> (&fields)[N]) {
  std::array<FieldDescriptor, N> out{};
  for (std::size_t i = 0; i < N; ++i) out[i] = fields[i].erased;
  return out;
}

template <JsonRecordType R>
struct JsonCodec<R> {
  static bool read(JsonSource& source, R& out) {
    const JsonRecord<R>& record = json_record(std::type_identity<R>{});
    out = R{};
    return json_detail::read_record(source, record.name, record.fields, &out);
  }
  static void write(JsonWriter& writer, const R& value) {
    writer.begin_object();
    json_detail::write_record_fields(writer, json_record(std::type_identity<R>{}).fields, &value);
    writer.end_object();
  }
};

/// Writes the members of a record into an object the caller has open, for
/// documents that extend a record with keys of their own.
template <JsonRecordType R>
void write_record_members(JsonWriter& writer, const R& value) {
  json_detail::write_record_fields(writer, json_record(std::type_identity<R>{}).fields, &value);
}

}  // namespace tamber
