/*
 * Connects nlohmann trees with the typed readers, the text reader and the writer. A typed read
 * runs over a ValueSource, which keeps one pointer to the value about to be read and a stack of
 * open containers; stepping to an element or a key moves that pointer, and the scalar reads look
 * at it without moving it. Parsing fills a tree from a text source instead. Writing, comparing and
 * describing switch on the type of a node, the first two by recursion.
 */
#include "json/value.h"

#include <vector>

#include <fmt/format.h>

#include "json/descriptions.h"
#include "json/detail/text_source.h"

namespace tamber {
namespace {

using Json = nlohmann::json;

// Walks an already-parsed tree. The tree came from a parser that kept each
// name once, so a repeated key cannot arise here, and positions are unknown.
class ValueSource final : public JsonSource {
 public:
  // Holds a pointer into the caller's tree, so the tree must outlive the source and stay unchanged
  // while it is read.
  explicit ValueSource(const Json& root) : pending_(&root) {}

  bool peek(JsonKind& kind) override {
    if (failed_) return false;
    switch (pending_->type()) {
      case Json::value_t::boolean: kind = JsonKind::Boolean; break;
      case Json::value_t::number_integer:
      case Json::value_t::number_unsigned:
      case Json::value_t::number_float: kind = JsonKind::Number; break;
      case Json::value_t::string: kind = JsonKind::String; break;
      case Json::value_t::array: kind = JsonKind::Array; break;
      case Json::value_t::object: kind = JsonKind::Object; break;
      // Besides null, nlohmann's binary and discarded kinds land here too, in step with
      // describe_json_value().
      default: kind = JsonKind::Null; break;
    }
    return true;
  }

  bool fail_invalid_type(std::string_view expected) override {
    return fail(json_invalid_type(*pending_, expected), FaultPlace::Value);
  }

  // Only the first description is kept, so a caller further up may fail again without hiding the
  // cause. The place is ignored because a tree has no positions.
  bool fail(std::string description, FaultPlace) override {
    if (!failed_) {
      failed_ = true;
      fault_ = std::move(description);
    }
    return false;
  }

  bool read_null() override {
    if (failed_) return false;
    if (!pending_->is_null()) return fail_invalid_type("unit");
    return true;
  }

  bool read_bool(bool& out, std::string_view expected) override {
    if (failed_) return false;
    if (!pending_->is_boolean()) return fail_invalid_type(expected);
    out = pending_->get<bool>();
    return true;
  }

  bool read_string(std::string& out, std::string_view expected) override {
    if (failed_) return false;
    if (!pending_->is_string()) return fail_invalid_type(expected);
    out = pending_->get_ref<const std::string&>();
    return true;
  }

  // Fills `kind`, `d` and, for integers, the matching one of `u` and `i`. The rest of `out` keeps
  // what it held, so a caller must go by `kind` before using a field.
  bool read_number(JsonNumber& out, std::string_view expected) override {
    if (failed_) return false;
    switch (pending_->type()) {
      case Json::value_t::number_unsigned:
        out.kind = JsonNumber::Kind::Unsigned;
        out.u = pending_->get<std::uint64_t>();
        out.d = static_cast<double>(out.u);
        return true;
      case Json::value_t::number_integer: {
        const auto value = pending_->get<std::int64_t>();
        // A tree built in code may hold 7 as a signed integer. It is reported as Unsigned with u =
        // 7, as a parsed 7 would be, so Signed here means a value below zero.
        if (value >= 0) {
          out.kind = JsonNumber::Kind::Unsigned;
          out.u = static_cast<std::uint64_t>(value);
        } else {
          out.kind = JsonNumber::Kind::Signed;
          out.i = value;
        }
        out.d = static_cast<double>(value);
        return true;
      }
      case Json::value_t::number_float:
        out.kind = JsonNumber::Kind::Float;
        out.d = pending_->get<double>();
        return true;
      default: return fail_invalid_type(expected);
    }
  }

