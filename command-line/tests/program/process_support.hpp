// Runs a program as a child process with an explicit environment and collects its output and status.
#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace trelm_quorvix::program_test {

/// What a finished child process left.
struct ProcessResult {
    /// The exit status, or 128 + the signal number when a signal ended it.
    int status = -1;
    std::string out;
    std::string err;
};

/// Runs `program` with `args` (not counting the program itself) and exactly the environment `env`,
/// standard input from the null device, in the working directory `cwd` when it is not empty. With
/// `stdout_closed` its standard output is a pipe whose reader has already gone away; the descriptors in
/// `closed` (of 0, 1 and 2) are not open at all when it starts.
[[nodiscard]] ProcessResult run_process(const std::filesystem::path& program, const std::vector<std::string>& args,
                                        const std::map<std::string, std::string>& env,
                                        const std::filesystem::path& cwd = {}, bool stdout_closed = false,
                                        const std::vector<int>& closed = {});

/// A fresh directory under the system's temporary directory, removed with its contents on destruction.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    [[nodiscard]] const std::filesystem::path& path() const noexcept { return path_; }

private:
    std::filesystem::path path_;
};

/// The whole content of a file, or an empty text when it cannot be read.
[[nodiscard]] std::string read_file(const std::filesystem::path& path);

}  // namespace trelm_quorvix::program_test
