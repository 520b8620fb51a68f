# Checks that every include of the sources points down the layers:
#
#   base < fields < format < image < directives < driver, and dump and import beside the driver
#
# A file may include headers of its own folder and of the folders below it, never
# above it; the dump and the importer use every layer but the driver, and not each
# other. Run by the build before the
# libraries are compiled, and by hand with
#   cmake -DSOURCE_DIR=<project root> -P cmake/check-layers.cmake
if(NOT SOURCE_DIR)
  get_filename_component(SOURCE_DIR "${CMAKE_CURRENT_LIST_DIR}/.." ABSOLUTE)
endif()

set(layers base fields format image directives driver)
set(rank_base 0)
set(rank_fields 1)
set(rank_format 2)
set(rank_image 3)
set(rank_directives 4)
set(rank_driver 5)
set(rank_dump 5)
set(rank_import 5)

set(faults "")
foreach(folder base fields format image directives driver dump import)
  file(GLOB sources "${SOURCE_DIR}/src/${folder}/*.h" "${SOURCE_DIR}/src/${folder}/*.cpp")
  foreach(source ${sources})
    file(STRINGS "${source}" includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
    foreach(line ${includes})
      string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^/\"]*)/.*$" "\\1" target "${line}")
      if(target STREQUAL line)
        continue()
      endif()
      if(NOT DEFINED rank_${target})
        continue()
      endif()
      if(target STREQUAL folder)
        continue()
      endif()
      set(allowed TRUE)
      if(target STREQUAL "dump" OR target STREQUAL "import" OR
         ((folder STREQUAL "dump" OR folder STREQUAL "import") AND target STREQUAL "driver"))
        set(allowed FALSE)
      elseif(NOT rank_${target} LESS rank_${folder})
        set(allowed FALSE)
      endif()
      if(NOT allowed)
        file(RELATIVE_PATH shown "${SOURCE_DIR}" "${source}")
        string(STRIP "${line}" line)
        list(APPEND faults "${shown}: ${line} points up from src/${folder} to src/${target}")
      endif()
    endforeach()
  endforeach()
endforeach()

if(faults)
  list(JOIN faults "\n  " text)
  message(FATAL_ERROR "includes against the layers:\n  ${text}")
endif()
