# Installs the build into a scratch folder, once with --prefix and once with DESTDIR,
# and checks that each tree's bin/veskar is a relative link that leads to its VESKAR,
# and that the editors' files and the examples are there.
# cmake -DBUILD_DIR=<build> -DSCRATCH=<folder> -DPREFIX=<configured prefix>
#       -DBINDIR=<relative bindir> [-DCONFIG=<config>] -P install_link_test.cmake

foreach(name BUILD_DIR SCRATCH PREFIX BINDIR)
  if(NOT DEFINED ${name})
    message(FATAL_ERROR "${name} not given")
  endif()
endforeach()
set(config_option)
if(CONFIG)
  set(config_option --config ${CONFIG})
endif()

function(install_and_check label bin)
  execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD_DIR} ${config_option} ${ARGN}
                  RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE output)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${label}: the install failed (${status}):\n${output}")
  endif()
  set(link "${bin}/veskar")
  if(NOT IS_SYMLINK "${link}")
    message(FATAL_ERROR "${label}: ${link} is not a link:\n${output}")
  endif()
  file(READ_SYMLINK "${link}" target)
  if(NOT target STREQUAL "VESKAR")
    message(FATAL_ERROR "${label}: ${link} leads to '${target}', not to 'VESKAR'")
  endif()
  execute_process(COMMAND "${link}" --version RESULT_VARIABLE status OUTPUT_VARIABLE version)
  if(NOT status EQUAL 0 OR NOT version MATCHES "^VESKAR ")
    message(FATAL_ERROR "${label}: ${link} --version gives ${status}: ${version}")
  endif()
  # The editors' files and the examples, where the README says they go.
  get_filename_component(root "${bin}/.." ABSOLUTE)
  foreach(file share/vim/vimfiles/syntax/veskar.vim share/vim/vimfiles/ftdetect/veskar.vim
               share/vim/vimfiles/compiler/veskar.vim share/veskar/editors/vscode/package.json
               share/veskar/editors/notepad++/VESKAR.xml share/doc/veskar/examples/egll.vsk)
    if(NOT EXISTS "${root}/${file}")
      message(FATAL_ERROR "${label}: ${root}/${file} is not installed:\n${output}")
    endif()
  endforeach()
endfunction()

file(REMOVE_RECURSE "${SCRATCH}")
unset(ENV{DESTDIR})
install_and_check("--prefix" "${SCRATCH}/prefix/${BINDIR}" --prefix "${SCRATCH}/prefix")
set(ENV{DESTDIR} "${SCRATCH}/destdir")
install_and_check("DESTDIR" "${SCRATCH}/destdir${PREFIX}/${BINDIR}")
file(REMOVE_RECURSE "${SCRATCH}")
