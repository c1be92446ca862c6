// JsonCodec<T>: how one C++ type is read from a JsonSource and written to a
// JsonWriter under the reading rules. Provided here: std::string (a text),
// bool, the integer widths (u8..u64, i32, i64: no fraction or exponent, within
// range), float and double (any number; a number beyond the 32-bit range is
// refused for float), std::optional<T> (null or absent = no value),
// std::vector<T> (a list), and word lists: an enum E for which
// `json_words(std::type_identity<E>)` answers its words in index order.
// Records are added by record.h.
#pragma once

#include <concepts>
#include <cstdint>
#include <limits>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "json/source.h"
#include "json/writer.h"

namespace tamber {

template <class T, class Enable = void>
struct JsonCodec;  // no codec for this type

/// An enum that names its words: `std::span<const std::string_view> json_words(std::type_identity<E>)`.
template <class E>
concept JsonWordList = std::is_enum_v<E> && requires {
  { json_words(std::type_identity<E>{}) } -> std::convertible_to<std::span<const std::string_view>>;
};

/// The word of a value of a word list.
template <JsonWordList E>
std::string_view json_word(E value) {
  return json_words(std::type_identity<E>{})[static_cast<std::size_t>(value)];
}

namespace json_detail {
bool unsigned_from_number(JsonSource& source, const JsonNumber& number, std::uint64_t max, std::string_view name,
                          std::uint64_t& out);
bool signed_from_number(JsonSource& source, const JsonNumber& number, std::int64_t min, std::int64_t max,
                        std::string_view name, std::int64_t& out);
bool f32_from_number(JsonSource& source, const JsonNumber& number, float& out);

template <class I>
constexpr std::string_view integer_name() {
  if constexpr (std::is_same_v<I, std::uint8_t>) return "u8";
  else if constexpr (std::is_same_v<I, std::uint16_t>) return "u16";
  else if constexpr (std::is_same_v<I, std::uint32_t>) return "u32";
  else if constexpr (std::is_same_v<I, std::uint64_t>) return "u64";
  else if constexpr (std::is_same_v<I, std::int8_t>) return "i8";
  else if constexpr (std::is_same_v<I, std::int16_t>) return "i16";
  else if constexpr (std::is_same_v<I, std::int32_t>) return "i32";
  else return "i64";
}
}  // namespace json_detail

template <>
struct JsonCodec<std::string> {
  static bool read(JsonSource& source, std::string& out) { return source.read_string(out, "a string"); }
  static void write(JsonWriter& writer, const std::string& value) { writer.string(value); }
};

template <>
struct JsonCodec<bool> {
  static bool read(JsonSource& source, bool& out) { return source.read_bool(out, "a boolean"); }
  static void write(JsonWriter& writer, bool value) { writer.boolean(value); }
};

template <std::integral I>
  requires(!std::is_same_v<I, bool> && !std::is_same_v<I, char>)
struct JsonCodec<I> {
  static bool read(JsonSource& source, I& out) {
    constexpr std::string_view name = json_detail::integer_name<I>();
    JsonNumber number;
    if (!source.read_number(number, name)) return false;
    if constexpr (std::is_unsigned_v<I>) {
      std::uint64_t value = 0;
      if (!json_detail::unsigned_from_number(source, number, std::numeric_limits<I>::max(), name, value)) return false;
      out = static_cast<I>(value);
    } else {
      std::int64_t value = 0;
      if (!json_detail::signed_from_number(source, number, std::numeric_limits<I>::min(),
                                           std::numeric_limits<I>::max(), name, value))
        return false;
      out = static_cast<I>(value);
    }
    return true;
  }
  static void write(JsonWriter& writer, I value) {
    if constexpr (std::is_unsigned_v<I>) {
      writer.u64(value);
    } else {
      writer.i64(value);
    }
  }
};

template <>
struct JsonCodec<float> {
  static bool read(JsonSource& source, float& out) {
    JsonNumber number;
    if (!source.read_number(number, "f32")) return false;
    return json_detail::f32_from_number(source, number, out);
  }
  static void write(JsonWriter& writer, float value) { writer.f32(value); }
};

template <>
struct JsonCodec<double> {
  static bool read(JsonSource& source, double& out) {
    JsonNumber number;
    if (!source.read_number(number, "f64")) return false;
    out = number.d;
    return true;
  }
  static void write(JsonWriter& writer, double value) { writer.f64(value); }
};

template <class T>
struct JsonCodec<std::optional<T>> {
  static bool read(JsonSource& source, std::optional<T>& out) {
    JsonKind kind{};
    if (!source.peek(kind)) return false;
    if (kind == JsonKind::Null) {
      out.reset();
      return source.read_null();
    }
    return JsonCodec<T>::read(source, out.emplace());
  }
  static void write(JsonWriter& writer, const std::optional<T>& value) {
    if (value) {
      JsonCodec<T>::write(writer, *value);
    } else {
      writer.null();
    }
  }
};

template <class T>
struct JsonCodec<std::vector<T>> {
  static bool read(JsonSource& source, std::vector<T>& out) {
    out.clear();
    if (!source.begin_array("a sequence")) return false;
    for (;;) {
      bool present = false;
      if (!source.next_element(present)) return false;
      if (!present) return true;
      if (!JsonCodec<T>::read(source, out.emplace_back())) return false;
    }
  }
  static void write(JsonWriter& writer, const std::vector<T>& value) {
    writer.begin_array();
    for (const T& item : value) JsonCodec<T>::write(writer, item);
    writer.end_array();
  }
};

template <JsonWordList E>
struct JsonCodec<E> {
  static bool read(JsonSource& source, E& out) {
    std::size_t index = 0;
    if (!source.read_word(json_words(std::type_identity<E>{}), index)) return false;
    out = static_cast<E>(index);
    return true;
  }
  static void write(JsonWriter& writer, E value) { writer.string(json_word(value)); }
};

/// Writes any value with a codec as one JSON document.
template <class T>
std::string write_json_text(const T& value, JsonStyle style = JsonStyle::Compact) {
  std::string out;
  out.reserve(128);
  JsonWriter writer(out, style);
  JsonCodec<T>::write(writer, value);
  return out;
}

}  // namespace tamber
