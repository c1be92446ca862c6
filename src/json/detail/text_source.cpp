/*
 * Parses JSON in place with one cursor, p_, that only moves forward. The value readers peek first,
 * which skips white space and records value_start_, and then parse from p_ or report the kind they
 * met. A container is opened, then stepped with next_element or next_key until present is false;
 * after each key, enter_member_value must run before the value is read. The first fault is kept in
 * failed_, fault_ and fault_offset_, and error() later turns the offset into a position. The text
 * is not copied, so it must outlive the source.
 */
#include "json/detail/text_source.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>

#include <nlohmann/json.hpp>

#include "core/utf8_text.h"
#include "json/descriptions.h"

namespace tamber::json_detail {
namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// Whether any of the eight bytes of `word` needs more than copying inside a
// text: a control character, a quotation mark, a backslash or a byte of a
// multi-byte sequence. Exact for the word as a whole (the usual tests for a
// zero byte and for a byte below a bound).
bool has_special_byte(std::uint64_t word) {
  // Each test raises the high bit of a byte that matches. A borrow can also mark a byte above a
  // true match, but never arises without one, so only the answer for the whole word may be used,
  // not the position of a bit.
  constexpr std::uint64_t kOnes = 0x0101010101010101ULL;
  constexpr std::uint64_t kHighBits = 0x8080808080808080ULL;
  const auto has_zero = [](std::uint64_t v) { return (v - kOnes) & ~v & kHighBits; };
  const std::uint64_t control = (word - kOnes * 0x20) & ~word & kHighBits;
  // The exclusive or turns a byte equal to the sought character into zero, so the zero test finds
  // it.
  return (control | has_zero(word ^ (kOnes * '"')) | has_zero(word ^ (kOnes * '\\')) | (word & kHighBits)) != 0;
}

int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Whether a number that std::from_chars found out of range is too large (as
// opposed to too small, which reads as zero): the power of ten of its first
// significant digit decides, and the two limits lie hundreds of powers apart.
bool overflows(std::string_view text) {
  std::size_t i = text.starts_with('-') ? 1 : 0;
  std::int64_t integer_digits = 0;
  std::int64_t fraction_digits = 0;
  std::int64_t first_in_integer = -1;  // index of the first significant digit
  std::int64_t first_in_fraction = -1;
  bool in_fraction = false;
  for (; i < text.size() && text[i] != 'e' && text[i] != 'E'; ++i) {
    if (text[i] == '.') {
      in_fraction = true;
    } else if (!in_fraction) {
      // Leading zeros count as digits but not as significant ones: in 0012 the first significant
      // index is 2 of 4 digits, which gives power 4 - 1 - 2 = 1.
      if (first_in_integer < 0 && text[i] != '0') first_in_integer = integer_digits;
      ++integer_digits;
    } else {
      if (first_in_integer < 0 && first_in_fraction < 0 && text[i] != '0') first_in_fraction = fraction_digits;
      ++fraction_digits;
    }
  }
  std::int64_t power = 0;
  if (first_in_integer >= 0) {
    power = integer_digits - 1 - first_in_integer;
  } else if (first_in_fraction >= 0) {
    // For 0.00123 two zeros precede the first significant digit, so the power is -2 - 1 = -3; with
    // e400 behind it the sum is 397 and the number is too large.
    power = -first_in_fraction - 1;
  } else {
    return false;  // zero
  }
  std::int64_t exponent = 0;
  if (i < text.size()) {
    ++i;
    bool negative = false;
    // Reading text[i] needs no bound check because parse_number has already required a digit after
    // the exponent mark and its sign.
    if (text[i] == '+' || text[i] == '-') negative = text[i++] == '-';
    for (; i < text.size(); ++i) {
      // Digits are ignored once the exponent reaches a million, so a very long exponent cannot
      // overflow the integer and its sign still decides the result.
      if (exponent < 1000000) exponent = exponent * 10 + (text[i] - '0');
    }
    if (negative) exponent = -exponent;
  }
  return power + exponent > 0;
}

}  // namespace

// Keeps the first fault only, since later ones would be consequences of it. The result is always
// false, which lets callers report and leave in one statement.
bool TextSource::fail_at(std::string_view description, const char* where) {
  if (!failed_) {
    failed_ = true;
    fault_.assign(description);
    fault_offset_ = offset(where);
  }
  return false;
}

bool TextSource::fail(std::string description, FaultPlace place) {
  // A fault about a value points at its start, any other at the closing bracket of the container
  // that ended last. Before either has been recorded the pointer is null and the cursor serves
  // instead.
  const char* where = place == FaultPlace::Value ? value_start_ : record_end_;
  return fail_at(description, where ? where : p_);
}

JsonReadError TextSource::error() const {
  JsonReadError error;
  error.description = fault_;
  std::uint64_t line = 1;
  std::size_t line_start = 0;
  for (std::size_t i = 0; i < fault_offset_; ++i) {
    if (begin_[i] == '\n') {
      ++line;
      line_start = i + 1;
    }
  }
  error.line = line;
  error.column = fault_offset_ - line_start + 1;
  return error;
}

void TextSource::skip_white_space() {
  while (p_ < end_ && (*p_ == ' ' || *p_ == '\n' || *p_ == '\t' || *p_ == '\r')) ++p_;
}

// Consumes white space only, so it can be repeated before a value is read. The first byte alone
// decides the kind: "nope" counts as Null here and fails later in parse_literal.
bool TextSource::peek(JsonKind& kind) {
  if (failed_) return false;
  skip_white_space();
  if (p_ == end_) return fail_at("EOF while parsing a value", p_);
  value_start_ = p_;
  switch (*p_) {
    case 'n': kind = JsonKind::Null; return true;
    case 't':
    case 'f': kind = JsonKind::Boolean; return true;
    case '"': kind = JsonKind::String; return true;
    case '[': kind = JsonKind::Array; return true;
    case '{': kind = JsonKind::Object; return true;
    default:
      if (*p_ == '-' || is_digit(*p_)) {
        kind = JsonKind::Number;
        return true;
      }
      return fail_at("expected value", p_);
  }
}

// Compares byte by byte so that the fault lands on the first wrong one: "nul]" fails at the
// bracket. What follows the word is left to the next step of the reader.
bool TextSource::parse_literal(std::string_view word) {
  for (const char c : word) {
    if (p_ == end_) return fail_at("EOF while parsing a value", p_);
    if (*p_ != c) return fail_at("expected ident", p_);
    ++p_;
  }
  return true;
}

// Reads a scalar to its end, so a malformed one reports its own syntax fault instead of a wrong
// type. Arrays and objects are only named, and the cursor stays on their bracket.
bool TextSource::describe_next(std::string& found) {
  JsonKind kind{};
  if (!peek(kind)) return false;
  switch (kind) {
    case JsonKind::Null:
      found = "null";
      return parse_literal("null");
    case JsonKind::Boolean: {
      const bool value = *p_ == 't';
      found = describe_found_boolean(value);
      return parse_literal(value ? "true" : "false");
    }
    case JsonKind::Number: {
      JsonNumber number;
      if (!parse_number(number, NumberUse::Value)) return false;
      switch (number.kind) {
        case JsonNumber::Kind::Unsigned: found = describe_found_unsigned(number.u); break;
        case JsonNumber::Kind::Signed: found = describe_found_signed(number.i); break;
        // Neither 64-bit field can hold this value, so its digits are quoted from the source.
        case JsonNumber::Kind::BigInteger: found = "integer `" + std::string(number.text) + "`"; break;
        case JsonNumber::Kind::Float: found = describe_found_float(number.d); break;
      }
      return true;
    }
    case JsonKind::String: {
      std::string_view text;
      if (!parse_string(text)) return false;
      found = describe_found_string(text);
      return true;
    }
    case JsonKind::Array: found = "sequence"; return true;
    case JsonKind::Object: found = "map"; return true;
  }
  return true;
}

bool TextSource::fail_invalid_type(std::string_view expected) {
  std::string found;
  if (!describe_next(found)) return false;
  // Describing a scalar has moved p_ past it, while value_start_ still marks its beginning.
  return fail_at(invalid_type_description(found, expected), value_start_);
}

bool TextSource::read_null() {
  JsonKind kind{};
  if (!peek(kind)) return false;
  if (kind != JsonKind::Null) return fail_invalid_type("unit");
  return parse_literal("null");
}

bool TextSource::read_bool(bool& out, std::string_view expected) {
  JsonKind kind{};
  if (!peek(kind)) return false;
  if (kind != JsonKind::Boolean) return fail_invalid_type(expected);
  // The first letter settles the value before the rest is checked, so out is written even if the
  // literal then proves malformed.
  out = *p_ == 't';
  return parse_literal(out ? "true" : "false");
}

bool TextSource::read_string(std::string& out, std::string_view expected) {
  JsonKind kind{};
  if (!peek(kind)) return false;
  if (kind != JsonKind::String) return fail_invalid_type(expected);
  std::string_view text;
  if (!parse_string(text)) return false;
  // The copy is needed because the view may point into scratch_, which the next text with an
  // escape overwrites.
  out.assign(text);
  return true;
}

bool TextSource::read_number(JsonNumber& out, std::string_view expected) {
  JsonKind kind{};
  if (!peek(kind)) return false;
  if (kind != JsonKind::Number) return fail_invalid_type(expected);
  return parse_number(out, NumberUse::Value);
}

// Expects p_ on a minus sign or a digit, as peek has established. The grammar is checked first and
// the conversion follows, so from_chars only sees well-formed text.
bool TextSource::parse_number(JsonNumber& out, NumberUse use) {
  const char* start = p_;
  const bool negative = *p_ == '-';
  if (negative) ++p_;
  if (p_ == end_) return fail_at("EOF while parsing a value", p_);
  if (*p_ == '0') {
    ++p_;
    // A leading zero must stand alone: 01 fails at the 1, while 0, 0.5 and 0e1 go on.
    if (p_ < end_ && is_digit(*p_)) return fail_at("invalid number", p_);
  } else if (is_digit(*p_)) {
    while (p_ < end_ && is_digit(*p_)) ++p_;
  } else {
    return fail_at("invalid number", p_);
  }
  const char* integer_end = p_;
  bool whole = true;
  if (p_ < end_ && *p_ == '.') {
    whole = false;
    ++p_;
    if (p_ == end_) return fail_at("EOF while parsing a value", p_);
    if (!is_digit(*p_)) return fail_at("invalid number", p_);
    while (p_ < end_ && is_digit(*p_)) ++p_;
  }
  if (p_ < end_ && (*p_ == 'e' || *p_ == 'E')) {
    whole = false;
    ++p_;
    if (p_ < end_ && (*p_ == '+' || *p_ == '-')) ++p_;
    if (p_ == end_) return fail_at("EOF while parsing a value", p_);
    if (!is_digit(*p_)) return fail_at("invalid number", p_);
    while (p_ < end_ && is_digit(*p_)) ++p_;
  }
  // Skipping ends after the grammar check: out stays untouched, and a number such as 1e999 passes
  // here although reading it as a value is a range fault.
  if (use == NumberUse::Skip) return true;

  out.text = std::string_view(start, static_cast<std::size_t>(p_ - start));
  if (whole) {
    // The digits are converted without their sign, so one unsigned parse covers both the unsigned
    // and the signed range.
    const char* digits = start + (negative ? 1 : 0);
    std::uint64_t magnitude = 0;
    const auto parsed = std::from_chars(digits, integer_end, magnitude);
    if (parsed.ec == std::errc{}) {
      if (!negative) {
        out.kind = JsonNumber::Kind::Unsigned;
        out.u = magnitude;
        out.d = static_cast<double>(magnitude);
        return true;
      }
      // The integer -0 is stored as unsigned 0, and only the floating-point field keeps its sign.
      if (magnitude == 0) {
        out.kind = JsonNumber::Kind::Unsigned;
        out.u = 0;
        out.d = -0.0;
        return true;
      }
      // The bound is 2^63, one more than the largest positive signed value, because the smallest
      // signed value has that magnitude.
      if (magnitude <= static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()) + 1) {
        out.kind = JsonNumber::Kind::Signed;
        // Negating in unsigned arithmetic wraps instead of overflowing, so 2^63 converts to the
        // smallest 64-bit integer.
        out.i = static_cast<std::int64_t>(0 - magnitude);
        out.d = -static_cast<double>(magnitude);
        return true;
      }
    }
    // Reached by whole numbers above 18446744073709551615 or below -9223372036854775808. They keep
    // their text, and the conversion below adds the nearest double.
    out.kind = JsonNumber::Kind::BigInteger;
  } else {
    out.kind = JsonNumber::Kind::Float;
  }
  const auto parsed = std::from_chars(start, p_, out.d);
  // from_chars reports too large and too small with the same code and leaves out.d unset. Hence
  // 1e400 is refused, whereas 1e-400 becomes zero with the sign of the text.
  if (parsed.ec == std::errc::result_out_of_range) {
    if (overflows(out.text)) return fail_at("number out of range", start);
    out.d = negative ? -0.0 : 0.0;
  }
  return true;
}

