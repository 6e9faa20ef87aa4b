// Ending a command coroutine with an error, as a named result of the coroutine's own result type.
#pragma once

#include "trelm_quorvix/error.hpp"

#include <tl/expected.hpp>

#include <utility>

// A converting `co_return` (such as `co_return tl::unexpected(e);` in a coroutine returning `error::Result<T>`)
// is sound with this project's compiler and awaitables, in every layer: these macros are the commands' one short
// way to end with an error, not a work-around, and a converting `co_return` elsewhere needs no change.
//
// Checked with small programs on g++ 12.2.0 (Debian 12.2.0-14+deb12u1), Boost 1.81 awaitables and tl::expected
// from libexpected-dev, at -O0 and -O2, each with and without -fsanitize=address,undefined, counting every
// construction and destruction of the error and the value. Varied: `co_return tl::unexpected(...)` of a
// temporary, of a moved local, of a braced aggregate converted by a template constructor (as the error kinds
// are), of the moved error of another result awaited just before, and of a `co_await` inside the operand; a
// value converted to the result type, a braced aggregate, an initializer list, a conditional operator, a
// `co_return` inside a try block; error types int, std::string, a class with a non-trivial destructor and a
// variant of aggregates; with and without a local with a destructor live at the `co_return`, with and without a
// `co_await` before it; and, beside Asio's, a promise that takes its result by value, by rvalue reference and by
// const reference. No combination misbehaved: the caller got the right result and each object was destroyed
// once. Asio's promise takes the operand as a forwarding reference and builds the result in place, so no
// converted temporary outlives the `co_return` statement. The forms the sources use stay under watch in
// tests/commands/coroutine_error_test.cpp, which the sanitizer build runs too.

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
