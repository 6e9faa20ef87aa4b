// The child processes of the test process, as the kernel lists them.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <fstream>
#include <vector>

namespace ostrel::test {

/// The child processes of this process, from every thread's list in /proc.
inline std::vector<pid_t> children() {
    std::vector<pid_t> out;
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
        std::ifstream in(task.path() / "children");
        pid_t pid = 0;
        while (in >> pid) {
            out.push_back(pid);
        }
    }
    return out;
}

}  // namespace ostrel::test