// The lead byte fixes how many bytes follow and which range the first of them may have. p_ moves
// only after the whole sequence has passed.
bool TextSource::validate_utf8_sequence() {
  const auto lead = static_cast<unsigned char>(*p_);
  int continuation = 0;
  unsigned char low = 0x80;
  unsigned char high = 0xBF;
  if (lead >= 0xC2 && lead <= 0xDF) {
    continuation = 1;
  } else if (lead == 0xE0) {
    continuation = 2;
    // Smaller second bytes after 0xE0 would encode in three bytes what fits in two; the bound 0x90
    // after 0xF0 does the same for four bytes.
    low = 0xA0;
  } else if ((lead >= 0xE1 && lead <= 0xEC) || lead == 0xEE || lead == 0xEF) {
    continuation = 2;
  } else if (lead == 0xED) {
    continuation = 2;
    high = 0x9F;  // no UTF-16 surrogates
  } else if (lead == 0xF0) {
    continuation = 3;
    low = 0x90;
  } else if (lead >= 0xF1 && lead <= 0xF3) {
    continuation = 3;
  } else if (lead == 0xF4) {
    continuation = 3;
    high = 0x8F;  // nothing beyond U+10FFFF
  } else {
    // Covers stray continuation bytes, the leads 0xC0 and 0xC1, which could only start overlong
    // forms, and everything from 0xF5 up.
    return fail_at("invalid unicode code point", p_);
  }
  const char* at = p_ + 1;
  for (int k = 0; k < continuation; ++k, ++at) {
    if (at == end_) return fail_at("EOF while parsing a string", at);
    const auto c = static_cast<unsigned char>(*at);
    if (c < low || c > high) return fail_at("invalid unicode code point", at);
    // Only the first continuation byte has a narrowed range, so the full one is restored for the
    // others.
    low = 0x80;
    high = 0xBF;
  }
  p_ = at;
  return true;
}

