# The Debian package of the Linux edition, made by a build with
# PALVERO_PACKAGING (target `deb`) into the build folder:
#   palvero_1.1_amd64.deb  /usr/bin/palvero, its desktop entry, the setup
#                          files' MIME type, AppStream metadata, icon, manual
#                          page, copyright, changelog and user guide;
#                          /usr/bin/palvero-keys, the command line, and its
#                          manual page
#   SHA256SUMS             its checksum
# Its files come from dist/ and resources/icons/, and are installed by
# `cmake --install` too. The packing itself is cmake/DebPackage.cmake:
# dependencies from dpkg-shlibdeps, file dates from SOURCE_DATE_EPOCH, owner
# root, so that two builds of one commit give the same bytes. The programs
# go in stripped; their debug information stays in the build folder
# (palvero.debug, palvero-keys.debug).
# Needs the programs' targets `palvero` and `palvero-keys`, installed into bin.
if(NOT PALVERO_PACKAGING)
  return()
endif()
find_program(PALVERO_DPKG_DEB dpkg-deb)
find_program(PALVERO_DPKG_SHLIBDEPS dpkg-shlibdeps)
find_program(PALVERO_GZIP gzip)
if(NOT PALVERO_DPKG_DEB OR NOT PALVERO_DPKG_SHLIBDEPS OR NOT PALVERO_GZIP)
  message(WARNING "dpkg-deb, dpkg-shlibdeps or gzip not found (Debian's dpkg-dev and gzip packages): no package is made")
  return()
endif()
if(NOT PROJECT_HOMEPAGE_URL)
  message(FATAL_ERROR "project() names no HOMEPAGE_URL: the package and its metadata need one")
endif()
set(PALVERO_DIST ${PROJECT_SOURCE_DIR}/dist)

# The changelog's first entry is this release: its version must be the
# project's, and its date and signer are the release's date and maintainer.
file(STRINGS ${PALVERO_DIST}/changelog changelog)
list(GET changelog 0 first_line)
string(TOLOWER ${PROJECT_NAME} PALVERO_DEB_NAME)
set(PALVERO_DEB_VERSION ${PROJECT_VERSION})
if(NOT first_line MATCHES "^${PALVERO_DEB_NAME} \\(([^)]+)\\) " OR NOT CMAKE_MATCH_1 STREQUAL PALVERO_DEB_VERSION)
  message(FATAL_ERROR "dist/changelog begins \"${first_line}\": its first entry must be version ${PALVERO_DEB_VERSION}, the one in project()")
endif()
foreach(line IN LISTS changelog)
  if(line MATCHES "^ -- (.+ <[^>]+>)  [A-Z][a-z][a-z], ([0-9]+) ([A-Z][a-z][a-z]) ([0-9][0-9][0-9][0-9]) ")
    set(PALVERO_MAINTAINER ${CMAKE_MATCH_1})
    set(months Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)
    list(FIND months ${CMAKE_MATCH_3} month)
    math(EXPR month "${month} + 1")
    math(EXPR day "${CMAKE_MATCH_2}")
    foreach(n month day)
      if(${n} LESS 10)
        set(${n} 0${${n}})
      endif()
    endforeach()
    set(PALVERO_RELEASE_DATE ${CMAKE_MATCH_4}-${month}-${day})
    break()
  endif()
endforeach()
if(NOT PALVERO_RELEASE_DATE)
  message(FATAL_ERROR "dist/changelog: the first entry has no trailer line \" -- Name <address>  Day, DD Mon YYYY HH:MM:SS +ZZZZ\"")
endif()

# AppStream's id is the reverse of the homepage's domain and stays for good
# once published: software centres know the program by it.
set(PALVERO_APPSTREAM_ID org.example.palvero)
# The screenshot they show is one the project ships, where the homepage serves
# the source tree: the Linux test's picture of the window with a file loaded
# (build/linux/screenshots/window-english.png, copied).
set(PALVERO_SCREENSHOT docs/screenshot-linux.png)
if(NOT EXISTS ${PROJECT_SOURCE_DIR}/${PALVERO_SCREENSHOT})
  message(FATAL_ERROR "${PALVERO_SCREENSHOT} is missing: the AppStream metadata names it")
