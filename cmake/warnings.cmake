# Warning and sanitizer flags shared by every target of the project.
add_library(quorvix_flags INTERFACE)
target_compile_options(quorvix_flags INTERFACE
  -Wall -Wextra -Wpedantic -Wshadow -Wconversion -Wsign-conversion -Wold-style-cast
  -Wnon-virtual-dtor -Woverloaded-virtual -Wnull-dereference -Wimplicit-fallthrough
  -Wswitch-enum -Wmissing-declarations)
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
