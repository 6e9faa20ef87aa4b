# The install rule of the zsh completion. Where zsh looks depends on the prefix, and the prefix may be given as
# late as `cmake --install --prefix`, so the directory is chosen when installing, from the prefix in effect then:
# Debian's zsh reads the packages' completions from /usr/share/zsh/vendor-completions and local ones from
# /usr/local/share/zsh/site-functions (share/zsh/site-functions under any other prefix).
# QUORVIX_ZSH_COMPLETION_DIR, when set, is the directory instead, relative to the prefix or absolute.

# A build directory configured before the choice moved to install time holds the directory chosen then for its
# prefix; that is taken as not set.
get_property(quorvix_zsh_help CACHE QUORVIX_ZSH_COMPLETION_DIR PROPERTY HELPSTRING)
if(quorvix_zsh_help STREQUAL "Where the zsh completion is installed, relative to the prefix")
  if(CMAKE_INSTALL_PREFIX STREQUAL "/usr")
    set(quorvix_zsh_chosen ${CMAKE_INSTALL_DATADIR}/zsh/vendor-completions)
  else()
    set(quorvix_zsh_chosen ${CMAKE_INSTALL_DATADIR}/zsh/site-functions)
  endif()
  if(QUORVIX_ZSH_COMPLETION_DIR STREQUAL quorvix_zsh_chosen)
    unset(QUORVIX_ZSH_COMPLETION_DIR CACHE)
  endif()
endif()
set(QUORVIX_ZSH_COMPLETION_DIR "" CACHE STRING
  "Where the zsh completion is installed, relative to the prefix or absolute (empty: where zsh looks under the prefix given at install time)")

# The code run at install time; quorvix_zsh_file, quorvix_zsh_dir and quorvix_zsh_datadir are set before it.
set(quorvix_zsh_install_code [==[
if(quorvix_zsh_dir STREQUAL "")
  cmake_path(SET quorvix_zsh_prefix NORMALIZE "${CMAKE_INSTALL_PREFIX}/")
  if(quorvix_zsh_prefix STREQUAL "/usr/")
    set(quorvix_zsh_dir "${quorvix_zsh_datadir}/zsh/vendor-completions")
  else()
    set(quorvix_zsh_dir "${quorvix_zsh_datadir}/zsh/site-functions")
  endif()
endif()
if(NOT IS_ABSOLUTE "${quorvix_zsh_dir}")
  set(quorvix_zsh_dir "${CMAKE_INSTALL_PREFIX}/${quorvix_zsh_dir}")
endif()
file(INSTALL DESTINATION "${quorvix_zsh_dir}" TYPE FILE FILES "${quorvix_zsh_file}")
]==])

# Installs `file` as the zsh completion.
function(quorvix_install_zsh_completion file)
  install(CODE "set(quorvix_zsh_file [==[${file}]==])
set(quorvix_zsh_dir [==[${QUORVIX_ZSH_COMPLETION_DIR}]==])
set(quorvix_zsh_datadir [==[${CMAKE_INSTALL_DATADIR}]==])
${quorvix_zsh_install_code}")
endfunction()