// Takes exactly four digits of either case: 00e9 builds up as 0, 0, 14 and 14 * 16 + 9 = 233. A
// shorter escape fails at the first byte that is no hex digit.
bool TextSource::parse_hex4(std::uint32_t& out) {
  out = 0;
  for (int k = 0; k < 4; ++k) {
    if (p_ == end_) return fail_at("EOF while parsing a string", p_);
    const int digit = hex_value(*p_);
    if (digit < 0) return fail_at("invalid escape", p_);
    out = out * 16 + static_cast<std::uint32_t>(digit);
    ++p_;
  }
  return true;
}

bool TextSource::parse_escape(std::string& buffer) {
  // p_ is just past the backslash.
  if (p_ == end_) return fail_at("EOF while parsing a string", p_);
  const char c = *p_++;
  switch (c) {
    case '"': buffer.push_back('"'); return true;
    case '\\': buffer.push_back('\\'); return true;
    case '/': buffer.push_back('/'); return true;
    case 'b': buffer.push_back('\b'); return true;
    case 'f': buffer.push_back('\f'); return true;
    case 'n': buffer.push_back('\n'); return true;
    case 'r': buffer.push_back('\r'); return true;
    case 't': buffer.push_back('\t'); return true;
    case 'u': break;
    // The character has already been consumed, so the fault steps back to it.
    default: return fail_at("invalid escape", p_ - 1);
  }
  std::uint32_t unit = 0;
  if (!parse_hex4(unit)) return false;
  // The second half of a surrogate pair may not come first. The fault is placed after the four
  // digits.
  if (unit >= 0xDC00 && unit <= 0xDFFF) return fail_at("lone leading surrogate in hex escape", p_);
  if (unit >= 0xD800 && unit <= 0xDBFF) {
    if (p_ == end_) return fail_at("EOF while parsing a string", p_);
    if (*p_ != '\\') return fail_at("unexpected end of hex escape", p_);
    ++p_;
    if (p_ == end_) return fail_at("EOF while parsing a string", p_);
    if (*p_ != 'u') return fail_at("unexpected end of hex escape", p_);
    ++p_;
    std::uint32_t second = 0;
    if (!parse_hex4(second)) return false;
    if (second < 0xDC00 || second > 0xDFFF) return fail_at("lone leading surrogate in hex escape", p_);
    unit = 0x10000 + ((unit - 0xD800) << 10) + (second - 0xDC00);
  }
  append_utf8(buffer, static_cast<char32_t>(unit));
  return true;
}

