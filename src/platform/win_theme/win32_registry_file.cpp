// The simulated registry's file: one JSON document listing every key by its
// full path, parents before children, each with its values (name, registry
// type, data as hexadecimal bytes). A missing file is an empty registry; one
// that cannot be read as such is left as it is and the registry unread (see
// SimulatedWin32); it is written whole, through a temporary file, after every
// change.
#include <unicode/uchar.h>

#include <fmt/format.h>

#include "core/read_file.h"
#include "core/utf.h"
#include "core/write_if_changed.h"
#include "json/value.h"
#include "json/writer.h"
#include "platform/win_theme/detail/simulated_registry.h"

namespace tamber::win32 {

namespace registry_detail {

std::u16string fold(std::u16string_view name) {
  std::u16string folded(name);
  for (char16_t& unit : folded) {
    if (unit < 0xD800 || unit > 0xDFFF) unit = static_cast<char16_t>(u_toupper(unit));
  }
  return folded;
}

std::vector<std::u16string_view> split_path(std::u16string_view path) {
  std::vector<std::u16string_view> parts;
  while (!path.empty()) {
    const auto cut = path.find(u'\\');
    const auto part = path.substr(0, cut);
    if (!part.empty()) parts.push_back(part);
    if (cut == std::u16string_view::npos) break;
    path.remove_prefix(cut + 1);
  }
  return parts;
}

}  // namespace registry_detail

namespace {

using registry_detail::fold;
using registry_detail::Key;
using Json = nlohmann::json;

std::string hex_of(const std::vector<std::uint8_t>& bytes) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string text;
  for (const std::uint8_t byte : bytes) {
    text.push_back(kHex[byte >> 4]);
    text.push_back(kHex[byte & 0x0F]);
  }
  return text;
}

std::optional<std::vector<std::uint8_t>> bytes_of(const std::string& hex) {
  const auto nibble = [](char c) -> int {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
  };
  if (hex.size() % 2 != 0) return std::nullopt;
  std::vector<std::uint8_t> bytes;
  for (std::size_t i = 0; i < hex.size(); i += 2) {
    const int high = nibble(hex[i]);
    const int low = nibble(hex[i + 1]);
    if (high < 0 || low < 0) return std::nullopt;
    bytes.push_back(static_cast<std::uint8_t>(high << 4 | low));
  }
  return bytes;
}

void write_key(JsonWriter& writer, const Key& key, const std::u16string& path) {
  if (!path.empty()) {
    writer.begin_object();
    writer.member("path", utf16_to_utf8(path));
    writer.key("values");
    writer.begin_array();
    for (const auto& [folded, value] : key.values) {
      writer.begin_object();
      writer.member("name", utf16_to_utf8(value.name));
      writer.member("type", value.value.type);
      writer.member("data", hex_of(value.value.data));
      writer.end_object();
    }
    writer.end_array();
    writer.end_object();
  }
  for (const auto& [folded, child] : key.subkeys) {
    write_key(writer, *child, path.empty() ? child->name : path + u"\\" + child->name);
  }
}

/// Reads the document into `root`; false when any part of it does not fit.
bool read_document(const Json& document, Key& root) {
  if (!document.is_object() || !document.contains("keys") || !document["keys"].is_array()) return false;
  for (const Json& entry : document["keys"]) {
    if (!entry.is_object() || !entry.contains("path") || !entry["path"].is_string() || !entry.contains("values") ||
        !entry["values"].is_array())
      return false;
    Key* key = &root;
    const std::u16string path = utf8_to_utf16(entry["path"].get<std::string>());
    for (const auto part : registry_detail::split_path(path)) {
      auto& slot = key->subkeys[fold(part)];
      if (!slot) {
        slot = std::make_unique<Key>();
        slot->name = std::u16string(part);
      }
      key = slot.get();
    }
    for (const Json& value : entry["values"]) {
      if (!value.is_object() || !value.contains("name") || !value["name"].is_string() || !value.contains("type") ||
          !value["type"].is_number_unsigned() || value["type"].get<std::uint64_t>() > 0xFFFFFFFFu ||
          !value.contains("data") || !value["data"].is_string())
        return false;
      auto data = bytes_of(value["data"].get<std::string>());
      if (!data) return false;
      const std::u16string name = utf8_to_utf16(value["name"].get<std::string>());
      key->values[fold(name)] = Key::NamedValue{
          name, SimulatedValue{static_cast<std::uint32_t>(value["type"].get<std::uint64_t>()), std::move(*data)}};
    }
  }
  return true;
}

}  // namespace

void SimulatedWin32::load() {
  unreadable_.reset();
  if (!file_) return;
  std::error_code ignored;
  if (std::filesystem::symlink_status(*file_, ignored).type() == std::filesystem::file_type::not_found) return;
  const auto text = read_whole_file(*file_, file_reads_);
  if (!text) {
    unreadable_ = fmt::format("could not be read whole ({})", text.error().log_detail.value_or(text.error().message));
    return;
  }
  auto document = parse_json_value(*text, RepeatedKeys::Refuse);
  if (!document) {
    unreadable_ = fmt::format("is not a registry document ({})", document.error().description);
    return;
  }
  auto loaded = std::make_unique<Key>();
  if (!read_document(*document, *loaded)) {
    unreadable_ = "does not hold a registry as Tamber keeps it";
    return;
  }
  root_ = std::move(loaded);
}

bool SimulatedWin32::readable() {
  // No key can be open while the file is unread, so a registry read now
  // replaces nothing that is in use.
  if (unreadable_) load();
  return !unreadable_;
}

std::uint32_t SimulatedWin32::save() const {
  if (!file_) return kErrorSuccess;
  std::string text;
  JsonWriter writer(text, JsonStyle::Pretty);
  writer.begin_object();
  writer.key("keys");
  writer.begin_array();
  write_key(writer, *root_, u"");
  writer.end_array();
  writer.end_object();
  text.push_back('\n');
  // Written whole, so a crash never leaves half a registry.
  const auto written = write_file_if_changed_through(*file_, text, file_sync_);
  if (written) return kErrorSuccess;
  return is_disk_full(written.error()) ? kErrorDiskFull : kErrorRegistryIoFailed;
}

}  // namespace tamber::win32