  // With the words "on" and "off", both the string "off" and the object {"off": null} give index
  // 1. `index` is set as soon as the word matches, before the member's value is checked, so it
  // counts only when the answer is true.
  bool read_word(std::span<const std::string_view> words, std::size_t& index) override {
    if (failed_) return false;
    const auto find = [&](const std::string& text) {
      for (std::size_t i = 0; i < words.size(); ++i) {
        if (words[i] == text) {
          index = i;
          return true;
        }
      }
      return fail(unknown_variant_description(text, words), FaultPlace::Value);
    };
    if (pending_->is_string()) return find(pending_->get_ref<const std::string&>());
    if (!pending_->is_object()) return fail_invalid_type("string or map");
    // This check must come before the first member is taken, since an empty object has none.
    if (pending_->size() != 1) return fail("invalid value: map, expected map with a single key", FaultPlace::Value);
    const auto member = pending_->items().begin();
    if (!find(member.key())) return false;
    if (!member.value().is_null()) {
      return fail(json_invalid_type(member.value(), "unit"), FaultPlace::Value);
    }
    return true;
  }

  bool begin_array(std::string_view expected) override {
    if (failed_) return false;
    if (!pending_->is_array()) return fail_invalid_type(expected);
    frames_.push_back(Frame{pending_, 0, {}});
    return true;
  }

  // Steps through the innermost open array. The frame moves past an element before that element is
  // read, so a nested container can push and pop its own frame and the parent then carries on at
  // the right place. At the end the frame is popped here, and no separate closing call is due.
  bool next_element(bool& present) override {
    if (failed_) return false;
    Frame& frame = frames_.back();
    const auto& items = frame.container->get_ref<const Json::array_t&>();
    if (frame.index < items.size()) {
      pending_ = &items[frame.index++];
      present = true;
    } else {
      frames_.pop_back();
      present = false;
    }
    return true;
  }

  // Closes the array without asking for another element. If a record with two fields meets three
  // elements, index is 2 and length is 3, so the fault says "invalid length 3".
  bool end_fixed_array() override {
    if (failed_) return false;
    // Copied, because a reference would dangle after pop_back().
    const Frame frame = frames_.back();
    frames_.pop_back();
    const std::size_t length = frame.container->size();
    if (frame.index < length) {
      return fail(fmt::format("invalid length {}, expected fewer elements in array", length), FaultPlace::Value);
    }
    return true;
  }

  bool begin_object(std::string_view expected) override {
    if (failed_) return false;
    if (!pending_->is_object()) return fail_invalid_type(expected);
    frames_.push_back(Frame{pending_, 0, pending_->get_ref<const Json::object_t&>().begin()});
    return true;
  }

  // `key` views the name stored in the tree itself. The pointer is already moved to the member's
  // value here, which is why enter_member_value() has nothing left to do.
  bool next_key(std::string_view& key, bool& present) override {
    if (failed_) return false;
    Frame& frame = frames_.back();
    if (frame.member != frame.container->get_ref<const Json::object_t&>().end()) {
      key = frame.member->first;
      pending_ = &frame.member->second;
      ++frame.member;
      present = true;
    } else {
      frames_.pop_back();
      present = false;
    }
    return true;
  }

  bool enter_member_value() override { return !failed_; }
  // The next step to an element or key replaces the pointer anyway, so an unread value needs no
  // work.
  bool skip_value() override { return !failed_; }

  bool read_tree(Json& out) override {
    if (failed_) return false;
    out = *pending_;
    return true;
  }

  JsonReadError error() const { return JsonReadError{fault_, 0, 0}; }

 private:
  // One open container and the place reached in it: `index` is the next element of an array,
  // `member` the next entry of an object. The one that does not fit the container is not used.
  struct Frame {
    const Json* container;
    std::size_t index;
    Json::object_t::const_iterator member;
  };

