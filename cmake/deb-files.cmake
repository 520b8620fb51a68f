# Run by cpack on the staged install before it makes a package; changes only the .deb:
# the manual pages gzip-compressed (with the lower-case command's page a link to
# VESKAR's), the licence as the copyright file, and a changelog, as Debian keeps them.
if(NOT CPACK_GENERATOR STREQUAL "DEB")
  return()
endif()
set(root "${CPACK_TEMPORARY_DIRECTORY}${CPACK_PACKAGING_INSTALL_PREFIX}")
set(manual "${root}/${CPACK_VESKAR_MANUAL_DIR}")
set(doc "${root}/${CPACK_VESKAR_DOC_DIR}")

function(compress file)
  # -n: no name or time in the header, so that the same file gives the same bytes.
  execute_process(COMMAND gzip -9nf "${file}" RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "gzip ${file} failed (${status})")
  endif()
endfunction()

file(GLOB pages "${manual}/*.1")
foreach(page ${pages})
  compress("${page}")
endforeach()
file(CREATE_LINK VESKAR.1.gz "${manual}/veskar.1.gz" SYMBOLIC)

file(READ "${doc}/LICENSE" licence)
file(REMOVE "${doc}/LICENSE")
file(WRITE "${doc}/copyright" "VESKAR, veskar-dump and veskar-import\n\n${licence}")

# The date of the build (SOURCE_DATE_EPOCH when it is set).
string(TIMESTAMP date "%a, %d %b %Y %H:%M:%S +0000" UTC)
file(WRITE "${doc}/changelog"
  "${CPACK_PACKAGE_NAME} (${CPACK_PACKAGE_VERSION}) unstable; urgency=medium\n\n"
  "  * Packaged by cpack from the VESKAR sources.\n\n"
  " -- ${CPACK_DEBIAN_PACKAGE_MAINTAINER}  ${date}\n")
compress("${doc}/changelog")
