# The layer check on small trees: a clean one passes, and each file added to it that
# breaks the layers makes the check fail, naming the file, its include and why.
#   cmake -DCHECK=<cmake/check-layers.cmake> -DSOURCE_DIR=<project root> -DSCRATCH=<folder> -P layer_check_test.cmake
cmake_policy(VERSION 3.16)

set(failures "")

# Runs the check on the tree; sets passed and output.
function(run_check tree)
  execute_process(COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${tree} -P ${CHECK}
                  RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
  string(REGEX REPLACE "[ \t\r\n]+" " " text "${out}${err}")
  set(output "${text}" PARENT_SCOPE)
  if(status EQUAL 0)
    set(passed TRUE PARENT_SCOPE)
  else()
    set(passed FALSE PARENT_SCOPE)
  endif()
endfunction()

# A tree with a file in every layer and beside them, each including what it may: down,
# in its own folder, from a subfolder, with <> and with ../.
function(write_clean_tree tree)
  file(REMOVE_RECURSE "${tree}")
  file(WRITE "${tree}/src/base/bytes.h" "#pragma once\n#include <cstdint>\n")
  file(WRITE "${tree}/src/base/console.h" "#pragma once\n")
  file(WRITE "${tree}/src/fields/numbers.h" "#pragma once\n#include \"base/bytes.h\"\n")
  file(WRITE "${tree}/src/format/records.h" "#pragma once\n#include <fields/numbers.h>\n")
  file(WRITE "${tree}/src/format/sub/layout.h"
       "#pragma once\n#include \"../records.h\"\n#include \"base/bytes.h\"\n")
  file(WRITE "${tree}/src/image/store.h" "#pragma once\n#include \"../format/sub/layout.h\"\n")
  file(WRITE "${tree}/src/directives/handlers.cpp"
       "#include \"image/store.h\"\n#include \"handlers.h\"\n")
  file(WRITE "${tree}/src/directives/handlers.h" "#pragma once\n")
  file(WRITE "${tree}/src/driver/main.cpp"
       "#include \"directives/handlers.h\"\n#include <gtest/gtest.h>\n#include <sys/stat.h>\n")
  file(WRITE "${tree}/src/dump/reader.cpp"
       "#include \"format/records.h\"\n#include \"base/bytes.h\"\n#include \"dump/view.h\"\n")
  file(WRITE "${tree}/src/dump/view.h" "#pragma once\n")
  file(WRITE "${tree}/src/import/plan.cpp" "#include \"format/sub/layout.h\"\n")
  # The language server's one header of the compiler: the check of a text.
  file(WRITE "${tree}/src/lsp/diagnostics.cpp" "#include \"driver/text_check.h\"\n")
endfunction()

set(tree "${SCRATCH}/tree")

write_clean_tree("${tree}")
run_check("${tree}")
if(NOT passed)
  list(APPEND failures "the clean tree fails: ${output}")
endif()

run_check("${SOURCE_DIR}")
if(NOT passed)
  list(APPEND failures "the project's own tree fails: ${output}")
endif()

# Each case: the file added, its text, and what the message must say.
set(cases
  "src/image/up.cpp|#include \"directives/handlers.h\"|src/image/up.cpp: #include \"directives/handlers.h\" points up from src/image to src/directives"
  "src/image/angle.cpp|#include <directives/handlers.h>|src/image/angle.cpp: #include <directives/handlers.h> points up from src/image to src/directives"
  "src/directives/back.cpp|#include \"../driver/options.h\"|src/directives/back.cpp: #include \"../driver/options.h\" points up from src/directives to src/driver"
  "src/format/sub/deep.h|#include \"image/store.h\"|src/format/sub/deep.h: #include \"image/store.h\" points up from src/format to src/image"
  "src/fields/beside.h|#include \"dump/view.h\"|src/fields/beside.h: #include \"dump/view.h\" reaches from src/fields to src/dump, beside the layers"
  "src/dump/store.cpp|#include \"image/store.h\"|src/dump/store.cpp: #include \"image/store.h\" reaches from src/dump to src/image, which it may not use"
  "src/dump/handlers.cpp|#include \"directives/handlers.h\"|reaches from src/dump to src/directives, which it may not use"
  "src/import/driver.cpp|#include <driver/main.h>|reaches from src/import to src/driver, which it may not use"
  "src/import/dump.cpp|#include \"../dump/view.h\"|reaches from src/import to src/dump, which it may not use"
  "src/dump/console.cpp|#include \"base/console.h\"|src/dump/console.cpp: #include \"base/console.h\" reaches from src/dump to the compiler's base/console.h"
  "src/lsp/compile.cpp|#include \"driver/main.h\"|src/lsp/compile.cpp: #include \"driver/main.h\" reaches from src/lsp to src/driver, which it may not use"
  "src/dump/check.cpp|#include \"driver/text_check.h\"|src/dump/check.cpp: #include \"driver/text_check.h\" reaches from src/dump to src/driver, which it may not use"
  "src/extra/new.h|#pragma once|src/extra has no place among the layers"
  "src/loose.h|#pragma once|src/loose.h lies in no folder of src/"
)

foreach(case ${cases})
  string(REPLACE "|" ";" parts "${case}")
  list(GET parts 0 path)
  list(GET parts 1 text)
  list(GET parts 2 expected)
  write_clean_tree("${tree}")
  file(WRITE "${tree}/${path}" "${text}\n")
  run_check("${tree}")
  if(passed)
    list(APPEND failures "${path} (${text}) passes the check")
  else()
    string(FIND "${output}" "${expected}" at)
    if(at EQUAL -1)
      list(APPEND failures "${path}: the message does not say \"${expected}\": ${output}")
    endif()
  endif()
endforeach()

if(failures)
  list(JOIN failures "\n  " text)
  message(FATAL_ERROR "layer check:\n  ${text}")
endif()
