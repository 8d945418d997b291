# The release, made by a build with PALVERO_PACKAGING (target `release`) into
# the build folder:
#   PALVERO-1.1-win32.zip        the portable program: exe, the command line
#                                palvero-keys.exe, user guide, changes,
#                                licence and the third-party notices
#   PALVERO-1.1-win32-setup.exe  the same files, as a per-user installer
#   SHA256SUMS                   the checksums of both
# (scripts/sign-release.sh makes a signed copy of them beside, in signed/.)
# (win64 in the names for the 64-bit build). Both are reproducible: their file
# dates come from SOURCE_DATE_EPOCH, by default the date of the commit
# (cmake/Package.cmake).

# Only with PALVERO_PACKAGING, which the test command and CI turn on; packing
# needs Debian's zip and nsis packages (scripts/setup.sh installs them).
if(NOT PALVERO_PACKAGING)
  return()
endif()
find_program(PALVERO_MAKENSIS makensis)
find_program(PALVERO_ZIP zip)
if(NOT PALVERO_MAKENSIS OR NOT PALVERO_ZIP)
  message(WARNING "makensis or zip not found (Debian's nsis and zip packages): no release is made")
  return()
endif()

# Packing runs inside the build, so installing must not build everything again.
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY ON)
set(PALVERO_RELEASE_DOCS docs/USER-GUIDE.txt CHANGES.txt LICENSE THIRD-PARTY-NOTICES.txt)
# The text files ship with CRLF line ends (older Notepads show an LF file as
# one line): copies made at configure time, again whenever a source changes.
set(PALVERO_RELEASE_TEXTS "")
foreach(doc ${PALVERO_RELEASE_DOCS})
  get_filename_component(name ${doc} NAME)
  file(READ ${PROJECT_SOURCE_DIR}/${doc} text)
  string(REPLACE "\r\n" "\n" text "${text}")
  string(REPLACE "\n" "\r\n" text "${text}")
  set(copy ${CMAKE_BINARY_DIR}/release-texts/${name})
  set(old "")
  if(EXISTS ${copy})
    file(READ ${copy} old)
  endif()
  if(NOT old STREQUAL text)
    file(WRITE ${copy} "${text}")
  endif()
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/${doc})
  list(APPEND PALVERO_RELEASE_TEXTS ${copy})
endforeach()
install(TARGETS palvero palvero-keys RUNTIME DESTINATION .)
install(FILES ${PALVERO_RELEASE_TEXTS} DESTINATION .)

set(CPACK_GENERATOR NSIS)
set(CPACK_PACKAGE_NAME ${PROJECT_NAME})
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR ${PALVERO_PUBLISHER})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY ${PROJECT_DESCRIPTION})
set(PALVERO_PACKAGE ${PROJECT_NAME}-${PROJECT_VERSION}-${PALVERO_WINE_ARCH})
set(CPACK_PACKAGE_FILE_NAME ${PALVERO_PACKAGE})
set(CPACK_PACKAGE_DIRECTORY ${CMAKE_BINARY_DIR})
set(CPACK_THREADS 1)
set(CPACK_VERBATIM_VARIABLES ON)
# The installer's name ends in -setup (cmake/CPackOptions.cmake); every file
# staged for packing gets the same date, and a signed exe replaces the built
# one when the release is signed (cmake/StageFiles.cmake).
set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_CURRENT_LIST_DIR}/CPackOptions.cmake)
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/StageFiles.cmake)

# The installer: our own NSIS script (cmake/nsis/NSIS.template.in), per user,
# no administrator rights. A 64-bit build gets a 64-bit installer.
set(CPACK_MODULE_PATH ${CMAKE_CURRENT_LIST_DIR}/nsis)
set(CPACK_NSIS_EXECUTABLE ${PALVERO_MAKENSIS})
set(CPACK_NSIS_COMPRESSOR "/SOLID lzma")
if(PALVERO_WINE_ARCH STREQUAL win64)
  set(CPACK_PALVERO_NSIS_TARGET amd64-unicode)