// Expects p_ on the opening quotation mark. Without escapes the result is a view of the source
// text; otherwise it views scratch_ and holds only until the next text with an escape is parsed.
bool TextSource::parse_string(std::string_view& out) {
  ++p_;  // the opening quotation mark
  // Marks the start of the bytes not yet copied. For a\nb the first escape copies "a" and adds the
  // line break, run then restarts at "b", and the closing quotation mark copies the rest.
  const char* run = p_;
  bool escaped = false;
  for (;;) {
    // Plain ASCII needs no work beyond the search for the next special byte,
    // made eight bytes at a time: stored manifests run to megabytes.
    while (end_ - p_ >= 8) {
      std::uint64_t word = 0;
      // Copying the bytes allows any alignment of p_, which a direct 64-bit read would not.
      std::memcpy(&word, p_, sizeof word);
      if (has_special_byte(word)) break;
      p_ += 8;
    }
    // Finds the exact special byte inside the word that stopped the fast loop, and also handles
    // the last bytes when fewer than eight remain.
    while (p_ < end_) {
      const auto c = static_cast<unsigned char>(*p_);
      if (c < 0x20 || c == '"' || c == '\\' || c >= 0x80) break;
      ++p_;
    }
    if (p_ == end_) return fail_at("EOF while parsing a string", p_);
    const auto c = static_cast<unsigned char>(*p_);
    if (c == '"') {
      if (escaped) {
        scratch_.append(run, p_);
        out = scratch_;
      } else {
        out = std::string_view(run, static_cast<std::size_t>(p_ - run));
      }
      ++p_;
      return true;
    }
    if (c >= 0x80) {
      // A valid sequence stays part of the current run, so text beyond ASCII alone causes no
      // copying.
      if (!validate_utf8_sequence()) return false;
      continue;
    }
    if (c == '\\') {
      if (!escaped) {
        // Cleared at the first escape only; clearing at later ones would lose the part already
        // resolved.
        scratch_.clear();
        escaped = true;
      }
      scratch_.append(run, p_);
      ++p_;
      if (!parse_escape(scratch_)) return false;
      run = p_;
      continue;
    }
    return fail_at("control character (\\u0000-\\u001F) found while parsing a string", p_);
  }
}

