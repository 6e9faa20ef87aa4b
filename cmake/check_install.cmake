# Installs the build in BUILD_DIR into the scratch DESTDIR under the prefix /usr and checks that the program, its
# man pages and the bash, zsh and fish completions are there and not empty, and that the program runs.
# Usage: cmake -DBUILD_DIR=... -DDESTDIR=... -DBINDIR=... -DMANDIR=... -DDATADIR=... -DZSHDIR=... -DVERSION=...
#        -P check_install.cmake
foreach(var BUILD_DIR DESTDIR BINDIR MANDIR DATADIR ZSHDIR VERSION)
  if(NOT DEFINED ${var} OR "${${var}}" STREQUAL "")
    message(FATAL_ERROR "check_install.cmake: ${var} is not set")
  endif()
endforeach()

set(prefix /usr)
file(REMOVE_RECURSE ${DESTDIR})
execute_process(COMMAND ${CMAKE_COMMAND} -E env DESTDIR=${DESTDIR} ${CMAKE_COMMAND} --install ${BUILD_DIR}
                        --prefix ${prefix}
                RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "cmake --install failed (${status}):\n${output}")
endif()

# A directory as installed: under DESTDIR, and under the prefix unless it is absolute.
function(installed out dir)
  if(IS_ABSOLUTE ${dir})
    set(${out} ${DESTDIR}${dir} PARENT_SCOPE)
  else()
    set(${out} ${DESTDIR}${prefix}/${dir} PARENT_SCOPE)
  endif()
endfunction()
installed(bin ${BINDIR})
installed(man ${MANDIR})
installed(data ${DATADIR})
installed(zsh ${ZSHDIR})

set(missing)
foreach(file ${bin}/quorvix ${man}/man1/quorvix.1 ${man}/man1/quorvix-problem-list.1
             ${man}/man1/quorvix-generate-shell-completion.1 ${data}/bash-completion/completions/quorvix
             ${zsh}/_quorvix ${data}/fish/vendor_completions.d/quorvix.fish)
  if(NOT EXISTS ${file} OR IS_DIRECTORY ${file})
    list(APPEND missing "${file} (missing)")
  else()
    file(SIZE ${file} size)
    if(size EQUAL 0)
      list(APPEND missing "${file} (empty)")
    endif()
  endif()
endforeach()
file(GLOB pages ${man}/man1/*)
foreach(page ${pages})
  file(SIZE ${page} size)
  if(NOT page MATCHES "/quorvix(-[a-z-]+)?\\.1$" OR size EQUAL 0)
    list(APPEND missing "${page} (not a man page of quorvix, or empty)")
  endif()
endforeach()
if(missing)
  list(JOIN missing "\n  " text)
  message(FATAL_ERROR "installed into ${DESTDIR}, but:\n  ${text}\ninstall said:\n${output}")
endif()

execute_process(COMMAND ${bin}/quorvix --version RESULT_VARIABLE status OUTPUT_VARIABLE version_line)
if(NOT status EQUAL 0 OR NOT version_line STREQUAL "quorvix ${VERSION}\n")
  message(FATAL_ERROR "the installed quorvix --version gave ${status} and `${version_line}`")
endif()
list(LENGTH pages page_count)
file(REMOVE_RECURSE ${DESTDIR})
message(STATUS "installed and checked: ${bin}/quorvix, ${page_count} man pages, the completions")
