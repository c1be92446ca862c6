/*
 * Builds JSON text by appending to a string, working out commas and indentation from a stack of
 * open containers and one flag. Keys and values first pass through before_value(), which writes
 * the separator their place calls for; a key then sets the flag so that its value gets none. The
 * caller must pair begin and end calls and follow each key with one value.
 */
#include "json/writer.h"

#include <charconv>

#include "json/number_format.h"

namespace tamber {

void append_json_string(std::string& out, std::string_view text) {
  static constexpr char kHex[] = "0123456789abcdef";
  out.push_back('"');
  // For the text a"b the quote at i = 1 flushes `a`, moves `run` to 2 and writes the escape; the
  // append after the loop adds `b`.
  std::size_t run = 0;  // start of the bytes not yet copied
  for (std::size_t i = 0; i < text.size(); ++i) {
    // Unsigned, so that UTF-8 bytes from 0x80 up are not taken for negative numbers below 0x20 and
    // escaped.
    const auto c = static_cast<unsigned char>(text[i]);
    if (c >= 0x20 && c != '"' && c != '\\') continue;
    out.append(text.data() + run, i - run);
    run = i + 1;
    switch (c) {
      case '"': out.append("\\\""); break;
      case '\\': out.append("\\\\"); break;
      case '\b': out.append("\\b"); break;
      case '\t': out.append("\\t"); break;
      case '\n': out.append("\\n"); break;
      case '\f': out.append("\\f"); break;
      case '\r': out.append("\\r"); break;
      default:
        out.append("\\u00");
        out.push_back(kHex[c >> 4]);
        out.push_back(kHex[c & 0xF]);
    }
  }
  out.append(text.data() + run, text.size() - run);
  out.push_back('"');
}

void JsonWriter::newline_indent(std::size_t depth) {
  out_.push_back('\n');
  out_.append(depth * 2, ' ');
}

void JsonWriter::before_value() {
  if (after_key_) {
    after_key_ = false;
    return;
  }
  if (frames_.empty()) return;  // the document's one top-level value
  Frame& frame = frames_.back();
  if (frame.has_members) out_.push_back(',');
  frame.has_members = true;
  if (style_ == JsonStyle::Pretty) newline_indent(frames_.size());
}

void JsonWriter::open(char bracket) {
  // The separator belongs to the parent container, so it must be written before the new frame is
  // pushed.
  before_value();
  out_.push_back(bracket);
  frames_.push_back(Frame{});
}

void JsonWriter::close(char bracket) {
  // Read before the pop discards it. An empty container closes on the same line even in pretty
  // style, while a filled one puts its bracket at the parent's indentation.
  const bool had_members = frames_.back().has_members;
  frames_.pop_back();
  if (had_members && style_ == JsonStyle::Pretty) newline_indent(frames_.size());
  out_.push_back(bracket);
}

void JsonWriter::begin_object() { open('{'); }
void JsonWriter::end_object() { close('}'); }
void JsonWriter::begin_array() { open('['); }
void JsonWriter::end_array() { close(']'); }

void JsonWriter::key(std::string_view key) {
  before_value();
  append_json_string(out_, key);
  out_.append(style_ == JsonStyle::Pretty ? ": " : ":");
  after_key_ = true;
}

void JsonWriter::string(std::string_view text) {
  before_value();
  append_json_string(out_, text);
}

void JsonWriter::boolean(bool value) {
  before_value();
  out_.append(value ? "true" : "false");
}

void JsonWriter::null() {
  before_value();
  out_.append("null");
}

void JsonWriter::u64(std::uint64_t value) {
  before_value();
  // The largest value has 20 digits, so to_chars() cannot run out of room and its error code needs
  // no check.
  char digits[24];
  const auto r = std::to_chars(digits, digits + sizeof digits, value);
  out_.append(digits, r.ptr);
}

void JsonWriter::i64(std::int64_t value) {
  before_value();
  char digits[24];
  const auto r = std::to_chars(digits, digits + sizeof digits, value);
  out_.append(digits, r.ptr);
}

void JsonWriter::f32(float value) {
  before_value();
  append_json_f32(out_, value);
}

void JsonWriter::f64(double value) {
  before_value();
  append_json_f64(out_, value);
}

// A missing text still writes its key, with null as the value, unlike a record field that is left
// out when absent.
void JsonWriter::member(std::string_view name, const std::optional<std::string>& text) {
  key(name);
  if (text) {
    string(*text);
  } else {
    null();
  }
}

}  // namespace tamber
