// Ending a command coroutine with an error, as a named result of the coroutine's own result type.
#pragma once

#include "trelm_quorvix/error.hpp"

#include <tl/expected.hpp>

#include <utility>

// GCC 12 miscompiles a `co_return` whose operand must be converted to the coroutine's result type (such as
// `co_return tl::unexpected(e);` in a coroutine returning `error::Result<T>`): the converted temporary is
// mishandled. So the failed result is built as a named local of exactly that type, and the local is returned.

/// Ends the calling coroutine, whose result is `error::Result<ValueType>`, with the error built from the
/// remaining arguments (an `error::Error` or anything it is made from).
#define QUORVIX_CO_RETURN_ERROR(ValueType, ...)                                                        \
    do {                                                                                               \
        ::trelm_quorvix::error::Result<ValueType> quorvix_failed_ = ::tl::unexpected(__VA_ARGS__);    \
        co_return quorvix_failed_;                                                                     \
    } while (false)

/// Ends the calling coroutine, whose result is `error::Result<ValueType>`, with the error of `result` (a named
/// `error::Result` of any value type) moved out, when it holds one; otherwise does nothing.
#define QUORVIX_CO_TRY(ValueType, result)                                     \
    do {                                                                      \
        if (!(result)) {                                                      \
            QUORVIX_CO_RETURN_ERROR(ValueType, std::move((result).error()));  \
        }                                                                     \
    } while (false)
