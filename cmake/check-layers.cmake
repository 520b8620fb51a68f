# Checks that every include of the sources points down the layers:
#
#   base < fields < format < image < directives < driver
#
# and that veskar-dump (src/dump), veskar-import (src/import) and veskar-lsp (src/lsp),
# which stand beside the layers, include only from base, fields and format, never the
# compiler's console (nor, but for veskar-lsp, its diagnostics), and not each other:
# veskar-lsp's one header of the compiler is named below.
#
# A file may include headers of its own folder and of the layers below it. Every file
# under src/, in any subfolder, is looked at, and every include that names a header of
# src/: "folder/x.h" and <folder/x.h> from the top of src/, and a path from the file's
# own folder ("x.h", "../folder/x.h"). A folder of src/ that is named below neither as a
# layer nor beside them is an error until it is given its place here. Run by the build
# before the libraries are compiled, and by hand with
#   cmake -DSOURCE_DIR=<project root> -P cmake/check-layers.cmake
cmake_policy(VERSION 3.16)
if(NOT SOURCE_DIR)
  get_filename_component(SOURCE_DIR "${CMAKE_CURRENT_LIST_DIR}/.." ABSOLUTE)
endif()

# The layers, lowest first.
set(layers base fields format image directives driver)
# The folders beside the layers, each with the folders it may include from besides its
# own, and the headers of those that it still may not include.
set(beside dump import lsp)
set(uses_dump base fields format)
set(uses_import base fields format)
set(uses_lsp base fields format)
set(shunned_dump base/console.h base/diagnostics.h)
set(shunned_import base/console.h base/diagnostics.h)
set(shunned_lsp base/console.h)
# The headers of the compiler that a tool beside the layers may include all the same:
# the language server publishes the compiler's own diagnostics, through the one entry
# that checks a text held in memory (it takes them as records, never the console).
set(reaches_lsp driver/text_check.h)

set(source_root "${SOURCE_DIR}/src")
set(faults "")

set(rank 0)
foreach(layer ${layers})
  set(rank_${layer} ${rank})
  math(EXPR rank "${rank} + 1")
endforeach()
foreach(folder ${beside})
  set(is_beside_${folder} TRUE)
endforeach()

# The folder of src/ that a path lies in; empty for a path outside every folder of src/.
function(folder_of path result)
  file(RELATIVE_PATH relative "${source_root}" "${path}")
  set(${result} "" PARENT_SCOPE)
  if(NOT relative MATCHES "^\\.\\./" AND relative MATCHES "^([^/]+)/")
    set(${result} "${CMAKE_MATCH_1}" PARENT_SCOPE)
  endif()
endfunction()

file(GLOB top_entries LIST_DIRECTORIES true "${source_root}/*")
foreach(entry ${top_entries})
  get_filename_component(name "${entry}" NAME)
  file(RELATIVE_PATH shown "${SOURCE_DIR}" "${entry}")
  if(NOT IS_DIRECTORY "${entry}")
    list(APPEND faults "${shown} lies in no folder of src/, so in no layer")
  elseif(NOT DEFINED rank_${name} AND NOT is_beside_${name})
    list(APPEND faults "${shown} has no place among the layers: name it in cmake/check-layers.cmake")
  endif()
endforeach()

file(GLOB_RECURSE sources
  "${source_root}/*.h" "${source_root}/*.hpp" "${source_root}/*.inl"
  "${source_root}/*.cpp" "${source_root}/*.cc")
list(SORT sources)
foreach(source ${sources})
  folder_of("${source}" folder)
  if(folder STREQUAL "" OR (NOT DEFINED rank_${folder} AND NOT is_beside_${folder}))
    continue() # reported above
  endif()
  get_filename_component(source_dir "${source}" DIRECTORY)
  file(RELATIVE_PATH shown "${SOURCE_DIR}" "${source}")
  file(STRINGS "${source}" includes REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"]")
  foreach(line ${includes})
    if(NOT line MATCHES "^[ \t]*#[ \t]*include[ \t]*([<\"])([^>\"]*)[>\"]")
      continue()
    endif()
    set(quote "${CMAKE_MATCH_1}")
    set(named "${CMAKE_MATCH_2}")
    # A quoted include is looked for beside the file first, then from the top of src/.
    get_filename_component(beside_file "${named}" ABSOLUTE BASE_DIR "${source_dir}")
    if(quote STREQUAL "\"" AND (named MATCHES "^\\.\\.?/" OR EXISTS "${beside_file}"))
      set(header "${beside_file}")
    else()
      get_filename_component(header "${named}" ABSOLUTE BASE_DIR "${source_root}")
    endif()
    folder_of("${header}" target)
    if(target STREQUAL "" OR NOT IS_DIRECTORY "${source_root}/${target}")
      continue() # not a header of the project: the standard library, GoogleTest ...
    endif()
    string(STRIP "${line}" line)
    file(RELATIVE_PATH header_shown "${source_root}" "${header}")
    set(fault "")
    if(is_beside_${folder})
      if(header_shown IN_LIST reaches_${folder})
        # named above as one it may include
      elseif(NOT target STREQUAL folder AND NOT target IN_LIST uses_${folder})
        set(fault "reaches from src/${folder} to src/${target}, which it may not use")
      elseif(header_shown IN_LIST shunned_${folder})
        set(fault "reaches from src/${folder} to the compiler's ${header_shown}")
      endif()
    elseif(is_beside_${target})
      set(fault "reaches from src/${folder} to src/${target}, beside the layers")
    elseif(NOT DEFINED rank_${target})
      continue() # a folder without a place, reported above
    elseif(rank_${target} GREATER rank_${folder})
      set(fault "points up from src/${folder} to src/${target}")
    endif()
    if(fault)
      list(APPEND faults "${shown}: ${line} ${fault}")
    endif()
  endforeach()
endforeach()

if(faults)
  list(JOIN faults "\n  " text)
  message(FATAL_ERROR "sources against the layers:\n  ${text}")
endif()
