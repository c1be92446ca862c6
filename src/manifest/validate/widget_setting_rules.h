// The form of a widget setting's value: text of at most 200 characters without
// control characters, a finite number, true or false, or a flat list of at
// most 24 such values.
#pragma once

#include <string>

#include <nlohmann/json_fwd.hpp>

#include "manifest/validate/validation_context.h"

namespace tamber {

/// Whether the value stands inside a list; lists may not nest.
enum class SettingPlace { Setting, ListElement };

/// Adds the value's errors at `field` (a list's elements at `field[i]`).
void check_widget_setting(ValidationContext& context, const std::string& field, const nlohmann::json& value,
                          SettingPlace place);

}  // namespace tamber
