// Runs a piece of a test in a child process with a deadline, so that a call that blocks or crashes fails its
// test within seconds instead of hanging or killing the whole test binary.
#pragma once

#include <chrono>
#include <functional>
#include <string>

namespace ostrel::test {

/// How long `in_child` waits by default; far above what a read of a small file takes, even under a sanitizer.
inline constexpr std::chrono::milliseconds child_deadline{5000};

/// Runs `body` in a forked child and returns the text it returned. A child that does not finish within
/// `deadline` is killed and gives "<still running after {n} ms>"; one ended by a signal gives
/// "<ended by signal {n}>", one that threw gives "<exception: {what}>". Meant for a body that tests one blocking
/// or crashing call and describes its outcome as text; it must not use the test framework's assertions.
[[nodiscard]] std::string in_child(const std::function<std::string()>& body,
                                   std::chrono::milliseconds deadline = child_deadline);

}  // namespace ostrel::test
