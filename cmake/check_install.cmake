# Installs the build in BUILD_DIR into a scratch DESTDIR, under the prefix given at install time (/usr and
# /usr/local) and under the one it was configured with, and checks each time that the program, its man pages and
# the bash, zsh and fish completions are there and not empty, that the program runs, and that the zsh completion
# is where a plain `zsh -f` looks for functions (or in ZSHDIR, when the build names a directory for it). The zsh
# rule alone is also installed from a scratch project, with the prefix given at configure time, at install time
# or at both, and with a directory named for it.
# Usage: cmake -DBUILD_DIR=... -DDESTDIR=... -DBINDIR=... -DMANDIR=... -DDATADIR=... -DZSHDIR=... -DVERSION=...
#        -DCONFIGURED_PREFIX=... -DSOURCE_DIR=... -P check_install.cmake
cmake_minimum_required(VERSION 3.25)

foreach(var BUILD_DIR DESTDIR BINDIR MANDIR DATADIR VERSION CONFIGURED_PREFIX SOURCE_DIR)
  if(NOT DEFINED ${var} OR "${${var}}" STREQUAL "")
    message(FATAL_ERROR "check_install.cmake: ${var} is not set")
  endif()
endforeach()

# The directories a plain zsh searches for functions, the completions among them.
find_program(zsh_program zsh)
if(NOT zsh_program)
  message(FATAL_ERROR "zsh is not installed: where the zsh completion belongs cannot be checked")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} -E env --unset=FPATH ${zsh_program} -f -c "print -l \$fpath"
                RESULT_VARIABLE status OUTPUT_VARIABLE zsh_fpath ERROR_VARIABLE zsh_error TIMEOUT 20)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "zsh -f -c 'print -l $fpath' failed (${status}): ${zsh_error}")
endif()
string(STRIP "${zsh_fpath}" zsh_fpath)
string(REPLACE "\n" ";" zsh_fpath "${zsh_fpath}")

# Installs BUILD_DIR (a build of this project, or the scratch one) into DESTDIR with `extra` arguments to
# `cmake --install`; the output goes to `out`.
function(install_into build extra out)
  file(REMOVE_RECURSE ${DESTDIR})
  execute_process(COMMAND ${CMAKE_COMMAND} -E env DESTDIR=${DESTDIR} ${CMAKE_COMMAND} --install ${build} ${extra}
                  RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE output TIMEOUT 120)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "cmake --install ${build} ${extra} failed (${status}):\n${output}")
  endif()
  set(${out} "${output}" PARENT_SCOPE)
endfunction()

# Checks that the one installed _quorvix below DESTDIR is, without DESTDIR, in `expected_dir`, or in zsh's
# $fpath when `expected_dir` is empty. `what` names the installation in the failures.
function(check_zsh_place what expected_dir output)
  file(GLOB_RECURSE found ${DESTDIR}/_quorvix)
  list(LENGTH found count)
  if(NOT count EQUAL 1)
    message(FATAL_ERROR "${what}: ${count} zsh completions installed (${found}), not one\ninstall said:\n${output}")
  endif()
  string(LENGTH "${DESTDIR}" length)
  string(SUBSTRING "${found}" ${length} -1 path)
  get_filename_component(dir "${path}" DIRECTORY)
  file(SIZE ${found} size)
  if(size EQUAL 0)
    message(FATAL_ERROR "${what}: the zsh completion ${found} is empty")
  endif()
  if(expected_dir STREQUAL "")
    if(NOT dir IN_LIST zsh_fpath)
      list(JOIN zsh_fpath "\n  " searched)
      message(FATAL_ERROR "${what}: the zsh completion went to ${dir}, where zsh does not look; zsh -f searches"
                          "\n  ${searched}\ninstall said:\n${output}")
    endif()
  elseif(NOT dir STREQUAL expected_dir)
    message(FATAL_ERROR "${what}: the zsh completion went to ${dir}, not to ${expected_dir}\ninstall said:\n${output}")
  endif()
endfunction()

# Where ZSHDIR puts the zsh completion under `prefix`, or nothing when it is left to the install rule.
function(named_zsh_dir out prefix)
  if(NOT DEFINED ZSHDIR OR ZSHDIR STREQUAL "")
    set(${out} "" PARENT_SCOPE)
  elseif(IS_ABSOLUTE ${ZSHDIR})
    set(${out} ${ZSHDIR} PARENT_SCOPE)
  else()
    set(${out} ${prefix}/${ZSHDIR} PARENT_SCOPE)
  endif()