endif()
set(PALVERO_SCREENSHOT_URL ${PROJECT_HOMEPAGE_URL}${PALVERO_SCREENSHOT})
execute_process(COMMAND dpkg --print-architecture OUTPUT_VARIABLE PALVERO_DEB_ARCH
                OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
set(PALVERO_DEB ${PALVERO_DEB_NAME}_${PALVERO_DEB_VERSION}_${PALVERO_DEB_ARCH}.deb)

# The licence text in the copyright file's format: indented, empty lines as " .".
file(STRINGS ${PROJECT_SOURCE_DIR}/LICENSE licence_lines)
set(PALVERO_LICENSE_TEXT "")
set(in_text OFF)
foreach(line IN LISTS licence_lines)
  if(line MATCHES "^Permission is hereby granted")
    set(in_text ON)
  endif()
  if(in_text)
    if(line STREQUAL "")
      string(APPEND PALVERO_LICENSE_TEXT " .\n")
    else()
      string(APPEND PALVERO_LICENSE_TEXT " ${line}\n")
    endif()
  endif()
endforeach()
string(STRIP "${PALVERO_LICENSE_TEXT}" PALVERO_LICENSE_TEXT)
set(PALVERO_LICENSE_TEXT " ${PALVERO_LICENSE_TEXT}")

set(dist ${CMAKE_BINARY_DIR}/dist)
set(PALVERO_METAINFO ${dist}/${PALVERO_APPSTREAM_ID}.metainfo.xml)
configure_file(${PALVERO_DIST}/palvero.metainfo.xml.in ${PALVERO_METAINFO} @ONLY)
configure_file(${PALVERO_DIST}/palvero.1.in ${dist}/palvero.1 @ONLY)
configure_file(${PALVERO_DIST}/palvero-keys.1.in ${dist}/palvero-keys.1 @ONLY)
configure_file(${PALVERO_DIST}/copyright.in ${dist}/copyright @ONLY)
configure_file(${PALVERO_DIST}/changelog ${dist}/changelog COPYONLY)

# Debian keeps manual pages and changelogs compressed, without a date in the gzip header.
set(compressed ${dist}/palvero.1.gz ${dist}/palvero-keys.1.gz ${dist}/changelog.gz)
add_custom_command(OUTPUT ${compressed}
  COMMAND ${PALVERO_GZIP} -9nkf ${dist}/palvero.1 ${dist}/palvero-keys.1 ${dist}/changelog
  DEPENDS ${dist}/palvero.1 ${dist}/palvero-keys.1 ${dist}/changelog
  COMMENT "Compressing the manual page and the changelog"
  VERBATIM)

set(doc share/doc/${PALVERO_DEB_NAME})
install(FILES ${PALVERO_DIST}/palvero.desktop DESTINATION share/applications)
# The setup files' MIME type; shared-mime-info's trigger rebuilds the database.
install(FILES ${PALVERO_DIST}/palvero.mime.xml DESTINATION share/mime/packages RENAME palvero.xml)
install(FILES ${PALVERO_METAINFO} DESTINATION share/metainfo)
foreach(size 16 22 24 32 48 64 128 256)
  install(FILES ${PROJECT_SOURCE_DIR}/resources/icons/hicolor/${size}x${size}/apps/palvero.png
          DESTINATION share/icons/hicolor/${size}x${size}/apps)
endforeach()
install(FILES ${PROJECT_SOURCE_DIR}/resources/palvero.svg DESTINATION share/icons/hicolor/scalable/apps)
install(FILES ${dist}/palvero.1.gz ${dist}/palvero-keys.1.gz DESTINATION share/man/man1)
install(FILES ${dist}/copyright ${dist}/changelog.gz ${PROJECT_SOURCE_DIR}/docs/USER-GUIDE.txt
        DESTINATION ${doc})

# Packing runs inside the build, so installing must not build everything again.
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY ON)
add_custom_target(deb ALL
  COMMAND ${CMAKE_COMMAND}
          -DSOURCE_DIR=${PROJECT_SOURCE_DIR} -DBINARY_DIR=${CMAKE_BINARY_DIR}
          -DDPKG_DEB=${PALVERO_DPKG_DEB} -DDPKG_SHLIBDEPS=${PALVERO_DPKG_SHLIBDEPS}
          -DCONTROL_IN=${PALVERO_DIST}/control.in -DDEB=${PALVERO_DEB}
          -DPALVERO_DEB_NAME=${PALVERO_DEB_NAME} -DPALVERO_DEB_VERSION=${PALVERO_DEB_VERSION}
          -DPALVERO_DEB_ARCH=${PALVERO_DEB_ARCH} -DPALVERO_MAINTAINER=${PALVERO_MAINTAINER}
          -DPROJECT_HOMEPAGE_URL=${PROJECT_HOMEPAGE_URL} -DPROJECT_DESCRIPTION=${PROJECT_DESCRIPTION}
          -P ${CMAKE_CURRENT_LIST_DIR}/DebPackage.cmake
  DEPENDS ${compressed} ${PALVERO_METAINFO} ${dist}/copyright
          ${PALVERO_DIST}/palvero.desktop ${PALVERO_DIST}/palvero.mime.xml ${PALVERO_DIST}/control.in
  BYPRODUCTS ${PALVERO_DEB} SHA256SUMS
  WORKING_DIRECTORY ${CMAKE_BINARY_DIR}
  COMMENT "Packing ${PALVERO_DEB} and SHA256SUMS"
  VERBATIM)
add_dependencies(deb palvero palvero-keys)

# The package's checks (labels release and deb): tests/release.
if(PALVERO_TESTS)
  add_subdirectory(${PROJECT_SOURCE_DIR}/tests/release ${CMAKE_BINARY_DIR}/tests/release)
endif()