else()
  set(CPACK_PALVERO_NSIS_TARGET x86-unicode)
endif()
set(CPACK_PALVERO_ICON ${PROJECT_SOURCE_DIR}/resources/palvero.ico)
set(CPACK_PALVERO_FILE_VERSION ${PROJECT_VERSION_MAJOR}.${PROJECT_VERSION_MINOR}.0.0)
set(CPACK_PALVERO_EXE palvero${CMAKE_EXECUTABLE_SUFFIX})
# The installed files, the program first: what the installer writes, counts
# and the uninstaller deletes (PALVERO_FOR_EACH_FILE in the NSIS script).
set(CPACK_PALVERO_FILES "")
foreach(file ${CPACK_PALVERO_EXE} palvero-keys${CMAKE_EXECUTABLE_SUFFIX} ${PALVERO_RELEASE_DOCS})
  get_filename_component(name ${file} NAME)
  string(APPEND CPACK_PALVERO_FILES "  !insertmacro \${action} \"${name}\"\n")
endforeach()
include(CPack)

set(PALVERO_RELEASE_FILES
    ${PALVERO_PACKAGE}.zip
    ${PALVERO_PACKAGE}-setup.exe)
add_custom_target(release ALL
  COMMAND ${CMAKE_COMMAND}
          -DSOURCE_DIR=${PROJECT_SOURCE_DIR} -DBINARY_DIR=${CMAKE_BINARY_DIR}
          -DCPACK=${CMAKE_CPACK_COMMAND} -DZIP_PROGRAM=${PALVERO_ZIP} -DZIP=${PALVERO_PACKAGE}.zip
          -DINSTALLER=${PALVERO_PACKAGE}-setup.exe
          -P ${CMAKE_CURRENT_LIST_DIR}/Package.cmake
  DEPENDS palvero palvero-keys
  BYPRODUCTS ${PALVERO_RELEASE_FILES} SHA256SUMS
  WORKING_DIRECTORY ${CMAKE_BINARY_DIR}
  COMMENT "Packing the release: zip, installer, SHA256SUMS"
  VERBATIM)

if(PALVERO_TESTS)
  # The release checks (label release): tests/release.
  add_subdirectory(${PROJECT_SOURCE_DIR}/tests/release ${CMAKE_BINARY_DIR}/tests/release)

  # The installer's round trip under Wine (scripts/check-installer.sh): skipped
  # where this machine's Wine cannot run it.
  add_test(NAME installer_round_trip
           COMMAND /bin/sh ${PROJECT_SOURCE_DIR}/scripts/check-installer.sh
                   ${CMAKE_BINARY_DIR}/${PALVERO_PACKAGE}-setup.exe ${PALVERO_WINE_ARCH}
                   ${PROJECT_NAME} "${PROJECT_NAME} ${PROJECT_VERSION}")
  set_tests_properties(installer_round_trip PROPERTIES
    RESOURCE_LOCK "display;installation" TIMEOUT 600 SKIP_RETURN_CODE 77 FIXTURES_REQUIRED release
    ENVIRONMENT "WINEPREFIX=${PALVERO_WINE_PREFIX};WINEARCH=${PALVERO_WINE_ARCH}")

  # scripts/sign-release.sh with a throwaway certificate: signs a copy of the
  # release and verifies the signatures; the signed installer installs.
  add_test(NAME release_signing
           COMMAND /bin/sh ${PROJECT_SOURCE_DIR}/scripts/check-signing.sh
                   ${CMAKE_BINARY_DIR} ${PALVERO_WINE_ARCH})
  set_tests_properties(release_signing PROPERTIES
    RESOURCE_LOCK installation TIMEOUT 300 SKIP_RETURN_CODE 77 FIXTURES_REQUIRED release
    ENVIRONMENT "WINEPREFIX=${PALVERO_WINE_PREFIX};WINEARCH=${PALVERO_WINE_ARCH}")
endif()
