# Renders one manual page as HTML with groff, for the Windows folder, where nothing
# reads troff. SOURCE_DATE_EPOCH, when set, gives the date groff writes into the page.
#   cmake -DGROFF=<groff> -DPAGE=<page.1> -DHTML=<page.html> -P manual-html.cmake
get_filename_component(folder "${HTML}" DIRECTORY)
file(MAKE_DIRECTORY "${folder}")
# grohtml leaves its working files in the current folder.
execute_process(COMMAND "${GROFF}" -mandoc -Thtml "${PAGE}"
                WORKING_DIRECTORY "${folder}"
                OUTPUT_FILE "${HTML}.part" ERROR_VARIABLE problems RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  file(REMOVE "${HTML}.part")
  message(FATAL_ERROR "groff could not render ${PAGE} (${status}):\n${problems}")
endif()
if(problems)
  message(WARNING "groff on ${PAGE}:\n${problems}")
endif()
file(RENAME "${HTML}.part" "${HTML}")
