# The packages that cpack makes from a build (run cpack in the build folder):
#   Windows  veskar-VERSION-win64.zip, the install's one folder (see the install rules)
#   Linux    veskar-VERSION-Linux.tar.gz of the install, and veskar_VERSION_ARCH.deb
#   others   a .tar.gz of the install
# Every program is stripped.
set(CPACK_PACKAGE_NAME veskar)
set(CPACK_PACKAGE_VENDOR "the VESKAR developers")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "compiler of flight-simulator scenery scripts into BGL files")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_STRIP_FILES ON)

if(WIN32)
  set(CPACK_GENERATOR ZIP)
  if(CMAKE_SIZEOF_VOID_P EQUAL 8)
    set(CPACK_SYSTEM_NAME win64)
  else()
    set(CPACK_SYSTEM_NAME win32)
  endif()
  set(CPACK_PACKAGE_FILE_NAME ${CPACK_PACKAGE_NAME}-${PROJECT_VERSION}-${CPACK_SYSTEM_NAME})
else()
  set(CPACK_GENERATOR TGZ)
endif()

if(CMAKE_SYSTEM_NAME STREQUAL "Linux" AND CMAKE_VERSION VERSION_LESS 3.19)
  message(STATUS "CMake ${CMAKE_VERSION}: cpack makes no .deb here (that needs CMake 3.19)")
elseif(CMAKE_SYSTEM_NAME STREQUAL "Linux")
  list(APPEND CPACK_GENERATOR DEB)
  set(VESKAR_PACKAGE_MAINTAINER "VESKAR developers <veskar@example.org>" CACHE STRING
      "The Maintainer of the .deb: a name and a mail address")
  set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${VESKAR_PACKAGE_MAINTAINER}")
  set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
  set(CPACK_DEBIAN_PACKAGE_SECTION misc)
  set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
  set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
  # The first line of the package's description is the summary above.
  set(CPACK_PACKAGE_DESCRIPTION "VESKAR compiles a plain-text script of a scenery's bounds, airports, runways,
VOR, ILS and NDB stations, marker beacons, ATIS broadcasts and synthetic
scenery into one binary BGL file for Microsoft Flight Simulator.
veskar-dump shows what a BGL file holds (as a listing, JSON, a script or an
SVG map), and veskar-import writes scripts from world navaid and airport data.")
  # What Debian asks of a package beyond the install: compressed manual pages, the
  # copyright file and a changelog; cmake/deb-files.cmake adds them to the staged tree.
  set(CPACK_PRE_BUILD_SCRIPTS ${PROJECT_SOURCE_DIR}/cmake/deb-files.cmake)
  set(CPACK_VESKAR_MANUAL_DIR ${CMAKE_INSTALL_MANDIR}/man1)
  set(CPACK_VESKAR_DOC_DIR ${veskar_docdir})
endif()

include(CPack)
