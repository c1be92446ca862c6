/*
 * Checks one setting value by its JSON type and appends what it finds to the context, without
 * stopping the validation. Text goes to a helper for length and control characters, and a list
 * sends each element back through the same function, marked as a list element. That mark limits
 * the recursion to one level.
 */
#include "manifest/validate/widget_setting_rules.h"

#include <cmath>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "core/utf8_text.h"

namespace tamber {
namespace {

constexpr std::size_t kMaxSettingCharacters = 200;
constexpr std::size_t kMaxSettingListEntries = 24;

void check_setting_text(ValidationContext& context, const std::string& field, const std::string& text) {
  // Counts characters, not bytes: 200 letters "é" take 400 bytes in UTF-8 and still pass.
  if (count_scalar_values(text) > kMaxSettingCharacters) {
    context.error(field, "setting_too_long", "A widget setting may not exceed 200 characters.");
  }
  // Unlike free texts of the manifest, a setting refuses tabs and line feeds too.
  for (char c : text) {
    // Without the cast, a signed char would make UTF-8 bytes negative (0xC3 becomes -61) and
    // refuse every accented letter.
    if (static_cast<unsigned char>(c) < 0x20) {
      context.error(field, "setting_control_character", "A widget setting contains a control character.");
      // One such error per text is enough, though an overlong text can carry both errors.
      return;
    }
  }
}

}  // namespace

void check_widget_setting(ValidationContext& context, const std::string& field, const nlohmann::json& value,
                          SettingPlace place) {
  switch (value.type()) {
    case nlohmann::json::value_t::boolean:
    case nlohmann::json::value_t::number_integer:
    case nlohmann::json::value_t::number_unsigned:
      return;
    case nlohmann::json::value_t::number_float:
      if (!std::isfinite(value.get<double>())) {
        context.error(field, "setting_not_finite", "A widget setting must be a finite number.");
      }
      return;
    case nlohmann::json::value_t::string:
      check_setting_text(context, field, value.get_ref<const std::string&>());
      return;
    case nlohmann::json::value_t::array:
      if (place == SettingPlace::ListElement) {
        context.error(field, "setting_nested_array", "A widget setting may not contain nested lists.");
        return;
      }
      // No return here: a list of 25 gets this error and its elements are still checked.
      if (value.size() > kMaxSettingListEntries) {
        context.error(field, "setting_list_too_long", "A widget setting list may hold at most 24 entries.");
      }
      for (std::size_t i = 0; i < value.size(); ++i) {
        check_widget_setting(context, fmt::format("{}[{}]", field, i), value[i], SettingPlace::ListElement);
      }
      return;
    // Null and objects end here.
    default:
      context.error(field, "setting_unsupported_type",
                    "A widget setting must be text, a number, true/false, or a list of those.");
      return;
  }
}

}  // namespace tamber
