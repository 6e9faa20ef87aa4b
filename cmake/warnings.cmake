# Warning and sanitizer flags shared by every target of the project.
add_library(quorvix_flags INTERFACE)
target_compile_options(quorvix_flags INTERFACE
  -Wall -Wextra -Wpedantic -Wshadow -Wconversion -Wsign-conversion -Wold-style-cast
  -Wnon-virtual-dtor -Woverloaded-virtual -Wnull-dereference -Wimplicit-fallthrough
  -Wswitch-enum -Wmissing-declarations)
# GCC 12 (Debian 12's compiler, 12.2) reports two false positives in code it inlines from Asio: a null
# dereference in the scheduler and reactor, and a mismatched new/delete at coroutine frames, which Asio
# allocates and frees with its own operators. Both land in every file that runs Asio coroutines, so they
# are off for GCC as a whole; clang and later GCC releases keep them. The same compiler at -O3 (the Release
# build) reports an overlapping memcpy inside libstdc++'s `"text" + std::string&&`, also a false positive.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
  target_compile_options(quorvix_flags INTERFACE -Wno-null-dereference -Wno-mismatched-new-delete -Wno-restrict)
endif()
if(QUORVIX_WERROR)
  target_compile_options(quorvix_flags INTERFACE -Werror)
endif()
if(QUORVIX_SANITIZE)
  # GCC's flow analysis reports uninitialised values inside the sanitizers' instrumentation that the
  # normal build, which keeps the warning, does not see.
  target_compile_options(quorvix_flags INTERFACE -Wno-maybe-uninitialized)
  target_compile_options(quorvix_flags INTERFACE
    -fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
  target_link_options(quorvix_flags INTERFACE -fsanitize=address,undefined -fno-sanitize-recover=all)
endif()
