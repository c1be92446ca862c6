// BoxedJson and BoxedJsonObject: a free-form JSON value that a record holds
// unchanged (such as a widget's settings), kept behind a pointer so that the
// record's header needs only nlohmann/json_fwd.hpp. Include json/value.h to
// look inside. Both compare by value and copy deeply.
//   - BoxedJson reads any JSON value, null included.
//   - BoxedJsonObject reads a JSON object only ("invalid type: {found},
//     expected a map" otherwise) and starts empty; a name repeated inside it
//     keeps its last value. Written back, names come in ascending byte order.
#pragma once

#include <memory>

#include <nlohmann/json_fwd.hpp>

#include "json/codec.h"

namespace tamber {

class BoxedJson {
 public:
  BoxedJson();  // null
  explicit BoxedJson(nlohmann::json value);
  BoxedJson(const BoxedJson& other);
  BoxedJson(BoxedJson&& other) noexcept;
  BoxedJson& operator=(const BoxedJson& other);
  BoxedJson& operator=(BoxedJson&& other) noexcept;
  ~BoxedJson();

  const nlohmann::json& get() const { return *value_; }
  nlohmann::json& get() { return *value_; }

  friend bool operator==(const BoxedJson& a, const BoxedJson& b);

 protected:
  std::unique_ptr<nlohmann::json> value_;  // never null, also after a move
};

class BoxedJsonObject : public BoxedJson {
 public:
  BoxedJsonObject();  // {}
  /// `value` must be an object.
  explicit BoxedJsonObject(nlohmann::json value);
};

template <>
struct JsonCodec<BoxedJson> {
  static bool read(JsonSource& source, BoxedJson& out);
  static void write(JsonWriter& writer, const BoxedJson& value);
};

template <>
struct JsonCodec<BoxedJsonObject> {
  static bool read(JsonSource& source, BoxedJsonObject& out);
  static void write(JsonWriter& writer, const BoxedJsonObject& value);
};

}  // namespace tamber