endfunction()

# The installations of the build: the prefix given to `cmake --install`, or none for the configured one.
set(page_count 0)
foreach(given /usr /usr/local "")
  if(given STREQUAL "")
    set(prefix ${CONFIGURED_PREFIX})
    set(extra "")
    set(what "installed under the configured prefix ${prefix}")
  else()
    set(prefix ${given})
    set(extra --prefix ${given})
    set(what "installed with --prefix ${given}")
  endif()
  install_into(${BUILD_DIR} "${extra}" output)

  # A directory as installed: under DESTDIR, and under the prefix unless it is absolute.
  foreach(kind bin man data)
    string(TOUPPER ${kind}DIR var)
    if(IS_ABSOLUTE ${${var}})
      set(${kind} ${DESTDIR}${${var}})
    else()
      set(${kind} ${DESTDIR}${prefix}/${${var}})
    endif()
  endforeach()

  set(missing)
  foreach(file ${bin}/quorvix ${man}/man1/quorvix.1 ${man}/man1/quorvix-problem-list.1
               ${man}/man1/quorvix-generate-shell-completion.1 ${data}/bash-completion/completions/quorvix
               ${data}/fish/vendor_completions.d/quorvix.fish)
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
    message(FATAL_ERROR "${what} into ${DESTDIR}, but:\n  ${text}\ninstall said:\n${output}")
  endif()
  named_zsh_dir(zsh_dir ${prefix})
  check_zsh_place("${what}" "${zsh_dir}" "${output}")

  execute_process(COMMAND ${bin}/quorvix --version RESULT_VARIABLE status OUTPUT_VARIABLE version_line TIMEOUT 20)
  if(NOT status EQUAL 0 OR NOT version_line STREQUAL "quorvix ${VERSION}\n")
    message(FATAL_ERROR "${what}: the installed quorvix --version gave ${status} and `${version_line}`")
  endif()
  list(LENGTH pages page_count)
endforeach()

# The zsh rule in a scratch project: the prefix given at configure time, the one given at install time (none
# here: the configured one), QUORVIX_ZSH_COMPLETION_DIR, and where the completion must go (none: into zsh's
# $fpath).
set(scratch ${DESTDIR}-project)
set(cases
  "/usr,,,"
  "/usr/local,/usr,,"
  "/usr,/usr/local,,"
  "/usr,/usr,share/zsh/elsewhere,/usr/share/zsh/elsewhere"
  "/usr/local,,/opt/zsh/functions,/opt/zsh/functions")
foreach(case ${cases})
  string(REGEX MATCH "^([^,]*),([^,]*),([^,]*),([^,]*)$" fields "${case}")
  set(configured "${CMAKE_MATCH_1}")
  set(given "${CMAKE_MATCH_2}")
  set(named "${CMAKE_MATCH_3}")
  set(expected "${CMAKE_MATCH_4}")
  set(extra "")
  set(what "the zsh rule configured with the prefix ${configured} and the directory '${named}', installed")
  if(given STREQUAL "")
    string(APPEND what " without --prefix")
  else()
    set(extra --prefix ${given})
    string(APPEND what " with --prefix ${given}")
  endif()
  file(REMOVE_RECURSE ${scratch})
  file(MAKE_DIRECTORY ${scratch}/source)
  file(WRITE ${scratch}/source/_quorvix "#compdef quorvix\n")
  file(WRITE ${scratch}/source/CMakeLists.txt "cmake_minimum_required(VERSION 3.25)
project(zsh_completion_place NONE)
include(GNUInstallDirs)
include([==[${SOURCE_DIR}/cmake/zsh_completion.cmake]==])
quorvix_install_zsh_completion([==[${scratch}/source/_quorvix]==])
")
  execute_process(COMMAND ${CMAKE_COMMAND} -S ${scratch}/source -B ${scratch}/build -DCMAKE_INSTALL_PREFIX=${configured}
                          -DQUORVIX_ZSH_COMPLETION_DIR=${named}
                  RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE output TIMEOUT 60)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${what}: configuring failed (${status}):\n${output}")
  endif()
  install_into(${scratch}/build "${extra}" output)
  check_zsh_place("${what}" "${expected}" "${output}")
endforeach()

file(REMOVE_RECURSE ${DESTDIR} ${scratch})
message(STATUS "installed and checked under /usr, /usr/local and ${CONFIGURED_PREFIX}: ${bin}/quorvix, "
               "${page_count} man pages, the completions")
