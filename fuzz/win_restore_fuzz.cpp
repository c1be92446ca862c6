// libFuzzer target for the reader of saved Windows theming changes: any text
// must read as a record or be refused with a reason, and a record that reads
// must write back to the same record.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "json/value.h"
#include "platform/win_theme/registry_values.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const auto record = tamber::read_win_restore_text(text);
  if (!record) return 0;
  const auto again = tamber::read_win_restore(tamber::win_restore_json(*record));
  if (!again || *again != *record) std::abort();
  return 0;
}
