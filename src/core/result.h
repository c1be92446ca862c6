// Result<T>: every fallible operation answers its value or an AppError.
// TRY propagates the error of a call and yields its value, so the happy path
// reads straight down.
#pragma once

#include <expected>
#include <type_traits>
#include <utility>

#include "core/app_error.h"

namespace tamber {

template <class T>
using Result = std::expected<T, AppError>;

/// The error half of a Result, for `return fail(...)`.
inline std::unexpected<AppError> fail(AppError error) { return std::unexpected(std::move(error)); }

}  // namespace tamber

// One TRY per statement, always on a call, never nested.
#define TRY(expr)                                                                     \
  __extension__({                                                                     \
    auto&& tamber_try_result_ = (expr);                                               \
    static_assert(!std::is_lvalue_reference_v<decltype(tamber_try_result_)>,          \
                  "TRY takes a call");                                                \
    if (!tamber_try_result_) [[unlikely]]                                             \
      return std::unexpected(std::move(tamber_try_result_).error());                  \
    std::move(tamber_try_result_).value();                                            \
  })

// For Result<void> calls, whose value is nothing.
#define TRY_VOID(expr)                                                                \
  do {                                                                                \
    auto&& tamber_try_result_ = (expr);                                               \
    if (!tamber_try_result_) [[unlikely]]                                             \
      return std::unexpected(std::move(tamber_try_result_).error());                  \
  } while (false)