// Expects p_ on the bracket that peek has just found. Every open level counts towards the limit,
// which also bounds the recursion of skip_value and read_tree.
bool TextSource::open_container() {
  ++p_;
  // The check comes before first_ is indexed, so the index never exceeds kJsonMaxDepth and stays
  // inside the bitset.
  if (++depth_ > kJsonMaxDepth) return fail_at("recursion limit exceeded", value_start_);
  first_[depth_] = true;
  return true;
}

bool TextSource::begin_array(std::string_view expected) {
  JsonKind kind{};
  if (!peek(kind)) return false;
  if (kind != JsonKind::Array) return fail_invalid_type(expected);
  return open_container();
}

// On success with present set, p_ is at the start of the item, which itself is still unchecked:
// for "[," the first step succeeds and the following peek reports the comma.
bool TextSource::step_to_next_item(const ContainerTexts& texts, bool& present) {
  if (failed_) return false;
  skip_white_space();
  if (p_ == end_) return fail_at(texts.eof, p_);
  if (*p_ == texts.close) {
    // Remembers the closing bracket as the place for faults that concern the whole container, such
    // as those fail() reports after its end.
    record_end_ = p_++;
    --depth_;
    present = false;
    return true;
  }
  // The first item takes no comma. The flag is kept per level, so closing an inner container
  // leaves the state of the outer one intact.
  if (first_[depth_]) {
    first_[depth_] = false;
  } else if (*p_ == ',') {
    ++p_;
    skip_white_space();
    if (p_ == end_) return fail_at("EOF while parsing a value", p_);
    // The closing bracket is accepted above only where no comma came before it, so [1,] is refused
    // here.
    if (*p_ == texts.close) return fail_at("trailing comma", p_);
  } else {
    return fail_at(texts.no_separator, p_);
  }
  present = true;
  return true;
}

