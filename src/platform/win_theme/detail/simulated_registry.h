// The tree of the simulated registry, shared by the simulated API and the file
// that keeps it between runs.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/win_theme/win32_api_simulated.h"

namespace tamber::win32 {

struct SimulatedWin32::Key {
  struct NamedValue {
    std::u16string name;  // as first written
    SimulatedValue value;
  };
  std::u16string name;  // as created
  std::map<std::u16string, std::unique_ptr<Key>> subkeys;  // by folded name
  std::map<std::u16string, NamedValue> values;             // by folded name
};

namespace registry_detail {

using Key = SimulatedWin32::Key;

/// Windows compares registry names by the simple upper-case of each UTF-16 unit.
std::u16string fold(std::u16string_view name);
/// The non-empty parts of a backslash-separated key path.
std::vector<std::u16string_view> split_path(std::u16string_view path);

}  // namespace registry_detail
}  // namespace tamber::win32
