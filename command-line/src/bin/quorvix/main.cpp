// Process entry of quorvix. The command line, logging and commands are being built; until then the
// program only answers for its version and refuses everything else.
#include "trelm_quorvix/about.hpp"

#include <cstdio>
#include <string_view>

int main(int argc, char** argv) {
    if (argc == 2 && (std::string_view(argv[1]) == "-V" || std::string_view(argv[1]) == "--version")) {
        std::printf("%.*s\n", static_cast<int>(trelm_quorvix::version_line().size()),
                    trelm_quorvix::version_line().data());
        return 0;
    }
    std::fputs("quorvix: commands are not available in this build yet\n", stderr);
    return 1;
}