bool TextSource::next_element(bool& present) {
  return step_to_next_item({']', "EOF while parsing a list", "expected `,` or `]`"}, present);
}

// Closes an array whose expected elements have all been read. A comma with anything but the
// bracket behind it means more than was expected and fails as trailing characters.
bool TextSource::end_fixed_array() {
  if (failed_) return false;
  skip_white_space();
  if (p_ == end_) return fail_at("EOF while parsing a list", p_);
  if (*p_ == ']') {
    record_end_ = p_++;
    --depth_;
    return true;
  }
  if (*p_ != ',') return fail_at("expected `,` or `]`", p_);
  ++p_;
  skip_white_space();
  if (p_ < end_ && *p_ == ']') return fail_at("trailing comma", p_);
  return fail_at("trailing characters", p_);
}

bool TextSource::begin_object(std::string_view expected) {
  JsonKind kind{};
  if (!peek(kind)) return false;
  if (kind != JsonKind::Object) return fail_invalid_type(expected);
  return open_container();
}

// The key may be a view of scratch_, so callers must use or copy it before reading a member value
// that could contain escapes.
bool TextSource::next_key(std::string_view& key, bool& present) {
  if (!step_to_next_item({'}', "EOF while parsing an object", "expected `,` or `}`"}, present)) return false;
  if (!present) return true;
  if (*p_ != '"') return fail_at("key must be a string", p_);
  // Until the next peek, faults about the value point at the key, which is what a repeated or
  // unknown key needs.
  value_start_ = p_;
  return parse_string(key);
}

bool TextSource::enter_member_value() {
  if (failed_) return false;
  skip_white_space();
  if (p_ == end_) return fail_at("EOF while parsing an object", p_);
  if (*p_ != ':') return fail_at("expected `:`", p_);
  ++p_;
  return true;
}

bool TextSource::read_word(std::span<const std::string_view> words, std::size_t& index) {
  // Returns the first match and leaves index alone when there is none. The fault uses
  // value_start_, so the search has to run before another peek moves it.
  const auto find = [&](std::string_view text) {
    for (std::size_t i = 0; i < words.size(); ++i) {
      if (words[i] == text) {
        index = i;
        return true;
      }
    }
    return fail_at(unknown_variant_description(text, words), value_start_);
  };
  JsonKind kind{};
  if (!peek(kind)) return false;
  if (kind == JsonKind::String) {
    std::string_view text;
    return parse_string(text) && find(text);
  }
  if (kind != JsonKind::Object) return fail_at("expected value", p_);
  // The object form {"word": null}.
  if (!open_container()) return false;
  skip_white_space();
  if (p_ == end_) return fail_at("EOF while parsing a value", p_);
  if (*p_ != '"') return fail_at("expected value", p_);
  value_start_ = p_;
  std::string_view text;
  // The order decides which fault is seen: an unknown word is reported before a missing colon.
  if (!parse_string(text) || !find(text) || !enter_member_value()) return false;
  JsonKind member{};
  if (!peek(member)) return false;
  if (member != JsonKind::Null) return fail_invalid_type("unit");
  if (!parse_literal("null")) return false;
  skip_white_space();
  if (p_ == end_) return fail_at("EOF while parsing an object", p_);
  // A comma fails here as well, so a second member is refused.
  if (*p_ != '}') return fail_at("expected value", p_);
  ++p_;
  --depth_;
  return true;
}

