// Ending a command coroutine with an error, as a named result of the coroutine's own result type.
#pragma once

#include "trelm_quorvix/error.hpp"

#include <tl/expected.hpp>

#include <utility>

// A converting `co_return` (such as `co_return tl::unexpected(e);` in a coroutine returning `error::Result<T>`)
// is sound with this project's compiler and awaitables, in every layer: these macros are the commands' one short
// way to end with an error, not a work-around, and a converting `co_return` elsewhere needs no change.
//
// What g++ 12.2 (Debian 12.2.0-14+deb12u1) does miscompile, at -O0 and -O2, with and without the sanitizers: a
// coroutine that awaits a temporary inside the condition of an `if`, `while` or `switch`
// (`if (!co_await f()) ...`) and declares no local variable anywhere in its body. The compiler keeps the
// condition in a hidden variable that it leaves out of the frame's size, so the frame is one slot too small and
// its resume index lies past its end: resuming the coroutine jumps anywhere (SIGILL on `ud2`, SIGSEGV, or a
// wrong result). What the branch returns does not matter, nor whether the coroutine is a template, a member or
// a free function; one declared local anywhere in the body, or the awaited value in a named local first
// (`const bool sent = co_await f(); if (!sent)`), makes it sound. Inside the program Asio's recycling frame
// allocator hides the overrun from AddressSanitizer; with a plain allocator it shows as a heap-buffer-overflow
// of the frame. This is what once broke the reply reader, and what was first taken for a fault of the converting
// `co_return` beside it. The sources never await inside a condition: the unit test
// coroutines.await_outside_conditions (cmake/check_await_in_conditions.py) fails where one does.
//
// Checked with small programs on that compiler, Boost 1.81 awaitables and tl::expected from libexpected-dev,
// counting every construction and destruction: `co_return tl::unexpected(...)` of a temporary, of a moved local,
// of a braced aggregate converted by a template constructor (as the error kinds are), of the moved error of
// another result awaited just before, and of a `co_await` inside the operand; a value converted to the result
// type, a braced aggregate, an initializer list, a conditional operator, a `co_return` inside a try block;
// error types int, std::string, a class with a non-trivial destructor and a variant of aggregates; member
// function templates with constraints as well as free functions; and the API client's own coroutines written
// back in the converting form, under the sanitizers and at -O2. None misbehaved: Asio's promise takes the
// operand as a forwarding reference and builds the result in place. The forms the sources use stay under watch
// in tests/commands/coroutine_error_test.cpp, which the sanitizer build runs too.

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
