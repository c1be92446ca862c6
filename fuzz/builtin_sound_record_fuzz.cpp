// libFuzzer target for the record of the built-in sounds, a JSON file of the
// data folder that anything on the machine may have changed: any bytes must
// give a record or none, never a crash or a sanitizer report.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "app/builtin_sound_record.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const tamber::BuiltinSoundRecord record = tamber::BuiltinSoundRecord::parse(text);
  (void)record.size();
  return 0;
}
