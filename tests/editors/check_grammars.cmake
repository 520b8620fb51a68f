# Writes the editors' grammars from the language table into SCRATCH and fails when one
# differs from the committed file in SOURCE_DIR/editors, naming the command that
# writes them anew.
#   cmake -DGENERATOR=veskar-grammars -DSOURCE_DIR=... -DSCRATCH=... -P check_grammars.cmake
set(grammars vim/syntax/veskar.vim vscode/syntaxes/veskar.tmLanguage.json notepad++/VESKAR.xml)
file(REMOVE_RECURSE "${SCRATCH}")
foreach(grammar ${grammars})
  get_filename_component(folder "${SCRATCH}/${grammar}" DIRECTORY)
  file(MAKE_DIRECTORY "${folder}")
endforeach()
execute_process(COMMAND "${GENERATOR}" "${SCRATCH}" RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "veskar-grammars failed (${status})")
endif()
set(stale "")
foreach(grammar ${grammars})
  execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files
    "${SOURCE_DIR}/editors/${grammar}" "${SCRATCH}/${grammar}" RESULT_VARIABLE differs)
  if(NOT differs EQUAL 0)
    list(APPEND stale "editors/${grammar}")
  endif()
endforeach()
if(stale)
  list(JOIN stale ", " text)
  message(FATAL_ERROR "${text}: not what the language table gives; write them anew with "
          "'cmake --build <build dir> --target editor-grammars' and commit them")
endif()