  // Starts at the root. After a nested container closes, this still points at that container or
  // something inside it, so next_element() or next_key() must run before another value is read.
  const Json* pending_;
  std::vector<Frame> frames_;
  bool failed_ = false;
  std::string fault_;
};

}  // namespace

JsonRead<Json> parse_json_value(std::string_view text, RepeatedKeys repeated) {
  json_detail::TextSource source(
      text, repeated == RepeatedKeys::Refuse ? json_detail::TreeKeys::RefuseRepeated : json_detail::TreeKeys::LastWins);
  Json value;
  // finish() runs only after a whole value has been read; text such as `1 2` is refused there, and
  // the tree already built is not returned.
  if (source.read_tree(value) && source.finish()) return value;
  return std::unexpected(source.error());
}

// Goes one call deeper for each nested container. The writer adds commas and indentation itself,
// so this only has to pair the begin and end calls and give a key before each member's value.
void write_json_value(JsonWriter& writer, const Json& value) {
  switch (value.type()) {
    case Json::value_t::boolean: writer.boolean(value.get<bool>()); return;
    case Json::value_t::number_integer: writer.i64(value.get<std::int64_t>()); return;
    case Json::value_t::number_unsigned: writer.u64(value.get<std::uint64_t>()); return;
    case Json::value_t::number_float: writer.f64(value.get<double>()); return;
    case Json::value_t::string: writer.string(value.get_ref<const std::string&>()); return;
    case Json::value_t::array:
      writer.begin_array();
      for (const Json& item : value.get_ref<const Json::array_t&>()) write_json_value(writer, item);
      writer.end_array();
      return;
    case Json::value_t::object:
      // std::map keeps its names in byte order, the written order.
      writer.begin_object();
      for (const auto& [name, item] : value.get_ref<const Json::object_t&>()) {
        writer.key(name);
        write_json_value(writer, item);
      }
      writer.end_object();
      return;
    default: writer.null(); return;
  }
}

std::string json_value_text(const Json& value, JsonStyle style) {
  std::string out;
  out.reserve(128);
  JsonWriter writer(out, style);
  write_json_value(writer, value);
  return out;
}

bool json_values_identical(const Json& a, const Json& b) {
  // Type tags are compared before values, so a signed 7 and an unsigned 7 count as different too.
  if (a.type() != b.type()) return false;
  switch (a.type()) {
    case Json::value_t::array: {
      const auto& x = a.get_ref<const Json::array_t&>();
      const auto& y = b.get_ref<const Json::array_t&>();
      if (x.size() != y.size()) return false;
      for (std::size_t i = 0; i < x.size(); ++i) {
        if (!json_values_identical(x[i], y[i])) return false;
      }
      return true;
    }
    case Json::value_t::object: {
      const auto& x = a.get_ref<const Json::object_t&>();
      const auto& y = b.get_ref<const Json::object_t&>();
      if (x.size() != y.size()) return false;
      // Both maps are sorted by name, so identical objects agree pair by pair; names a, b against
      // a, c fail at the second step. The size check above keeps `j` from running past its end.
      for (auto i = x.begin(), j = y.begin(); i != x.end(); ++i, ++j) {
        if (i->first != j->first || !json_values_identical(i->second, j->second)) return false;
      }
      return true;
    }
    default: return a == b;
  }
}

std::string describe_json_value(const Json& value) {
  switch (value.type()) {
    case Json::value_t::boolean: return describe_found_boolean(value.get<bool>());
    case Json::value_t::number_integer: {
      const auto number = value.get<std::int64_t>();
      // The cast is reached only from 0 up, so it loses nothing, and a signed 7 is described just
      // like an unsigned one.
      return number < 0 ? describe_found_signed(number) : describe_found_unsigned(static_cast<std::uint64_t>(number));
    }
    case Json::value_t::number_unsigned: return describe_found_unsigned(value.get<std::uint64_t>());
    case Json::value_t::number_float: return describe_found_float(value.get<double>());
    case Json::value_t::string: return describe_found_string(value.get_ref<const std::string&>());
    case Json::value_t::array: return "sequence";
    case Json::value_t::object: return "map";
    default: return "null";
  }
}

std::string json_invalid_type(const Json& value, std::string_view expected) {
  return invalid_type_description(describe_json_value(value), expected);
}

namespace json_detail {

// Needs no end-of-input check as text does, since a tree has exactly one root.
std::optional<JsonReadError> read_value_into(const Json& value, ReadInto read, void* out) {
  ValueSource source(value);
  if (read(source, out)) return std::nullopt;
  return source.error();
}

}  // namespace json_detail
}  // namespace tamber
