// The White_Space property comes from ICU, like the rest of the backend's
// Unicode character data.
#include <unicode/uchar.h>

#include "core/utf8_text.h"

namespace tamber {

bool is_unicode_white_space(char32_t code_point) { return u_isUWhiteSpace(static_cast<UChar32>(code_point)) != 0; }

}  // namespace tamber
