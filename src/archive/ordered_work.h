// Work done on several cores, consumed in order: item i is made by any worker,
// at most a window ahead of the consumer, and handed over strictly by index.
// The export compresses entries this way and writes them in walk order.
#pragma once

#include <cstddef>
#include <functional>

#include "archive/zip_writer.h"
#include "core/result.h"

namespace tamber {

/// Stops at the first failure of `make` or `consume` (in index order) and
/// answers it; items before it were consumed, none after it.
Result<void> make_and_consume_in_order(std::size_t count, const std::function<Result<DeflatedEntry>(std::size_t)>& make,
                                       const std::function<Result<void>(const DeflatedEntry&)>& consume);

}  // namespace tamber
