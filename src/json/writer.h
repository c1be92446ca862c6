// JsonWriter: the one JSON writer of the backend. It appends to a caller-owned
// std::string in one pass, in exactly the order the caller writes, either
// compact (no white space outside texts) or pretty (two spaces a level, a line
// feed before each member or element, empty containers as `[]` and `{}`, no
// final line break). Floats take the fixed forms of number_format.h; texts
// escape `"`, `\`, \b \t \n \f \r and other control characters as \u00xx
// and copy every other byte unchanged.
//
// Usage, one log line:
//   std::string line;
//   JsonWriter w(line);
//   w.begin_object();
//   w.member("at", at); w.member("level", "info");
//   w.end_object();
//   line.push_back('\n');
//
// Records with a descriptor are written by write_json_text() in record.h.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tamber {

enum class JsonStyle : std::uint8_t { Compact, Pretty };

class JsonWriter {
 public:
  explicit JsonWriter(std::string& out, JsonStyle style = JsonStyle::Compact) : out_(out), style_(style) {}

  JsonStyle style() const { return style_; }
  std::string& buffer() { return out_; }

  void begin_object();
  void end_object();
  void begin_array();
  void end_array();

  /// Starts a member of the open object: separator, indent, the key and the colon.
  void key(std::string_view key);

  void string(std::string_view text);
  void boolean(bool value);
  void null();
  void u64(std::uint64_t value);
  void i64(std::int64_t value);
  /// NaN and infinities are written as null.
  void f32(float value);
  void f64(double value);

  // A member: key() then the value.
  void member(std::string_view name, std::string_view text) { key(name); string(text); }
  void member(std::string_view name, const char* text) { key(name); string(text); }
  void member(std::string_view name, const std::string& text) { key(name); string(text); }
  void member(std::string_view name, bool value) { key(name); boolean(value); }
  void member(std::string_view name, std::uint64_t value) { key(name); u64(value); }
  void member(std::string_view name, std::uint32_t value) { key(name); u64(value); }
  void member(std::string_view name, std::int64_t value) { key(name); i64(value); }
  void member(std::string_view name, std::int32_t value) { key(name); i64(value); }
  void member(std::string_view name, float value) { key(name); f32(value); }
  void member(std::string_view name, double value) { key(name); f64(value); }
  /// Writes null when there is no text.
  void member(std::string_view name, const std::optional<std::string>& text);
  void null_member(std::string_view name) { key(name); null(); }

 private:
  struct Frame {
    bool has_members = false;
  };

  void before_value();
  void open(char bracket);
  void close(char bracket);
  void newline_indent(std::size_t depth);

  std::string& out_;
  JsonStyle style_;
  std::vector<Frame> frames_;
  bool after_key_ = false;
};

/// Appends `text` as a JSON string, quotation marks included.
void append_json_string(std::string& out, std::string_view text);

}  // namespace tamber
