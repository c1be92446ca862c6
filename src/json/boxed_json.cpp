/*
 * Holds a JSON value behind a pointer that is never null, and reads and writes it as a whole tree.
 * The object variant differs in its starting value and in refusing other kinds when read.
 */
#include "json/boxed_json.h"

#include <nlohmann/json.hpp>

#include "json/value.h"

namespace tamber {

BoxedJson::BoxedJson() : value_(std::make_unique<nlohmann::json>()) {}
BoxedJson::BoxedJson(nlohmann::json value) : value_(std::make_unique<nlohmann::json>(std::move(value))) {}
BoxedJson::BoxedJson(const BoxedJson& other) : value_(std::make_unique<nlohmann::json>(*other.value_)) {}
// A fresh null value is allocated and swapped in, so the source is left holding JSON null and its
// get() still works.
BoxedJson::BoxedJson(BoxedJson&& other) noexcept : value_(std::make_unique<nlohmann::json>()) {
  value_.swap(other.value_);
}
// Assigns into the existing node, so the pointer stays the same.
BoxedJson& BoxedJson::operator=(const BoxedJson& other) {
  *value_ = *other.value_;
  return *this;
}
// Swapping leaves this object's former value in the source.
BoxedJson& BoxedJson::operator=(BoxedJson&& other) noexcept {
  value_.swap(other.value_);
  return *this;
}
// Defaulted here because destroying the value needs the complete type, which the header only
// forward-declares.
BoxedJson::~BoxedJson() = default;

bool operator==(const BoxedJson& a, const BoxedJson& b) { return json_values_identical(*a.value_, *b.value_); }

BoxedJsonObject::BoxedJsonObject() : BoxedJson(nlohmann::json::object()) {}
BoxedJsonObject::BoxedJsonObject(nlohmann::json value) : BoxedJson(std::move(value)) {}

bool JsonCodec<BoxedJson>::read(JsonSource& source, BoxedJson& out) { return source.read_tree(out.get()); }

void JsonCodec<BoxedJson>::write(JsonWriter& writer, const BoxedJson& value) { write_json_value(writer, value.get()); }

bool JsonCodec<BoxedJsonObject>::read(JsonSource& source, BoxedJsonObject& out) {
  JsonKind kind{};
  // The kind is checked before anything is read, so a list or a text leaves `out` as it was.
  if (!source.peek(kind)) return false;
  if (kind != JsonKind::Object) return source.fail_invalid_type("a map");
  return source.read_tree(out.get());
}

void JsonCodec<BoxedJsonObject>::write(JsonWriter& writer, const BoxedJsonObject& value) {
  write_json_value(writer, value.get());
}

}  // namespace tamber
