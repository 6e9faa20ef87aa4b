// Runs a function with standard output redirected into a temporary file, for tests of command output.
#pragma once

#include <unistd.h>

#include <cstdio>
#include <string>
#include <utility>

namespace trelm_quorvix::testing {

/// What the function wrote to standard output, and what it returned.
template <class T>
struct Captured {
    std::string out;
    T result;
};

/// Calls `function` while file descriptor 1 writes into a temporary file.
template <class F>
auto capture_stdout(F&& function) -> Captured<decltype(function())> {
    std::fflush(stdout);
    std::FILE* capture = std::tmpfile();
    const int saved = ::dup(1);
    ::dup2(::fileno(capture), 1);
    auto result = std::forward<F>(function)();
    ::dup2(saved, 1);
    ::close(saved);
    std::string text;
    std::rewind(capture);
    for (int c = std::fgetc(capture); c != EOF; c = std::fgetc(capture)) {
        text.push_back(static_cast<char>(c));
    }
    std::fclose(capture);
    return {std::move(text), std::move(result)};
}

}  // namespace trelm_quorvix::testing