// Walks over a value without storing it, yet still checks the syntax of everything inside.
// Repeated keys pass, since keys are parsed but not compared.
bool TextSource::skip_value() {
  JsonKind kind{};
  if (!peek(kind)) return false;
  switch (kind) {
    case JsonKind::Null: return parse_literal("null");
    case JsonKind::Boolean: return parse_literal(*p_ == 't' ? "true" : "false");
    case JsonKind::Number: {
      JsonNumber unused;
      return parse_number(unused, NumberUse::Skip);
    }
    case JsonKind::String: {
      std::string_view unused;
      return parse_string(unused);
    }
    case JsonKind::Array: {
      if (!open_container()) return false;
      for (;;) {
        bool present = false;
        if (!next_element(present)) return false;
        if (!present) return true;
        if (!skip_value()) return false;
      }
    }
    case JsonKind::Object: {
      if (!open_container()) return false;
      for (;;) {
        bool present = false;
        std::string_view key;
        if (!next_key(key, present)) return false;
        if (!present) return true;
        if (!enter_member_value() || !skip_value()) return false;
      }
    }
  }
  return true;
}

// Builds the tree in place, one call per nested value. After a failure out may hold a partly
// filled tree, so it is usable only when the result is true.
bool TextSource::read_tree(nlohmann::json& out) {
  JsonKind kind{};
  if (!peek(kind)) return false;
  switch (kind) {
    case JsonKind::Null:
      out = nullptr;
      return parse_literal("null");
    case JsonKind::Boolean: {
      const bool value = *p_ == 't';
      out = value;
      return parse_literal(value ? "true" : "false");
    }
    case JsonKind::Number: {
      JsonNumber number;
      if (!parse_number(number, NumberUse::Value)) return false;
      switch (number.kind) {
        case JsonNumber::Kind::Unsigned: out = number.u; break;
        case JsonNumber::Kind::Signed: out = number.i; break;
        case JsonNumber::Kind::Float:
        // An integer beyond 64 bits is stored as its nearest double and may lose digits.
        case JsonNumber::Kind::BigInteger: out = number.d; break;
      }
      return true;
    }
    case JsonKind::String: {
      std::string_view text;
      if (!parse_string(text)) return false;
      out = std::string(text);
      return true;
    }
    case JsonKind::Array: {
      if (!open_container()) return false;
      out = nlohmann::json::array();
      for (;;) {
        bool present = false;
        if (!next_element(present)) return false;
        if (!present) return true;
        // A null is appended first and then overwritten through back(), so the element is read
        // straight into its slot and not moved in afterwards.
        out.push_back(nullptr);
        if (!read_tree(out.back())) return false;
      }
    }
    case JsonKind::Object: {
      if (!open_container()) return false;
      out = nlohmann::json::object();
      // Working on the underlying map lets one lookup both find or create the slot and tell
      // whether the key was new.
      auto& members = out.get_ref<nlohmann::json::object_t&>();
      for (;;) {
        bool present = false;
        std::string_view key;
        if (!next_key(key, present)) return false;
        if (!present) return true;
        // The key is copied before the value is read, which could overwrite scratch_. With
        // LastWins an existing slot is simply read into again: {"a":1,"a":2} ends with 2.
        auto [slot, inserted] = members.try_emplace(std::string(key));
        if (!inserted && tree_keys_ == TreeKeys::RefuseRepeated) {
          // value_start_ still marks the second occurrence of the key, as its value has not been
          // peeked yet.
          return fail_at("duplicate field `" + slot->first + "`", value_start_);
        }
        if (!enter_member_value() || !read_tree(slot->second)) return false;
      }
    }
  }
  return true;
}

// Must follow the complete top-level value; called earlier, it would report the unread remainder
// as trailing characters.
bool TextSource::finish() {
  if (failed_) return false;
  skip_white_space();
  if (p_ != end_) return fail_at("trailing characters", p_);
  return true;
}

}  // namespace tamber::json_detail
